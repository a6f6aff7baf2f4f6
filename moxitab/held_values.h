// What a ruled table holds of CSV values. Written by `table` and read
// back by `csv`, a value comes back exactly, but for which line break it
// had; what the table cannot hold is named cell by cell, or (--lossy)
// converted with a warning for each cell.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "common/csv.h"
#include "common/text.h"

namespace moxitab {

using common::Bytes;
using common::CsvRows;

// A value the table cannot hold as it is, and why.
struct Unheld {
  size_t row, col;  // 0-based
  std::string why;
};

// Tabs and the other control characters (line breaks aside): the table's
// columns would not line up with them.
std::vector<Unheld> ControlCharactersIn(const CsvRows& rows);
// Each of them becomes a blank.
void BlankControlCharacters(CsvRows& rows);

// Values (GB2312, '\n' between lines) that the ruled lines written for
// them read back as other text: blanks at a value's start or end or
// before a line break, indented lines, empty lines at either end.
// *readBack gets every value as it reads back.
std::vector<Unheld> ValuesReadBackOtherwise(const CsvRows& rows, const std::vector<Bytes>& lines,
                                            std::string_view lineType, CsvRows* readBack);

// "row 2, column 3"
std::string CellName(size_t row, size_t col);

}  // namespace moxitab
