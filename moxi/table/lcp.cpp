// Lcp mode: typing, deleting and Enter stay inside a table cell, so that
// the rulings of the table keep their places.
#include <algorithm>

#include "common/console.h"
#include "common/linetypes.h"
#include "moxi/commands.h"
#include "moxi/core/lines.h"
#include "moxi/core/screen.h"
#include "moxi/table/rulings.h"
#include "moxi/table/tab_stops.h"

namespace moxi {

namespace {

using common::Len;
bool ScreenHighAtCursor() { return common::IsHighByte(common::ScreenByte(CursorRow(), CursorCol())); }

// The first ruling in the rest of the line from pos: its position in that
// rest (1 = at pos), or 0 when the rest holds none.
int CellEnd(const Bytes& line, int pos) {
  if (pos > Len(line)) return 0;
  const std::string_view rest = std::string_view(line).substr(pos - 1);
  const int P = FindRuleChar(rest, CurrentLineType(), Direction::kForward);
  return P > static_cast<int>(rest.size()) - 1 ? 0 : P;
}

}  // namespace

bool LcpRefuseTyping(const Bytes& typed) {
  const Bytes& line = Line(CursorLine());
  const int pos = CursorPos();
  const bool onHigh = ScreenHighAtCursor();
  // The pair the typed text would reach into.
  Bytes pair = common::Mid(line, onHigh ? pos : pos + 1, 2);
  pair.resize(2, ' ');
  const bool dbl = typed.size() == 2;
  if (!(dbl || onHigh) || RoleAt(pair, 1) == 0) return false;
  SetModified();
  if (pos < 238) PutCursor(CursorRow(), CursorCol() + (dbl && !onHigh ? 3 : 2));
  common::Beep();
  return true;
}

bool LcpInsertInCell(const Bytes& typed) {
  const int n = CursorLine();
  const int pos = CursorPos() - Len(typed);  // the typed text is already shown
  Bytes line = Line(n);
  const int P = CellEnd(line, pos);
  if (P == 0) return false;
  if (P == 1) {
    // On a ruling (the protection refuses this): the row shows the line again.
    PutCursor(CursorRow(), CursorCol() - Len(typed));
    DrawRestOfRow(n, std::max(1, pos - E().horizOffset));
    common::Beep();
    return true;
  }
  Bytes cell = (typed + line.substr(pos - 1, P - 1)).substr(0, P - 1);
  // A first half cut off at the cell's end would stand alone.
  if (common::IsFirstByte(cell, P - 1)) cell.back() = ' ';
  SetLine(n, line.replace(pos - 1, P - 1, cell));
  DrawRestOfRow(n, std::max(1, pos - E().horizOffset));
  return true;
}

bool LcpDeleteInCell() {
  const int n = CursorLine(), pos = CursorPos();
  Bytes line = Line(n);
  const int P = CellEnd(line, pos);
  if (P == 0) return false;
  if (P == 1) return true;  // on a ruling: nothing goes
  const int width = std::min(ScreenHighAtCursor() ? 2 : 1, P - 1);
  Bytes cell = line.substr(pos - 1 + width, P - 1 - width) + Bytes(width, ' ');
  SetLine(n, line.replace(pos - 1, P - 1, cell));
  DrawRestOfRow(n, CursorCol());
  return true;
}

bool LcpEnter() {
  Editor& e = E();
  const int J = std::max(1, CursorPos() - 2);
  int n = CursorLine();
  const Bytes horizontal = RuleChar(common::kHorizontal);
  for (;;) {
    ++n;
    // Past a ruling on the last line: the cell's next row is a new line.
    if (n > e.lineCount) InsertLines(e.lineCount + 1, 1);
    const Bytes& line = Line(n);
    if (Len(line) <= J) break;
    const Bytes four = common::Mid(line, J, 4);
    bool ruled = false;
    for (int k = 1; k + 1 <= Len(four) && !ruled; ++k)
      ruled = four.compare(k - 1, 2, horizontal) == 0 &&
              common::IsFirstByte(line, J + k - 1);
    if (!ruled) break;
  }
  BackTabFrom(n, CursorPos() + 2);
  return true;
}

}  // namespace moxi
