// Ctrl+X: the text of the table cell at a column centred between its two
// rulings, or a line without rulings centred within a width.
#pragma once
#include <optional>
#include <string_view>

#include "common/text.h"

namespace moxi::text {

using common::Bytes;

// The line after centring at document column col, or nothing when the
// command does nothing there (cursor on a ruling other than the vertical
// line; a line with rulings but no ruling from col on; an empty line).
// lineType: the 22 bytes of the current line type; width: the reflow width.
std::optional<Bytes> CentreAt(std::string_view line, int col,
                              std::string_view lineType, int width);

// Whole-line centring alone (the same rules as above for a line).
std::optional<Bytes> CentreLine(std::string_view line, std::string_view lineType,
                                int width);

}  // namespace moxi::text
