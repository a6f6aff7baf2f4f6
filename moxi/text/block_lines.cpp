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

// The lines go in below the cursor: the rows below it make room, and the
// new rows in the window are drawn.
void OpenBelowCursor(std::vector<Bytes> lines) {
  Editor& e = E();
  const int c = CursorLine();
  const int n = static_cast<int>(lines.size());
  const CursorMark mark = MarkCursor();
  InsertLines(c + 1, std::move(lines));
  if (mark.row + n < e.displayRows)
    ScrollWindow(kScrollDown, n, mark.row + 1, e.displayRows);
  for (int i = 1; i <= n && mark.row + i <= e.displayRows; ++i) {
    {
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
  OpenBelowCursor(CopyLines(e.blockFirst, N));
}

void InsertBlockFile() {
  Editor& e = E();
  if (e.blockFileLines <= 0) return;
  // Only the lines the file really has are opened.
  std::vector<Bytes> lines = ReadBlockFile(e.blockFileLines);
  if (!lines.empty()) OpenBelowCursor(std::move(lines));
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
  // The block's lines leave their place and go in below the cursor; the
  // lines between keep their text.
  std::vector<Bytes> block = CopyLines(B, N);
  int L;
  if (c < B) {
    L = c;
    ReplaceLines(B, N, {});
    ReplaceLines(c + 1, 0, std::move(block));
  } else {
    L = c - N;
    ReplaceLines(c + 1, 0, std::move(block));
    ReplaceLines(B, N, {});
  }
  e.blockFirst = L + 1;
  const int row = CursorRow();
  e.topOffset = std::max(L - row, 0);
  PutCursor(L - e.topOffset, CursorCol());
  RedrawScreen();
}

}  // namespace moxi
