// Typing, Backspace, Del and Enter on lines that mix single bytes and
// GB2312 double-byte characters.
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
using common::Len;

const char kBackspaceKey[] = "\x08";
const std::string kDelKey("\0S", 2);  // scan 83

// The cursor to column 1 of the next row (Enter without a split).
void NextRowColumnOne() {
  Editor& e = E();
  int row = CursorRow();
  if (row >= e.displayRows) {
    ++e.topOffset;
    if (e.horizOffset == 0) {
      ScrollWindow(kScrollUp, 1, 1, e.displayRows);
      PutCursor(e.displayRows, 1);
      RedrawLine(CursorLine());
      return;
    }
  } else {
    ++row;
  }
  PutCursor(row, 1);
  if (e.horizOffset > 0) {
    e.horizOffset = 0;
    RedrawScreen();
  }
}

}  // namespace

void TypeCharacter(const Bytes& ch) {
  Editor& e = E();
  SetModified();
  if (e.lcpMode && LcpRefuseTyping(ch)) return;
  const int row = CursorRow(), col = CursorCol();
  const int n = CursorLine(), pos = CursorPos();
  const bool dbl = ch.size() == 2;
  Bytes typed = ch;
  int endCol = col + Len(ch);
  if (!e.insertMode) {
    if (ScreenHigh(row, col) && !dbl) {
      typed = ch + " ";  // both halves of the character under the cursor go
      endCol = col + 1;
    } else if (!ScreenHigh(row, col) && dbl && ScreenHigh(row, col + 1)) {
      typed = ch + " ";  // the character partly overwritten goes whole
      endCol = col + 2;
    }
  }
  NormalColours();
  common::Print(typed);
  PutCursor(row, endCol);

  const int len = Len(Line(n));
  if (pos > len) {
    if (typed != " ") {
      Bytes line = Line(n);
      line.append(pos - 1 - len, ' ');
      SetLine(n, line + typed);
    }
  } else if (e.insertMode) {
    if (!(e.lcpMode && LcpInsertInCell(typed))) {
      Bytes line = Line(n);
      SetLine(n, line.insert(pos - 1, typed));
      DrawRestOfRow(n, endCol);
    }
  } else {
    Bytes line = Line(n);
    SetLine(n, line.replace(pos - 1, typed.size(), typed));
  }

  if (CursorCol() > LastCursorColumn()) {
    e.horizOffset += kViewStep;
    PutCursor(CursorRow(), CursorCol() - kViewStep);
    RedrawScreen();
  }
}

void SplitLineAtCursor() {
  Editor& e = E();
  const int row = CursorRow(), col = CursorCol();
  const int n = CursorLine(), pos = CursorPos();
  const Bytes old = Line(n);
  const int len = Len(old);
  const bool blockBeganHere = e.blockCount > 0 && e.blockFirst == n;
  InsertLines(n, 1);
  ReplaceLines(n, 2, {pos - 1 < len ? old.substr(0, pos - 1) : old,
                      pos - 1 < len ? old.substr(pos - 1) : Bytes()});
  if (blockBeganHere && pos != 1 && len > 0) {
    e.blockFirst = n;  // the first part stays in the block
    ++e.blockCount;
  }
  if (e.blockCount > 1 && e.blockFirst + e.blockCount - 1 == n + 1 && pos > len)
    --e.blockCount;  // the empty new line stays out of the block

  const int rows = e.displayRows;
  if (e.horizOffset > 0) {
    e.horizOffset = 0;
    int r = row;
    if (r >= rows)
      ++e.topOffset;
    else
      ++r;
    PutCursor(r, 1);
    RedrawScreen();
    return;
  }
  if (col == 1) {
    // The whole line moves on: a row opens at the cursor instead of below
    // it. The picture is the same, and the line's text is not sent again.
    if (row < rows) {
      ScrollWindow(kScrollDown, 1, row, rows);
      PutCursor(row + 1, 1);
    } else {
      ScrollWindow(kScrollUp, 1, 1, rows - 1);
      ++e.topOffset;
    }
    MarkRow(CursorRow() - 1);
    MarkRow(CursorRow());
    return;
  }
  BlankColumns(col, TextColumns());
  MarkRow(row);
  if (row < rows) {
    ScrollWindow(kScrollDown, 1, row + 1, rows);
    PutCursor(row + 1, 1);
  } else {
    ScrollWindow(kScrollUp, 1, 1, rows);
    ++e.topOffset;
    PutCursor(rows, 1);
  }
  RedrawLine(n + 1);
}

