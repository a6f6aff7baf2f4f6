/*
 * Spreads cells over a full grid; each cell's row and col must lie inside the table.
 */
#include "moxitab/table.h"

namespace moxitab {

std::vector<std::vector<Bytes>> TextGrid(const Table& table) {
  std::vector<std::vector<Bytes>> grid(table.rows, std::vector<Bytes>(table.cols));
  for (const Cell& c : table.cells) grid[c.row][c.col] = c.text;
  return grid;
}

}  // namespace moxitab
