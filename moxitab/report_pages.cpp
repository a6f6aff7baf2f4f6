#include "moxitab/report_pages.h"

#include <algorithm>

namespace moxitab {

namespace {

bool PageMarkBetween(const Table& a, const Table& b, const std::vector<Bytes>& lines) {
  for (int i = a.lastLine + 1; i < b.firstLine; ++i)
    if (lines[i].find("^^") != Bytes::npos) return true;
  return false;
}

bool ContinuesOnNextPage(const Table& a, const Table& b, const std::vector<Bytes>& lines) {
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

Table JoinPages(std::vector<Table> pages) {
  int head = pages[0].rows;
  for (size_t k = 1; k < pages.size(); ++k) head = std::min(head, CommonHead(pages[0], pages[k]));
  Table joined = std::move(pages[0]);
  for (size_t k = 1; k < pages.size(); ++k) {
    const int shift = joined.rows - head;
    for (Cell c : pages[k].cells) {
      if (c.row < head) continue;
      c.row += shift;
      joined.cells.push_back(std::move(c));
    }
    joined.rows += pages[k].rows - head;
    joined.lastLine = pages[k].lastLine;
  }
  return joined;
}

}  // namespace

std::vector<Table> JoinReportPages(std::vector<Table> tables, const std::vector<Bytes>& lines) {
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
