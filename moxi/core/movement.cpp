// Cursor movement by character, line, window and view.
#include <algorithm>

#include "common/console.h"
#include "moxi/commands.h"
#include "moxi/core/editing.h"
#include "moxi/core/keys.h"
#include "moxi/core/lines.h"
#include "moxi/core/screen.h"

namespace moxi {

namespace {

bool ScreenHigh(int row, int col) { return common::IsHighByte(common::ScreenByte(row, col)); }

const std::string kLeftKey("\0K", 2);   // scan 75
const std::string kRightKey("\0M", 2);  // scan 77

}  // namespace

// With the view shifted, column 1 may show half a character, so columns 1 and 2 first move right
// by two; a second byte then steps back to its first. At offset 20, column 1 becomes 3, or 2 if
// byte 23 is a second byte.
void ColumnOnLine() {
  int col = CursorCol();
  if (col < 3 && E().horizOffset > 0) col += 2;
  if (common::IsSecondByte(Line(CursorLine()), col + E().horizOffset)) --col;
  PutCursor(CursorRow(), col);
}

// Unlike ColumnOnLine, this leaves a second byte forwards, to the next character; past the last
// cursor column it takes two back, to the first byte of the same character.
void BoundaryFix() {
  int col = CursorCol();
  if (common::IsSecondByte(Line(CursorLine()), CursorPos())) {
    ++col;
    if (col > LastCursorColumn()) col -= 2;
  }
  PutCursor(CursorRow(), col);
}

void GotoPosition(int L, int C, bool redrawStatus) {
  Editor& e = E();
  const int rows = e.displayRows;
  const bool lineInView = L > e.topOffset && L <= e.topOffset + rows;
  // With an offset, the byte in column 1 counts as out of view, since the window edge may have cut
  // its character.
  const bool colInView =
      (e.horizOffset > 0 ? C > e.horizOffset + 1 : C > 0) && C <= e.horizOffset + LastCursorColumn();
  if (lineInView && colInView) {
    PutCursor(L - e.topOffset, C - e.horizOffset);
    if (redrawStatus) ShowStatusLine();
    return;
  }
  while (e.horizOffset > 0 && C <= e.horizOffset + 1) e.horizOffset -= kViewStep;
  while (C > e.horizOffset + LastCursorColumn()) e.horizOffset += kViewStep;
  if (!lineInView) {
    e.topOffset = L - 5;
    if (e.topOffset + rows > e.lineCount) e.topOffset = e.lineCount - rows;
    if (e.topOffset < 0) e.topOffset = 0;
  }
  PutCursor(L - e.topOffset, C - e.horizOffset);
  RedrawScreen();
}

void CmdUp() {
  Editor& e = E();
  const int row = CursorRow(), col = CursorCol();
  if (row == 1 && e.topOffset == 0) return;
  if (row == 1) {
    ScrollWindow(kScrollDown, 1, 1, e.displayRows);
    // DrawWindowRow finds its line through topOffset, so the offset must change first.
    --e.topOffset;
    DrawWindowRow(1);
  } else {
    PutCursor(row - 1, col);
  }
  ColumnOnLine();
}

void CmdDown() {
  Editor& e = E();
  const int row = CursorRow(), col = CursorCol();
  if (CursorLine() >= e.lineCount) return;
  if (row >= e.displayRows) {
    ScrollWindow(kScrollUp, 1, 1, e.displayRows);
    ++e.topOffset;
    DrawWindowRow(e.displayRows);
  } else {
    PutCursor(row + 1, col);
  }
  ColumnOnLine();
}

void CmdRight() {
  Editor& e = E();
  DropRepeats(kRightKey);
  const int row = CursorRow(), col = CursorCol();
  if (CursorPos() > RightmostPos(CursorLine())) return;
  const int width = ScreenHigh(row, col) ? 2 : 1;
  if (col <= LastCursorColumn()) {
    PutCursor(row, col + width);
    return;
  }
  // The offset grows by 20 and the column shrinks by 20, so the document position advances only by
  // the character's width.
  e.horizOffset += kViewStep;
  PutCursor(row, col + width - kViewStep);
  RedrawScreen();
}

void CmdLeft() {
  Editor& e = E();
  DropRepeats(kLeftKey);
  const int row = CursorRow(), col = CursorCol();
  if (col > 2) {
    PutCursor(row, col - (ScreenHigh(row, col - 1) ? 2 : 1));
  } else if (e.horizOffset > 0) {
    // The character before may be out of sight, so the line is read, not the screen. At offset 20,
    // column 2, q is 21, or 20 if 21 is a second byte, and becomes the column at offset 0.
    const Bytes& line = Line(CursorLine());
    int q = CursorPos() - 1;  // the first byte of the character before
    if (q >= 2) q = common::CharacterStart(line, q);
    e.horizOffset -= kViewStep;
    PutCursor(row, q - e.horizOffset);
    RedrawScreen();
  } else if (col == 2) {
    PutCursor(row, 1);
  } else if (row > 1) {
    // The cursor enters the line above only if the end of that line fits in the window.
    const int above = static_cast<int>(Line(CursorLine() - 1).size());
    if (above < LastCursorColumn()) PutCursor(row - 1, above + 1);
  }
}

void CmdHome() {
  PutCursor(CursorRow(), 1);
  if (E().horizOffset > 0) {
    E().horizOffset = 0;
    RedrawScreen();
  }
}

void CmdEnd() {
  const int n = CursorLine();
  GotoPosition(n, static_cast<int>(Line(n).size()) + 1);
}

void CmdPageUp() {
  Editor& e = E();
  if (e.topOffset == 0) return;
  e.topOffset = std::max(0, e.topOffset - e.displayRows);
  BoundaryFix();
  RedrawScreen();
}

void CmdPageDown() {
  Editor& e = E();
  if (e.lineCount - e.topOffset <= e.displayRows) return;
  // The last page stays full: 50 lines in 23 rows give offsets 0, 23 and 27.
  e.topOffset = std::min(e.topOffset + e.displayRows, e.lineCount - e.displayRows);
  if (CursorRow() + e.topOffset > e.lineCount) PutCursor(e.lineCount - e.topOffset, CursorCol());
  BoundaryFix();
  RedrawScreen();
}

void CmdViewRight() {
  Editor& e = E();
  const int rightmost = RightmostPos(CursorLine());
  if (CursorPos() + kViewStep >= rightmost) return;
  e.horizOffset += kViewStep;
  // CursorPos already includes the first step: from 10 with rightmost 45 it is 30, and a second
  // step to 50 is left out.
  if (CursorPos() + kViewStep < rightmost) e.horizOffset += kViewStep;
  BoundaryFix();
  RedrawScreen();
}

void CmdViewLeft() {
  Editor& e = E();
  if (e.horizOffset < kViewStep) return;
  e.horizOffset -= kViewStep;
  if (e.horizOffset >= kViewStep) e.horizOffset -= kViewStep;
  BoundaryFix();
  RedrawScreen();
}

}  // namespace moxi
