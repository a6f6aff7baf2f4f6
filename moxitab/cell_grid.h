// The cell grid of one block of ruled lines drawn in one line type.
//
// Columns lie between the positions of the rulings that have a vertical
// stroke (verticals, corners, junctions, crosses). A line is a horizontal
// ruling where a column of it holds only horizontal lines; the text lines
// between two such lines form one row. A cell spans the columns whose
// vertical ruling is missing in its row, and the rows whose horizontal
// ruling is missing under it. Lines above the first and below the last
// horizontal ruling are not part of the table.
//
// A grid is read in two steps, so that a long table is never held whole:
// its frame (columns, rows, the lines whose rulings stand off the frame)
// at once, its cells row after row, a strip of rows at a time (no cell
// spans across two strips; in a table of single cells a row is a strip).
#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "moxitab/table.h"

namespace moxitab {

// Lines first..last (0-based, inclusive) of a document, whole, or their
// byte columns from..to (1-based, inclusive): a table beside another.
struct BlockLines {
  const LineViews* doc = nullptr;
  int first = 0, last = -1;
  int from = 0, to = 0;  // 0 and 0: the whole lines

  int size() const { return last - first + 1; }
  // Line i of the block (0-based); a character cut at either edge of the
  // columns is left out.
  std::string_view operator[](int i) const;
};

class CellGrid {
 public:
  // The grid of the block's lines in the line type (22 bytes); nullopt
  // when they hold no row between two horizontal rulings and no column
  // between two vertical ones. The document's lines must outlive it.
  static std::optional<CellGrid> Read(BlockLines block, std::string_view lineType);

  int rows() const { return static_cast<int>(bands_.size()); }
  int cols() const { return static_cast<int>(x_.size()) - 1; }
  // Byte positions (1-based) of the column boundaries in the document's lines.
  std::vector<int> ColumnRulings() const;
  // 0-based document lines of the grid, from its first horizontal ruling
  // to its last.
  int FirstLine() const { return block_.first; }
  int LastLine() const { return block_.last; }
  // 0-based document lines whose vertical rulings stand off the table's
  // frame (its rule lines): their cells may be read into other columns.
  std::vector<int> MisalignedLines() const;

  // The cells row after row.
  std::unique_ptr<RowSource> Rows() const;

 private:
  class Reader;
  // Reads the frame of block_: false when it holds no table, or when lines
  // at either end lie outside the horizontal rulings (their rulings must
  // not make columns either): then *narrowed is the block without them.
  bool ReadFrame(BlockLines* narrowed);

  struct Band {
    int first, last;  // the block lines of a row's text
  };

  BlockLines block_;
  std::string lineType_;
  std::vector<int> x_;  // column boundaries, block-relative
  // Rows whose vertical rulings a value pushed off the frame, one for each
  // boundary: where they stand, by block line.
  std::map<int, std::vector<int>> edges_;
  std::vector<int> misaligned_;  // block lines, in order
  std::vector<Band> bands_;      // one for each row
};

}  // namespace moxitab
