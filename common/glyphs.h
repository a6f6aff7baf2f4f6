// How one row of the screen model is drawn on a Unicode terminal: which
// character stands in each terminal column, and in which colour. GB2312
// pairs are decoded as GB18030 here and nowhere else on the way out.
#pragma once
#include <string>
#include <vector>

#include "common/console.h"

namespace common::glyphs {

struct TermCell {
  wchar_t ch = L' ';  // 0 in the right column of a wide character
  bool wide = false;  // ch covers this column and the next
  unsigned char attr = 0x07;  // DOS attribute of the column
  bool operator==(const TermCell&) const = default;
};

using TermRow = std::vector<TermCell>;

// Terminal width of a character, as wcwidth gives it in a UTF-8 locale.
using WidthFn = int (*)(wchar_t);

// Marks drawn for bytes that do not decode.
constexpr wchar_t kWideMark = 0x3013;    // 〓
constexpr wchar_t kNarrowMark = 0xFFFD;  // �

// edgeColumn: the last column of a text window (ScreenModel::textEdgeColumn),
// where a lone first byte is a character cut by the edge and shows a blank.
// rowSix: per column, whether a row-06 code of line type 2 there is a
// ruling (see RowSixRulings); without it every one is. The row of count
// cells is drawn as count terminal columns.
TermRow RenderRow(const Cell* cells, int count, WidthFn width, int edgeColumn = 0,
                  const std::vector<bool>* rowSix = nullptr);
inline TermRow RenderRow(const Cell (&cells)[kScreenCols], WidthFn width, int edgeColumn = 0,
                         const std::vector<bool>* rowSix = nullptr) {
  return RenderRow(cells, kScreenCols, width, edgeColumn, rowSix);
}

// RowSixRulings of the screen's rows.
std::vector<std::vector<bool>> ScreenRowSixRulings(const ScreenModel& screen);

// The row as UTF-8 text, right columns of wide characters left out,
// trailing blanks trimmed.
std::string RowText(const TermRow& row);

// A DOS attribute in the terminal's eight colours (curses numbering).
struct TermColour {
  int fg, bg;   // 0-7: COLOR_BLACK ... COLOR_WHITE
  bool bright;  // foreground 8-15
};
TermColour MapAttr(unsigned char attr);

}  // namespace common::glyphs
