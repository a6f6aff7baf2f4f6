// A table as read from ruled text: a grid of rows and columns whose cells
// may span several of them. Texts are GB2312; a kept line break inside a
// cell is '\n'.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "common/text.h"

namespace moxitab {

using common::Bytes;

// The lines of a document as views of its one text (or of other lines).
using LineViews = std::vector<std::string_view>;
LineViews ViewsOf(const std::vector<Bytes>& lines);
// The lines of a text: CR LF, a lone LF or a lone CR ends a line; a last
// line without an end counts when it is not empty.
LineViews SplitLineViews(std::string_view text);

struct Cell {
  int row = 0, col = 0;           // 0-based top-left unit
  int rowSpan = 1, colSpan = 1;
  Bytes text;
  // Its bytes on each line between its rulings; kept for the first rows
  // of a table and its last one (where report pages join), empty between.
  std::vector<Bytes> lines;
  int width = 0;             // bytes between its rulings
  bool operator==(const Cell&) const = default;
};

struct Table {
  int rows = 0, cols = 0;
  std::vector<Cell> cells;        // ordered by row, then column
  std::vector<int> columnRulings; // byte positions of the column boundaries
  int firstLine = 0, lastLine = 0;  // 0-based document lines of the block
  // 0-based document lines whose vertical rulings stand off the table's
  // frame (its rule lines): their cells may be read into other columns.
  std::vector<int> misalignedLines;
};

// Texts by row and column: a merged cell's text in its first unit, the
// other units it covers empty.
std::vector<std::vector<Bytes>> TextGrid(const Table& table);

}  // namespace moxitab
