#include "moxitab/report_pages.h"

#include <algorithm>

#include "moxitab/cell_text.h"

namespace moxitab {

namespace {

bool PageMarkBetween(const CellGrid& a, const CellGrid& b, const LineViews& lines) {
  for (int i = a.LastLine() + 1; i < b.FirstLine(); ++i)
    if (lines[i].find("^^") != std::string_view::npos) return true;
  return false;
}

bool ContinuesOnNextPage(const CellGrid& a, const CellGrid& b, const LineViews& lines) {
  return b.FirstLine() > a.LastLine() && a.cols() == b.cols() && a.ColumnRulings() == b.ColumnRulings() &&
         PageMarkBetween(a, b, lines);
}

// How many whole top rows (no cell of them reaching further down) the two
// grids have alike, up to most.
int CommonHead(const CellGrid& first, const CellGrid& page, int most) {
  const std::unique_ptr<RowSource> a = first.Rows(), b = page.Rows();
  std::vector<Cell> above, below;
  int head = 0, reach = 0;  // reach: the row under the lowest cell begun so far
  for (int n = 1; n <= std::min({first.rows(), page.rows(), most}); ++n) {
    a->Next(&above);
    b->Next(&below);
    if (above != below) break;
    for (const Cell& c : above) reach = std::max(reach, c.row + c.rowSpan);
    if (reach <= n) head = n;
  }
  return head;
}

// The cells of a row, when none of them spans rows.
std::vector<Cell*> SingleRowCells(std::vector<Cell>& row) {
  std::vector<Cell*> cells;
  for (Cell& c : row) {
    if (c.rowSpan != 1) return {};
    cells.push_back(&c);
  }
  return cells;
}

// A cell whose last line runs to its right ruling (or stops one byte
// short, where a double-byte character did not fit) may go on below.
bool RunsToTheEdge(const Cell& c) {
  for (auto it = c.lines.rbegin(); it != c.lines.rend(); ++it) {
    const int used = static_cast<int>(common::TrimRight(*it).size());
    if (used > 0) return used >= c.width - 1;
  }
  return false;
}

// A record that did not fit at the foot of a page goes on at the top of
// the next: that page's first row holds text only in columns whose text
// ran to the edge on the row before, and none in the others (a new record
// would at least fill a column that was not cut, like its number).
bool GoesOnFromAbove(const std::vector<Cell*>& above, const std::vector<Cell*>& below) {
  if (above.empty() || above.size() != below.size()) return false;
  bool any = false;
  for (size_t k = 0; k < above.size(); ++k) {
    if (above[k]->col != below[k]->col || above[k]->colSpan != below[k]->colSpan) return false;
    if (below[k]->text.empty()) continue;
    if (!RunsToTheEdge(*above[k])) return false;
    any = true;
  }
  return any;
}

void JoinInto(const std::vector<Cell*>& above, const std::vector<Cell*>& below) {
  for (size_t k = 0; k < above.size(); ++k) {
    Cell& c = *above[k];
    c.lines.insert(c.lines.end(), below[k]->lines.begin(), below[k]->lines.end());
    c.text = JoinCellLines(c.lines, c.width);
  }
}

// The rows of the pages one after another. The last row read is held
// back until the next page shows whether it goes on there.
class JoinedRows : public RowSource {
 public:
  JoinedRows(const std::vector<CellGrid>& pages, int head)
      : pages_(pages), head_(head), page_(pages[0].Rows()) {}

  bool Next(std::vector<Cell>* cells) override {
    std::vector<Cell> row;
    for (;;) {
      if (page_->Next(&row)) {
        if (Hold(row, cells)) return true;
        continue;
      }
      if (k_ + 1 == pages_.size()) break;
      page_ = pages_[++k_].Rows();
      for (int r = 0; r < head_; ++r) page_->Next(&row);
      if (head_ < pages_[k_].rows()) {
        page_->Next(&row);
        const std::vector<Cell*> above = SingleRowCells(held_), below = SingleRowCells(row);
        if (GoesOnFromAbove(above, below)) JoinInto(above, below);
        else if (Hold(row, cells)) return true;
      }
    }
    if (!holding_) return false;
    holding_ = false;
    GiveOut(held_, cells);
    return true;
  }

 private:
  // Holds row back; the row held before it, if any, goes to *cells.
  bool Hold(std::vector<Cell>& row, std::vector<Cell>* cells) {
    const bool gave = holding_;
    if (gave) GiveOut(held_, cells);
    held_ = std::move(row);
    holding_ = true;
    return gave;
  }
  void GiveOut(std::vector<Cell>& row, std::vector<Cell>* cells) {
    for (Cell& c : row) c.row = given_;
    ++given_;
    *cells = std::move(row);
  }

  const std::vector<CellGrid>& pages_;
  const int head_;
  size_t k_ = 0;  // the page being read
  std::unique_ptr<RowSource> page_;
  std::vector<Cell> held_;
  bool holding_ = false;
  int given_ = 0;  // rows given out
};

}  // namespace

std::vector<int> DocumentTable::MisalignedLines() const {
  std::vector<int> lines;
  for (const CellGrid& page : pages_) {
    const std::vector<int> own = page.MisalignedLines();
    lines.insert(lines.end(), own.begin(), own.end());
  }
  return lines;
}

std::unique_ptr<RowSource> DocumentTable::Rows() const {
  if (pages_.size() == 1) return pages_[0].Rows();
  return std::make_unique<JoinedRows>(pages_, head_);
}

Table DocumentTable::Whole() const {
  Table t;
  t.cols = cols();
  t.columnRulings = pages_[0].ColumnRulings();
  t.firstLine = pages_[0].FirstLine();
  t.lastLine = pages_.back().LastLine();
  t.misalignedLines = MisalignedLines();
  ReadAllRows(*Rows(), &t);
  return t;
}

std::vector<DocumentTable> JoinReportPages(std::vector<CellGrid> grids, const LineViews& lines) {
  std::vector<DocumentTable> tables;
  size_t i = 0;
  while (i < grids.size()) {
    DocumentTable t(std::move(grids[i++]));
    std::vector<CellGrid>& pages = t.pages_;
    while (i < grids.size() && ContinuesOnNextPage(pages.back(), grids[i], lines))
      pages.push_back(std::move(grids[i++]));
    t.head_ = pages[0].rows();
    for (size_t k = 1; k < pages.size(); ++k) t.head_ = CommonHead(pages[0], pages[k], t.head_);
    tables.push_back(std::move(t));
  }
  return tables;
}

}  // namespace moxitab
