/*
 * Splits text into line views and gathers rows into whole tables. The views own no bytes, so the
 * text must outlive them. ReadAllRows counts the rows but leaves cols to its caller, who must set
 * it before TextGrid sizes its grid by both.
 */
#include "moxitab/table.h"

#include <algorithm>

namespace moxitab {

LineViews ViewsOf(const std::vector<Bytes>& lines) { return LineViews(lines.begin(), lines.end()); }

LineViews SplitLineViews(std::string_view text) {
  LineViews lines;
  // Room for all of them at once: a long document's views are not copied
  // as they grow.
  lines.reserve(std::count(text.begin(), text.end(), '\n') + 1);
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    lines.push_back(text.substr(start, i - start));
    // Steps over the LF of a CR LF pair, which would otherwise add an empty line.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

void ReadAllRows(RowSource& rows, Table* table) {
  std::vector<Cell> row;
  while (rows.Next(&row)) {
    for (Cell& c : row) table->cells.push_back(std::move(c));
    ++table->rows;
  }
}

std::vector<std::vector<Bytes>> TextGrid(const Table& table) {
  std::vector<std::vector<Bytes>> grid(table.rows, std::vector<Bytes>(table.cols));
  for (const Cell& c : table.cells) grid[c.row][c.col] = c.text;
  return grid;
}

}  // namespace moxitab
