// F7 copies the line block (or inserts the block file), Shift+F5 deletes
// it into the block file, Ctrl+L moves it.
#include <algorithm>
#include <vector>

#include "common/console.h"
#include "moxi/commands.h"
#include "moxi/core/lines.h"
#include "moxi/core/screen.h"
#include "moxi/text/block_file.h"
#include "moxi/text/block_paint.h"

namespace moxi {

namespace {

// Lines c+1 .. c+n are new: the rows below the cursor make room, and the
// new rows in the window are drawn.
template <typename Fill>
void OpenBelowCursor(int n, Fill&& fill) {
  Editor& e = E();
  const int c = CursorLine();
  const CursorMark mark = MarkCursor();
  InsertLines(c + 1, n);
  if (mark.row + n < e.displayRows)
    ScrollWindow(kScrollDown, n, mark.row + 1, e.displayRows);
  for (int i = 1; i <= n; ++i) {
    Line(c + i) = fill(i);
    if (mark.row + i <= e.displayRows) {
      PutCursor(mark.row + i, 1);
      RedrawLine(c + i);
    }
  }
  PutCursor(mark.row, mark.col);
}

void CopyLineBlock() {
  const Editor& e = E();
  const int c = CursorLine();
  const int N = e.blockCount;
  if (c >= e.blockFirst && c < e.blockFirst + N - 1) return;
  if (!RoomForLines(N)) return;
  // InsertLines moves a block below the cursor: read its lines after it.
  OpenBelowCursor(N, [](int i) { return Line(E().blockFirst + i - 1); });
}

void InsertBlockFile() {
  Editor& e = E();
  if (e.blockFileLines <= 0) return;
  // Only the lines the file really has are opened.
  std::vector<Bytes> lines = ReadBlockFile(e.blockFileLines);
  const int n = static_cast<int>(lines.size());
  if (!RoomForLines(n)) return;
  if (n > 0) OpenBelowCursor(n, [&lines](int i) { return lines[i - 1]; });
  e.blockFileLines = 0;
}

}  // namespace

void CmdCopyBlock() {
  SetModified();
  if (BlockMarked())
    CopyLineBlock();
  else
    InsertBlockFile();
}

void CmdDeleteBlock() {
  Editor& e = E();
  if (!BlockMarked()) return;
  if (e.blockFirst > e.topOffset + e.displayRows ||
      e.blockFirst + e.blockCount - 1 < e.topOffset + 1)
    return;
  WriteBlockFile();
  SetModified();
  const int L = e.blockFirst;
  const int c = CursorLine();
  DeleteLines(L, e.blockCount);
  e.blockFirstCol = e.blockLastCol = 0;
  if (c >= L) {
    // The cursor stands on the line just above the deleted lines.
    e.topOffset = std::max(L - 5, 0);
    e.horizOffset = 0;
    PutCursor(std::max(L - 1 - e.topOffset, 1), 1);
  }
  RedrawScreen();
}

void CmdMoveLineBlock() {
  Editor& e = E();
  if (!BlockMarked()) return;
  const int B = e.blockFirst, N = e.blockCount, c = CursorLine();
  if (c >= B - 1 && c <= B + N - 1) return;
  if (B + N - 1 > e.lineCount || c > e.lineCount) return;
  SetModified();
  Line(1);  // the slots exist
  auto at = [&e](int n) { return e.lines.begin() + n; };
  int L;
  if (c < B) {
    L = c;
    std::rotate(at(c + 1), at(B), at(B + N));
  } else {
    L = c - N;
    std::rotate(at(B), at(B + N), at(c + 1));
  }
  e.blockFirst = L + 1;
  const int row = CursorRow();
  e.topOffset = std::max(L - row, 0);
  PutCursor(L - e.topOffset, CursorCol());
  RedrawScreen();
}

}  // namespace moxi
