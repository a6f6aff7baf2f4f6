// One table out of a table printed over several pages: each page holds
// the table's head again, and the pages are parted by a line holding the
// page mark "^^" (with the page's foot and title lines around it).
#pragma once
#include <memory>
#include <vector>

#include "moxitab/cell_grid.h"
#include "moxitab/table.h"

namespace moxitab {

// A ruled table of a document: the grid of one block, or the grids of the
// pages of a report, read as one table. Its rows are read as they are
// written out, so that a long table is never held whole.
class DocumentTable {
 public:
  explicit DocumentTable(CellGrid grid) { pages_.push_back(std::move(grid)); }

  int cols() const { return pages_[0].cols(); }
  // 0-based document lines whose rulings stand off the table's frame.
  std::vector<int> MisalignedLines() const;
  // Its rows: a later page's head is left out, and a record that a page
  // break cut goes on in the row it began in.
  std::unique_ptr<RowSource> Rows() const;
  Table Whole() const;

 private:
  friend std::vector<DocumentTable> JoinReportPages(std::vector<CellGrid> grids, const LineViews& lines);
  std::vector<CellGrid> pages_;
  int head_ = 0;  // rows at the top of every later page that repeat the first page's
};

// The tables of the grids (in the order they begin): each run of grids
// that follow one another across page marks with the same columns is one
// table; the rows that every later page repeats from the top of the first
// page (its head) are taken out of the later pages.
std::vector<DocumentTable> JoinReportPages(std::vector<CellGrid> grids, const LineViews& lines);

}  // namespace moxitab
