#include "moxi/core/window.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "moxi/core/notice.h"
#include "moxi/core/screen.h"
#include "moxi/core/state.h"

namespace moxi {

namespace {

// Larger screens than this are shown at this size (the rest stays blank).
constexpr int kLargestSide = 1000;

}  // namespace

Window WindowFor(common::TerminalSize terminal, int settingsRows) {
  Window w;
  w.columns = std::clamp(terminal.cols, common::kScreenCols, kLargestSide);
  if (terminal.rows > common::kScreenRows) {
    w.screenRows = std::min(terminal.rows, kLargestSide);
    w.rows = w.screenRows - 1;
  } else {
    w.screenRows = common::kScreenRows;
    w.rows = settingsRows;
  }
  return w;
}

common::TerminalSize EditorTerminalSize() {
  if (const char* v = std::getenv("MOXI_SCREEN")) {
    int cols = 0, rows = 0;
    char end = 0;
    if (std::sscanf(v, "%dx%d%c", &cols, &rows, &end) == 2 && cols > 0 && rows > 0)
      return common::TerminalSize{rows, cols};
  }
  return common::TerminalSizeNow();
}

const Window& W() { return E().window; }

void ApplyWindow() {
  Editor& e = E();
  e.window = WindowFor(EditorTerminalSize(), e.settingsRows);
  e.displayRows = e.window.rows;
  common::SetScreenSize(e.window.screenRows, e.window.columns);
  common::Screen().textEdgeColumn = e.window.textColumns();
}

DocPos ToDocument(ScreenPos p) { return DocPos{p.row + E().topOffset, p.col + E().horizOffset}; }

ScreenPos ToScreen(DocPos p) { return ScreenPos{p.line - E().topOffset, p.byte - E().horizOffset}; }

namespace {

// The window at the terminal's new size, the cursor's line and column
// still in view.
void ShowAtNewSize() {
  Editor& e = E();
  const DocPos cursor = CursorDocPos();
  // A failure notice over the status line stays until the next key.
  Bytes notice;
  if (StatusNoticeShown())
    for (int c = 1; c < common::kScreenCols; ++c) notice.push_back(static_cast<char>(common::ScreenByte(StatusRow(), c)));
  ApplyWindow();
  const int rows = e.displayRows;
  // More rows show more of the document above the end; fewer keep the
  // cursor's line on the last row.
  e.topOffset = std::max(0, std::min(e.topOffset, e.lineCount - rows));
  if (cursor.line - e.topOffset > rows) e.topOffset = cursor.line - rows;
  if (cursor.line <= e.topOffset) e.topOffset = cursor.line - 1;
  while (e.horizOffset > 0 && cursor.byte <= e.horizOffset + 1) e.horizOffset -= kViewStep;
  while (cursor.byte - e.horizOffset > LastCursorColumn()) e.horizOffset += kViewStep;
  // A wider window takes back the steps the column no longer needs.
  while (e.horizOffset > 0 && cursor.byte - (e.horizOffset - kViewStep) <= LastCursorColumn()) e.horizOffset -= kViewStep;
  const ScreenPos at = ToScreen(cursor);
  PutCursor(at.row, at.col);
  RedrawScreen();
  if (notice.empty()) {
    ShowPosition();
    return;
  }
  PutCursor(StatusRow(), 1);
  StatusColours();
  common::Print(notice);
  NormalColours();
  PutCursor(at.row, at.col);
}

void OnResize() {
  Editor& e = E();
  if (e.inMainWait)
    ShowAtNewSize();
  else
    e.resizePending = true;
}

}  // namespace

void InstallResizeHandling() { common::SetResizeHandler(OnResize); }

void ResizeIfPending() {
  Editor& e = E();
  if (!e.resizePending) return;
  e.resizePending = false;
  const Window before = e.window;
  const common::TerminalSize now = EditorTerminalSize();
  const Window after = WindowFor(now, e.settingsRows);
  if (after.columns == before.columns && after.rows == before.rows && after.screenRows == before.screenRows)
    return;
  ShowAtNewSize();
}

MainWait::MainWait() {
  E().inMainWait = true;
  common::SetMouseKeys(true);
}

MainWait::~MainWait() {
  E().inMainWait = false;
  common::SetMouseKeys(false);
}

}  // namespace moxi
