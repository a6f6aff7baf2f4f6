// Line type 2 draws with codes of GB2312 row 06, where seven of them are
// Greek letters (Δ Η Σ Χ δ μ υ: the top corners and T, the left and right
// T, the horizontal and the vertical line). Such a code stands for a
// ruling only where line type 2 is current or where it joins a ruling:
// an arm of it meets an arm of a ruling next to it (left, right, above or
// below). Prose keeps its letters.
#pragma once
#include <string_view>
#include <vector>

namespace common {

// For each line, one flag per byte: the pair that begins there is a
// row-06 code of line type 2 drawn as a ruling. Bytes of other characters
// are false; their drawing does not depend on their neighbours. Lines are
// aligned by byte column, as on a screen or a printed page.
std::vector<std::vector<bool>> RowSixRulings(const std::vector<std::string_view>& lines,
                                             bool lineTypeTwo);

}  // namespace common
