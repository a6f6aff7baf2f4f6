// Ctrl+N: a new line that carries on the vertical rulings of the line above.
#include "common/linetypes.h"
#include "moxi/commands.h"
#include "moxi/core/lines.h"
#include "moxi/core/screen.h"
#include "moxi/table/rulings.h"

namespace moxi {

namespace {

// A vertical line under every ruling of above whose stroke goes down.
Bytes RuledLineBelow(const Bytes& above) {
  const Bytes downward = DownwardRuleSet();
  const Bytes vertical = RuleChar(common::kVertical);
  Bytes out;
  std::string_view rest = above;
  for (;;) {
    const int P = FindRuleChar(rest, downward, Direction::kForward);
    if (P > static_cast<int>(rest.size())) break;
    out.append(P - 1, ' ');
    out += vertical;
    if (static_cast<int>(rest.size()) - (P + 1) < 2) break;
    rest.remove_prefix(P + 1);
  }
  return out;
}

}  // namespace

void CmdInsertRuledLine() {
  Editor& e = E();
  SetModified();
  const int row = CursorRow(), n = CursorLine();
  InsertLines(n, {n > 1 ? RuledLineBelow(Line(n - 1)) : Bytes()});
  if (e.horizOffset > 0) {
    e.horizOffset = 0;
    PutCursor(row, 1);
    RedrawScreen();
    return;
  }
  if (row < e.displayRows) ScrollWindow(kScrollDown, 1, row, e.displayRows);
  PutCursor(row, 1);
  RedrawLine(n);
}

}  // namespace moxi