void CmdEnter() {
  Editor& e = E();
  SetModified();
  if (e.insertMode && !e.lcpMode) {
    SplitLineAtCursor();
    return;
  }
  if (CursorLine() >= e.lineCount) InsertLines(e.lineCount + 1, 1);
  if (e.lcpMode && LcpEnter()) return;
  NextRowColumnOne();
}

void JoinNextLine() {
  Editor& e = E();
  const int n = CursorLine();
  if (n >= e.lineCount) return;
  const int row = CursorRow(), col = CursorCol(), rows = e.displayRows;
  {
    const bool nextBeganBlock = e.blockCount > 0 && e.blockFirst == n + 1;
    const int count = e.blockCount;
    SetLine(n, Line(n) + Line(n + 1));
    DrawRestOfRow(n, col);
    DeleteLines(n + 1, 1);
    if (nextBeganBlock) {
      e.blockFirst = n;
      e.blockCount = count;
    }
    MarkRow(row);
    if (row < rows) {
      if (rows - row >= 2) ScrollWindow(kScrollUp, 1, row + 1, rows);
      DrawWindowRow(rows);
    }
  }
}

namespace {

// A line that ended in a lone first half takes the first joined byte as
// its second half: the cursor goes back onto that character.
void OffJoinedSecondByte() {
  Editor& e = E();
  if (!common::IsSecondByte(Line(CursorLine()), CursorPos())) return;
  const int row = CursorRow(), col = CursorCol();
  if (col > 1) {
    PutCursor(row, col - 1);
    return;
  }
  e.horizOffset -= kViewStep;
  PutCursor(row, kViewStep);
  RedrawScreen();
}

}  // namespace

void DeleteAtCursor() {
  Editor& e = E();
  const int row = CursorRow(), col = CursorCol();
  const int n = CursorLine(), pos = CursorPos();
  Bytes line = Line(n);
  const int len = Len(line);
  if (pos == len + 1 && !e.lcpMode) {
    JoinNextLine();
    OffJoinedSecondByte();
    return;
  }
  if (pos > len) {
    CmdEnd();
    return;
  }
  if (e.lcpMode && LcpDeleteInCell()) return;
  const int width = std::min(ScreenHigh(row, col) ? 2 : 1, len - pos + 1);
  const bool wasLast = pos + width - 1 >= len;
  line.erase(pos - 1, width);
  SetLine(n, wasLast ? common::TrimRight(line) : line);
  DrawRestOfRow(n, col);
}

void CmdDelete() {
  SetModified();
  DropRepeats(kDelKey);
  DeleteAtCursor();
}

void CmdBackspace() {
  Editor& e = E();
  SetModified();
  DropRepeats(kBackspaceKey);
  const int row = CursorRow(), col = CursorCol();
  const int n = CursorLine(), pos = CursorPos();
  Bytes line = Line(n);
  const int target = pos - 1;
  if (col != 1 && target > Len(line)) {
    CmdEnd();
    return;
  }
  if (col >= 3) {
    PutCursor(row, col - (ScreenHigh(row, col - 1) ? 2 : 1));
    DeleteAtCursor();
    return;
  }
  if (e.lcpMode && pos != 2) {
    // Column 1 or 2: Left, so that no ruling is joined away.
    CmdLeft();
    return;
  }
  if (e.horizOffset > 0) {
    if (target > Len(line)) {
      // Column 1 of a view moved past the end of the line: nothing to delete.
      CmdEnd();
      return;
    }
    int width = target >= 2 && common::IsHighAt(line, target) ? 2 : 1;
    int start = target - width + 1;
    SetLine(n, line.erase(start - 1, width));
    e.horizOffset -= kViewStep;
    PutCursor(row, start - e.horizOffset);
    RedrawScreen();
    return;
  }
  if (col == 2) {
    PutCursor(row, 1);
    DeleteAtCursor();
    return;
  }
  // Column 1 of an unshifted view: join with the line above.
  if (n == 1) return;
  const Bytes& above = Line(n - 1);
  const int P = Len(above) + 1;
  if (P <= LastCursorColumn() + 1 && row != 1) {
    PutCursor(row - 1, P);
    DeleteAtCursor();
    return;
  }
  {
    const bool beganBlock = e.blockCount > 0 && e.blockFirst == n;
    const int count = e.blockCount;
    SetLine(n - 1, above + line);
    DeleteLines(n, 1);
    if (beganBlock) {
      e.blockFirst = n - 1;
      e.blockCount = count;
    }
  }
  int r = row;
  if (r == 1)
    --e.topOffset;
  else
    --r;
  const int to = common::IsSecondByte(above, P) ? P - 1 : P;
  while (to - e.horizOffset > LastCursorColumn() + 1) e.horizOffset += kViewStep;
  PutCursor(r, to - e.horizOffset);
  RedrawScreen();
}

}  // namespace moxi
