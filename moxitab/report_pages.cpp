#include "moxitab/report_pages.h"

#include <algorithm>

#include "moxitab/cell_text.h"

namespace moxitab {

namespace {

bool PageMarkBetween(const Table& a, const Table& b, const LineViews& lines) {
  for (int i = a.lastLine + 1; i < b.firstLine; ++i)
    if (lines[i].find("^^") != std::string_view::npos) return true;
  return false;
}

bool ContinuesOnNextPage(const Table& a, const Table& b, const LineViews& lines) {
  return b.firstLine > a.lastLine && a.cols == b.cols && a.columnRulings == b.columnRulings &&
         PageMarkBetween(a, b, lines);
}

// The cells that begin in rows 0..n-1, and whether they all end there.
std::vector<Cell> TopRows(const Table& t, int n, bool* closed) {
  std::vector<Cell> top;
  *closed = true;
  for (const Cell& c : t.cells) {
    if (c.row >= n) continue;
    if (c.row + c.rowSpan > n) *closed = false;
    top.push_back(c);
  }
  return top;
}

// How many whole top rows the two tables have alike.
int CommonHead(const Table& first, const Table& page) {
  int head = 0;
  for (int n = 1; n <= std::min(first.rows, page.rows); ++n) {
    bool closedFirst, closedPage;
    std::vector<Cell> a = TopRows(first, n, &closedFirst), b = TopRows(page, n, &closedPage);
    if (a != b) break;
    if (closedFirst && closedPage) head = n;
  }
  return head;
}

// The cells that begin in row r, when none of them spans rows.
std::vector<Cell*> RowCells(Table& t, int r) {
  std::vector<Cell*> row;
  for (Cell& c : t.cells) {
    if (c.row != r) continue;
    if (c.rowSpan != 1) return {};
    row.push_back(&c);
  }
  return row;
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

Table JoinPages(std::vector<Table> pages) {
  int head = pages[0].rows;
  for (size_t k = 1; k < pages.size(); ++k) head = std::min(head, CommonHead(pages[0], pages[k]));
  Table joined = std::move(pages[0]);
  for (size_t k = 1; k < pages.size(); ++k) {
    int skip = head;  // rows of this page that are not added
    if (skip < pages[k].rows) {
      const std::vector<Cell*> above = RowCells(joined, joined.rows - 1);
      const std::vector<Cell*> below = RowCells(pages[k], head);
      if (GoesOnFromAbove(above, below)) {
        JoinInto(above, below);
        ++skip;
      }
    }
    const int shift = joined.rows - skip;
    for (Cell c : pages[k].cells) {
      if (c.row < skip) continue;
      c.row += shift;
      joined.cells.push_back(std::move(c));
    }
    joined.rows += pages[k].rows - skip;
    joined.lastLine = pages[k].lastLine;
    joined.misalignedLines.insert(joined.misalignedLines.end(), pages[k].misalignedLines.begin(),
                                  pages[k].misalignedLines.end());
  }
  return joined;
}

}  // namespace

std::vector<Table> JoinReportPages(std::vector<Table> tables, const LineViews& lines) {
  std::vector<Table> joined;
  size_t i = 0;
  while (i < tables.size()) {
    std::vector<Table> pages{std::move(tables[i])};
    ++i;
    while (i < tables.size() && ContinuesOnNextPage(pages.back(), tables[i], lines))
      pages.push_back(std::move(tables[i++]));
    joined.push_back(pages.size() == 1 ? std::move(pages[0]) : JoinPages(std::move(pages)));
  }
  return joined;
}

}  // namespace moxitab
