// F6 and Shift+F6: the table column at the cursor wider or narrower in
// every line of the table around it; outside tables, two blanks more or
// fewer at the cursor column of the line block.
#include <algorithm>
#include <utility>
#include <vector>

#include "common/console.h"
#include "moxi/commands.h"
#include "moxi/core/lines.h"
#include "moxi/core/screen.h"
#include "moxi/table/column_width_lines.h"

namespace moxi {

namespace {

struct Change {
  int line;
  Bytes text;
};

// Stores the changes and redraws the rows in the window from the first
// changed byte on, with blanks behind a shortened line.
void Apply(const std::vector<Change>& changes) {
  Editor& e = E();
  const CursorMark mark = MarkCursor();
  for (const Change& c : changes) {
    const Bytes& old = Line(c.line);
    size_t first = 0;
    while (first < old.size() && first < c.text.size() && old[first] == c.text[first]) ++first;
    int pos = static_cast<int>(first) + 1;
    if (pos > 1 && common::IsSecondByte(c.text, pos)) --pos;
    SetLine(c.line, c.text);
    const int r = c.line - e.topOffset, col = std::max(pos - e.horizOffset, 1);
    if (r < 1 || r > e.displayRows || col > TextColumns()) continue;
    PutCursor(r, col);
    DrawRestOfRow(c.line, col);
  }
  PutCursor(mark.row, mark.col);
}

bool ShiftF6NearLeftEdge() { return E().horizOffset > 0 && CursorCol() <= 2; }

void TableForm(bool wider) {
  Editor& e = E();
  const int C = CursorPos(), c = CursorLine();
  if (!wider && ShiftF6NearLeftEdge()) return;
  std::vector<Change> changes;
  auto run = [&](int from, int to, int step) {
    for (int n = from; n != to + step; n += step) {
      const Bytes& line = Line(n);
      if (static_cast<int>(line.size()) < C + 1) return;
      const int B = table::BorderFrom(line, C, n == c);
      if (B == 0) return;
      changes.push_back({n, wider ? table::WidenAt(line, B) : table::NarrowAt(line, B)});
    }
  };
  run(c, e.lineCount, 1);
  if (c > 1) run(c - 1, 1, -1);
  Apply(changes);
  // Back onto a character boundary of the cursor line, through a move.
  const int row = CursorRow(), col = CursorCol();
  if (row > 1) {
    PutCursor(row - 1, col);
    CmdDown();
  } else {
    PutCursor(row + 1, col);
    CmdUp();
  }
}

void BlockForm(bool wider) {
  Editor& e = E();
  const int B = e.blockFirst, N = e.blockCount;
  if (B < 1 || N < 1) return;
  if (B > e.topOffset + e.displayRows || B + N - 1 <= e.topOffset) return;
  if (!wider && ShiftF6NearLeftEdge()) return;
  const int C = CursorPos();
  std::vector<Change> changes;
  for (int n = B; n <= std::min(B + N - 1, e.lineCount); ++n) {
    std::optional<Bytes> t = wider ? table::BlockWiden(Line(n), C) : table::BlockNarrow(Line(n), C);
    if (t) changes.push_back({n, std::move(*t)});
  }
  Apply(changes);
  // Two blanks taken before the cursor can pull a character's second byte
  // under it: step back onto the character.
  if (common::IsSecondByte(Line(CursorLine()), CursorPos()))
    PutCursor(CursorRow(), CursorCol() - 1);
}

void ColumnWidth(bool wider) {
  SetModified();
  const Bytes& line = Line(CursorLine());
  const int C = CursorPos();
  if (table::BorderFrom(line, C, true) > 0)
    TableForm(wider);
  else
    BlockForm(wider);
}

}  // namespace

void CmdColumnWider() { ColumnWidth(true); }
void CmdColumnNarrower() { ColumnWidth(false); }

}  // namespace moxi
