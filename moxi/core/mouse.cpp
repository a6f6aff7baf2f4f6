#include "moxi/core/mouse.h"

#include <algorithm>

#include "common/char_position.h"
#include "common/keys.h"
#include "moxi/core/editing.h"
#include "moxi/core/lines.h"
#include "moxi/core/screen.h"
#include "moxi/core/window.h"

namespace moxi {

namespace {

// The first byte of the character at document position p of line n (a
// position beyond the end of the line counts as a blank).
int CharacterStart(int n, int p) { return common::CharacterStart(Line(n), p); }

// A click in the window: the cursor goes to the character under it. Below
// the last line it goes to the last line; in the blank and marker columns,
// to the last text column. Draw mode draws nothing: only the cursor moves.
void Click(ScreenPos at) {
  const Editor& e = E();
  if (at.row < 1 || at.row > e.displayRows) return;
  at.col = std::clamp(at.col, 1, TextColumns());
  DocPos p = ToDocument(at);
  p.line = std::min(p.line, e.lineCount);
  p.byte = CharacterStart(p.line, p.byte);
  GotoPosition(p);
}

// The window moves lines down (up when negative) as far as the document
// goes; the cursor keeps its line while that stays in sight, else it stays
// on the window's first or last row.
void Wheel(int lines) {
  Editor& e = E();
  const int rows = e.displayRows;
  const int lowest = std::max(e.topOffset, e.lineCount - rows);
  const int top = lines > 0 ? std::min(e.topOffset + lines, lowest) : std::max(0, e.topOffset + lines);
  const int moved = top - e.topOffset;
  if (moved == 0) return;
  const DocPos cursor = CursorDocPos();
  if (moved > 0)
    ScrollWindow(kScrollUp, moved, 1, rows);
  else
    ScrollWindow(kScrollDown, -moved, 1, rows);
  e.topOffset = top;
  const int first = moved > 0 ? rows - moved + 1 : 1, last = moved > 0 ? rows : -moved;
  for (int r = first; r <= last; ++r) DrawWindowRow(r);
  const int line = std::clamp(cursor.line, top + 1, std::min(top + rows, e.lineCount));
  int byte = CharacterStart(line, cursor.byte);
  if (byte <= e.horizOffset) byte += 2;  // the character cut by the window edge is not in sight
  const ScreenPos at = ToScreen(DocPos{line, byte});
  PutCursor(at.row, at.col);
}

}  // namespace

bool MouseCommand(const std::string& key) {
  common::keys::MouseEvent event;
  if (!common::keys::ParseMouse(key, &event)) return false;
  switch (event.kind) {
    case common::keys::MouseEvent::kClick: Click(ScreenPos{event.row, event.col}); break;
    case common::keys::MouseEvent::kWheelUp: Wheel(-kWheelLines); break;
    case common::keys::MouseEvent::kWheelDown: Wheel(kWheelLines); break;
  }
  return true;
}

}  // namespace moxi
