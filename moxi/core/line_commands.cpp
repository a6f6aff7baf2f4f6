// Commands on the cursor line and the jumps to the ends of the window and
// of the document.
#include <algorithm>

#include "moxi/commands.h"
#include "moxi/core/editing.h"
#include "moxi/core/lines.h"
#include "moxi/core/screen.h"

namespace moxi {

namespace {

using common::Len;

// One column left when the cursor stands on the second byte of a character.
void LeftToBoundary() {
  if (common::IsSecondByte(Line(CursorLine()), CursorPos())) PutCursor(CursorRow(), CursorCol() - 1);
}

int JumpColumn() { return E().horizOffset > 0 ? 3 : 1; }

void JumpToLine(int target) {
  GotoPosition(target, common::CharacterStart(Line(target), CursorPos()));
}

}  // namespace

void CmdDeleteToEnd() {
  SetModified();
  const int n = CursorLine(), pos = CursorPos();
  BlankColumns(CursorCol(), TextColumns());
  if (Len(Line(n)) >= pos) SetLine(n, Line(n).substr(0, pos - 1));
}

void CmdBlankToCursor() {
  SetModified();
  const int n = CursorLine(), pos = CursorPos();
  Bytes line = Line(n);
  BlankColumns(1, CursorCol() - 1);
  if (Len(line) >= pos - 1)
    line.replace(0, pos - 1, Bytes(pos - 1, ' '));
  else
    line = Bytes(pos - 1, ' ');
  SetLine(n, std::move(line));
}

void CmdDeleteToCursor() {
  Editor& e = E();
  SetModified();
  const int n = CursorLine(), pos = CursorPos();
  SetLine(n, Len(Line(n)) >= pos ? Line(n).substr(pos - 1) : Bytes());
  PutCursor(CursorRow(), 1);
  if (e.horizOffset > 0) {
    e.horizOffset = 0;
    RedrawScreen();
  } else {
    RedrawLine(n);
  }
}

void CmdDeleteLine() {
  Editor& e = E();
  SetModified();
  const int n = CursorLine(), row = CursorRow(), col = CursorCol();
  const int rows = e.displayRows;
  e.deletedLine = Line(n);
  if (e.lineCount == 1) {
    SetLine(1, Bytes());
    PutCursor(row, 1);
    RedrawLine(1);
    return;
  }
  const bool wasLast = n >= e.lineCount;
  DeleteLines(n, 1);
  if (row == 1 && wasLast) {
    // Nothing of the document is left in the window.
    e.topOffset = std::max(0, e.topOffset - rows);
    PutCursor(e.lineCount - e.topOffset, col);
    ColumnOnLine();
    RedrawScreen();
    return;
  }
  if (wasLast && e.topOffset > 0 && row != rows) {
    --e.topOffset;
    ScrollWindow(kScrollDown, 1, 1, row);
    DrawWindowRow(1);
    PutCursor(row, col);
  } else {
    if (row < rows) ScrollWindow(kScrollUp, 1, row, rows);
    DrawWindowRow(rows);
    PutCursor(wasLast ? row - 1 : row, col);
  }
  ColumnOnLine();
}

void CmdRestoreLine() {
  Editor& e = E();
  SetModified();
  const int n = CursorLine(), col = CursorCol(), rows = e.displayRows;
  int row = CursorRow();
  InsertLines(n, {e.deletedLine});
  if (row < rows) {
    ScrollWindow(kScrollDown, 1, row, rows);
  } else {
    ScrollWindow(kScrollUp, 1, 1, rows - 1);
    --row;
    ++e.topOffset;
  }
  PutCursor(row, col);
  RedrawLine(n);
  PutCursor(row + 1, col);
}

// Column 3 of a view moved sideways may hold the second byte of a character.
void CmdWindowTop() {
  PutCursor(1, JumpColumn());
  LeftToBoundary();
}

void CmdWindowBottom() {
  const Editor& e = E();
  PutCursor(std::min(e.displayRows, e.lineCount - e.topOffset), JumpColumn());
  LeftToBoundary();
}

void CmdDocumentStart() { JumpToLine(1); }
void CmdDocumentEnd() { JumpToLine(E().lineCount); }

}  // namespace moxi
