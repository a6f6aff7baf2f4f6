// Shift+F8: an empty ruled table built from the column widths, the text
// lines per table row and the number of table rows.
#pragma once
#include <vector>

#include "common/text.h"

namespace moxi {

constexpr int kMaxTableColumns = 50;
constexpr int kMaxTableWidth = 1500;     // table lines stay below this many bytes
constexpr int kMaxRowHeight = 50;        // text lines inside one table row

// The four kinds of line of a table, all of the same length.
struct TableRules {
  common::Bytes top, text, middle, bottom;
};

// The lines for columns of the given widths in Chinese characters (each at
// least 1), drawn in the current line type.
TableRules BuildTableRules(const std::vector<int>& widths);

// Table rows for a request of rows rows of height text lines each, in a
// document of lineCount lines: cut so that the document stays within the
// cap, but at least 1.
int TableRowsThatFit(long rows, int height, int lineCount);

}  // namespace moxi
