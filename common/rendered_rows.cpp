#include "common/rendered_rows.h"

#include <algorithm>
#include <cstring>
#include <cwchar>

#include "common/extra_characters.h"

namespace common::term {

namespace {

static_assert(sizeof(Cell) == 2, "a row of cells compares as its bytes");

bool SameCells(const Cell* a, const std::vector<Cell>& b, size_t n) {
  return b.size() == n && std::memcmp(a, b.data(), n * sizeof(Cell)) == 0;
}

// Row 06 of GB2312: where line type 2's codes are.
bool HasRowSixCode(const ScreenModel& screen) {
  return std::any_of(screen.cells.begin(), screen.cells.end(), [](const Cell& c) { return c.ch == 0xA6; });
}

}  // namespace

void RenderedRows::Forget(int r) {
  if (r >= 0 && r < static_cast<int>(rows_.size())) rows_[static_cast<size_t>(r)].known = false;
}

void RenderedRows::ForgetAll() {
  for (Rendered& row : rows_) row.known = false;
}

void RenderedRows::Update(const ScreenModel& screen, int rows, int cols, const Colouring& colouring) {
  const size_t count = static_cast<size_t>(screen.rows), width = static_cast<size_t>(screen.cols);
  rows_.resize(count);
  // A pair that was no character may have become an extra one.
  const int extraCodes = ExtraCodesAssigned();
  if (rows != drawnRows_ || cols != cols_ || screen.textEdgeColumn != edgeColumn_ ||
      screen.lineTypeTwo != lineTypeTwo_ || extraCodes != extraCodes_) {
    ForgetAll();
    extraCodes_ = extraCodes;
    drawnRows_ = rows;
    cols_ = cols;
    edgeColumn_ = screen.textEdgeColumn;
    lineTypeTwo_ = screen.lineTypeTwo;
  }
  std::vector<char> differs(count);
  bool any = false;
  for (size_t r = 0; r < count; ++r) {
    const Rendered& row = rows_[r];
    differs[r] = !row.known || !SameCells(screen.rowCells(static_cast<int>(r) + 1), row.cells, width);
    any = any || differs[r];
  }
  for (Rendered& row : rows_) row.changed = false;
  if (!any) return;

  // A change anywhere can make a row-06 code elsewhere a ruling or a
  // letter: every row's rulings are worked out again, and a row whose
  // rulings moved is rendered again too. Without such codes there are none.
  std::vector<std::vector<bool>> rowSix;
  if (HasRowSixCode(screen)) rowSix = glyphs::ScreenRowSixRulings(screen);
  const bool none = rowSix.empty();
  const std::vector<bool> noRulings(none ? width : 0, false);
  for (size_t r = 0; r < count; ++r) {
    Rendered& row = rows_[r];
    const std::vector<bool>& six = none ? noRulings : rowSix[r];
    if (!differs[r] && (none ? row.noRowSix : row.rowSix == six)) continue;
    const Cell* cells = screen.rowCells(static_cast<int>(r) + 1);
    row.cells.assign(cells, cells + width);
    row.rowSix = six;
    row.noRowSix = none;
    row.known = true;
    // Rows below the terminal are kept for their rulings only (a change of
    // the rows drawn renders every row again).
    if (static_cast<int>(r) >= rows) continue;
    row.wire = colouring(glyphs::RenderRow(cells, cols, wcwidth, screen.textEdgeColumn, &six));
    row.changed = true;
  }
}

}  // namespace common::term
