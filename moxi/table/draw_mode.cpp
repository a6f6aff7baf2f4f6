// Draw mode keys: drawing and erasing rulings with the cursor keys.
#include "moxi/table/draw_mode.h"

#include <algorithm>

#include "common/console.h"
#include "common/number.h"
#include "moxi/commands.h"
#include "moxi/core/lines.h"
#include "moxi/core/screen.h"
#include "moxi/table/rulings.h"

namespace moxi {

namespace {

using common::Arms;

enum Dir { kUp, kRight, kDown, kLeft };

using common::Len;

bool& Arm(Arms& a, Dir d) {
  switch (d) {
    case kUp: return a.up;
    case kRight: return a.right;
    case kDown: return a.down;
    default: return a.left;
  }
}

Dir Opposite(Dir d) { return static_cast<Dir>((d + 2) % 4); }

// A stroke on open ground goes straight through the cell instead of ending
// in a stub: with no arm across the move, the arm behind it is set too.
bool DrawStroke(Dir d) {
  Arms a = NeighbourArms();
  const bool across = (d == kUp || d == kDown) ? (a.left || a.right) : (a.up || a.down);
  if (!across) Arm(a, Opposite(d)) = true;
  Arm(a, d) = true;
  PutRuling(a);
  return true;
}

// False (nothing changed) when the cursor is on no ruling. The arms left
// come from the neighbours, so a stroke towards empty ground goes too.
bool EraseStroke(Dir d) {
  if (RoleAt(Line(CursorLine()), CursorPos()) == 0) return false;
  Arms a = NeighbourArms();
  Arm(a, d) = false;
  PutRuling(a);
  return true;
}

// Left after drawing or erasing: one drawing cell to the left; at the left
// window edge the view moves instead.
void LeftFromCell() {
  Editor& e = E();
  const int row = CursorRow(), col = CursorCol();
  if (col == 1) {
    if (e.horizOffset > 0) {
      e.horizOffset -= kViewStep;
      PutCursor(row, col + kViewStep - 2);
      RedrawScreen();
    }
    return;
  }
  const Bytes& line = Line(CursorLine());
  const int C = CursorPos();
  const unsigned char before = C - 1 <= Len(line) ? static_cast<unsigned char>(line[C - 2]) : ' ';
  if (!common::IsHighByte(before)) PutCursor(row, col - 1);
  CmdLeft();
}

// Down at the end of the document: an empty line is added first, so that
// a vertical line can be drawn on below the last line.
void ExtendDocument() {
  Editor& e = E();
  if (CursorLine() < e.lineCount) return;
  InsertLines(e.lineCount + 1, 1);
}

}  // namespace

int JunctionRole(int n) {
  const std::string& table = E().junctionTable;
  if (n < 0 || n > 12 || Len(table) < 2 * n + 2) return 0;
  const int role = static_cast<int>(common::ReadNumber(table.substr(2 * n, 2)));
  return role >= 1 && role <= 11 ? role : 0;
}

Arms NeighbourArms() {
  const Editor& e = E();
  if (CursorCol() % 2 == 0) PutCursor(CursorRow(), CursorCol() + 1);
  const int n = CursorLine(), C = CursorPos();
  Arms a{};
  a.up = n > 1 && common::ArmsOf(RoleAt(Line(n - 1), C)).down;
  a.right = common::ArmsOf(RoleAt(Line(n), C + 2)).left;
  a.down = n < e.lineCount && common::ArmsOf(RoleAt(Line(n + 1), C)).up;
  a.left = C >= 3 && common::ArmsOf(RoleAt(Line(n), C - 2)).right;
  return a;
}

void PutRuling(const Arms& arms) {
  const int role = JunctionRole(common::JunctionNumber(arms));
  Bytes text = role ? RuleChar(role) : Bytes("  ");
  const int n = CursorLine(), C = CursorPos();
  Bytes line = Line(n);
  const int len = Len(line);
  int start = C;
  bool cellOnCharacter = false;
  if (common::IsHighAt(line, C)) {
    if (common::IsSecondByte(line, C)) {
      start = C - 1;  // C holds a second half: its first half becomes a blank
      text = " " + text;
    } else {
      cellOnCharacter = true;
    }
  }
  if (!cellOnCharacter && common::IsHighAt(line, C + 1)) text += " ";  // no half left behind

  SetModified();
  const CursorMark mark = MarkCursor();
  int col = start - E().horizOffset;
  Bytes shown = text;
  if (col < 1) {
    shown.erase(0, 1 - col);
    col = 1;
  }
  if (col + Len(shown) - 1 > TextColumns()) shown.resize(std::max(0, TextColumns() - col + 1));
  NormalColours();
  PutCursor(mark.row, col);
  common::Print(shown);
  PutCursor(mark.row, mark.col);

  if (len < start) {
    line.append(start - 1 - len, ' ');
    line += text;
  } else {
    line.replace(start - 1, text.size(), text);
  }
  SetLine(n, std::move(line));
}

bool DrawModeKey(int scan) {
  switch (scan) {
    case 72:  // Up
      DrawStroke(kUp);
      CmdUp();
      return true;
    case 77:  // Right
      DrawStroke(kRight);
      CmdRight();
      return true;
    case 80:  // Down
      if (DrawStroke(kDown)) ExtendDocument();
      CmdDown();
      return true;
    case 75:  // Left
      DrawStroke(kLeft);
      LeftFromCell();
      return true;
    case 141:  // Ctrl+Up
    case 73:   // PgUp
      EraseStroke(kUp);
      CmdUp();
      return true;
    case 116:  // Ctrl+Right
      if (EraseStroke(kRight) && !common::IsHighByte(common::ScreenByte(CursorRow(), CursorCol())))
        PutCursor(CursorRow(), CursorCol() + 1);
      CmdRight();
      return true;
    case 145:  // Ctrl+Down
    case 81:   // PgDn
      EraseStroke(kDown);
      CmdDown();
      return true;
    case 115:  // Ctrl+Left
      if (EraseStroke(kLeft))
        LeftFromCell();
      else
        CmdLeft();
      return true;
    default:
      return false;
  }
}

}  // namespace moxi
