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
  std::vector<Bytes> lines;  // its bytes on each line between its rulings
  int width = 0;             // bytes between its rulings
  bool operator==(const Cell&) const = default;
};

// The cells of a table read row after row, so that a long table is never
// held whole: each row gives the cells that begin in it, by column (a row
// that cells from above cover alone gives none).
class RowSource {
 public:
  virtual ~RowSource() = default;
  // The next row's cells in *cells; false after the last row.
  virtual bool Next(std::vector<Cell>* cells) = 0;
};

// A table read whole.
struct Table {
  int rows = 0, cols = 0;
  std::vector<Cell> cells;        // ordered by row, then column
  std::vector<int> columnRulings; // byte positions of the column boundaries
  int firstLine = 0, lastLine = 0;  // 0-based document lines of the block
  // 0-based document lines whose vertical rulings stand off the table's
  // frame (its rule lines): their cells may be read into other columns.
  std::vector<int> misalignedLines;
};

// The rest of a table's rows read into table (cells and rows).
void ReadAllRows(RowSource& rows, Table* table);

// Texts by row and column: a merged cell's text in its first unit, the
// other units it covers empty.
std::vector<std::vector<Bytes>> TextGrid(const Table& table);

}  // namespace moxitab
