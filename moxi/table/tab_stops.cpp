// Tab and Shift+Tab (by table cell, else by tab stop) and the tab-stop
// commands Ctrl+V and Ctrl+U.
#include "moxi/table/tab_stops.h"

#include "common/console.h"
#include "common/linetypes.h"
#include "moxi/commands.h"
#include "moxi/core/editing.h"
#include "moxi/core/lines.h"
#include "moxi/core/screen.h"
#include "moxi/table/rulings.h"

namespace moxi {

namespace {

// Index of the first tab stop above value; kTabStopCount when none is.
int FirstStopAbove(int value) {
  const auto& stops = E().tabStops;
  int i = 0;
  while (i < kTabStopCount && stops[i] <= value) ++i;
  return i;
}

// Puts the cursor on line n at screen column col, bringing a line below
// the window into it (Enter in Lcp mode may land there).
void PlaceCursor(int n, int col) {
  Editor& e = E();
  const int rows = e.displayRows;
  const int below = n - e.topOffset - rows;
  if (below <= 0) {
    PutCursor(n - e.topOffset, col);
    return;
  }
  if (below > rows - 2) {
    e.topOffset = n - rows;
    PutCursor(rows, col);
    RedrawScreen();
    return;
  }
  ScrollWindow(kScrollUp, below, 1, rows);
  e.topOffset += below;
  for (int r = rows - below + 1; r <= rows; ++r) DrawWindowRow(r);
  PutCursor(rows, col);
}

}  // namespace

void BackTabFrom(int n, int pos) {
  Editor& e = E();
  const Bytes& line = Line(n);
  int target = 0;
  if (pos >= 2) {
    const int q = FindRoleAtBoundaryWithin(line, common::kVertical, pos - 2);
    if (q > 0) {
      target = q + 2;
    } else {
      const int i = FirstStopAbove(pos - 2) - 1;  // the last stop before pos - 1
      if (i >= 0) {
        target = e.tabStops[i];
        target = common::CharacterStart(line, target);
      }
    }
  }
  if (target == 0) {
    // After Lcp Enter pos is on another line: never half-way into a character.
    PlaceCursor(n, common::CharacterStart(line, pos) - e.horizOffset);
    return;
  }
  int col = target - e.horizOffset;
  if (col <= 1 && e.horizOffset > 0) {
    do {
      e.horizOffset -= kViewStep;
      col += kViewStep;
    } while (col < 1 && e.horizOffset > 0);
    if (n - e.topOffset > e.displayRows) e.topOffset = n - e.displayRows;
    PutCursor(n - e.topOffset, col);
    RedrawScreen();
    return;
  }
  PlaceCursor(n, col);
}

void CmdTab() {
  const Editor& e = E();
  const int n = CursorLine(), pos = CursorPos();
  const Bytes& line = Line(n);
  int target = 0;
  if (const int q = FindRoleAtBoundary(line, common::kVertical, pos); q > 0) {
    target = q + 2;
  } else {
    const bool onHigh = common::IsHighByte(common::ScreenByte(CursorRow(), CursorCol()));
    const int i = FirstStopAbove(onHigh ? pos + 1 : pos);
    if (i >= kTabStopCount) return;
    target = e.tabStops[i];
    if (common::IsSecondByte(line, target)) ++target;
  }
  GotoPosition(n, target);
}

void CmdBackTab() { BackTabFrom(CursorLine(), CursorPos()); }

void CmdSetTabStop() {
  auto& stops = E().tabStops;
  const int C = CursorPos();
  const int i = FirstStopAbove(C - 2);
  if (i >= kTabStopCount) return;
  if (stops[i] < C + 2) {
    stops[i] = C;  // a stop next to the cursor moves onto it
    return;
  }
  for (int j = kTabStopCount - 1; j > i; --j) stops[j] = stops[j - 1];
  stops[i] = C;
}

void CmdClearTabStop() {
  auto& stops = E().tabStops;
  const int C = CursorPos();
  const int i = FirstStopAbove(C - 2);
  if (i >= kTabStopCount || stops[i] >= C + 2) return;
  // The last place keeps its value: the last stop is then held twice.
  for (int j = i; j < kTabStopCount - 1; ++j) stops[j] = stops[j + 1];
}

}  // namespace moxi
