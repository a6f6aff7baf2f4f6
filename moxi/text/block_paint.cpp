#include "moxi/text/block_paint.h"

#include "common/console.h"
#include "moxi/core/lines.h"
#include "moxi/core/screen.h"

namespace moxi {

bool BlockMarked() { return E().blockFirst >= 1 && E().blockCount >= 1; }

void PaintBlock() {
  const Editor& e = E();
  if (!BlockMarked()) return;
  const int H = e.horizOffset;
  const int F = e.blockFirstCol, G = e.blockLastCol;
  const int a = F > H ? F - H : 1;
  const int blankColumn = TextColumns() + 1;  // 79 on the 80-column screen
  const int w = G < H + blankColumn ? G - a - H + 1 : blankColumn - a;
  const int last = e.blockFirst + e.blockCount - 1;
  CursorMark mark = MarkCursor();
  if (e.blockHighlight) StatusColours(); else NormalColours();
  for (int r = 1; r <= e.displayRows; ++r) {
    const int L = r + e.topOffset;
    if (L < e.blockFirst) continue;
    if (L > last || L > e.lineCount) break;
    const Bytes& line = Line(L);
    int x = a, n = w;
    // A window edge inside a character: both halves stay out, or both in.
    if (common::IsSecondByte(line, a + H)) {
      x = a + 1;
      n = w - 1;
    }
    const int end = x + n - 1 + H;
    // Not past the last text column: the blank column stays blank, and no
    // redraw of a row would clear a second half left there.
    if (n > 0 && x + n - 1 < TextColumns() && static_cast<int>(line.size()) > end &&
        common::IsFirstByte(line, end))
      ++n;
    if (n <= 0 || x > TextColumns() + 1) continue;
    Bytes part = common::Mid(line, x + H, n);
    part.resize(n, ' ');
    PutCursor(r, x);
    common::Print(part);
  }
  NormalColours();
  PutCursor(mark.row, mark.col);
}

void MarkWindowRows() {
  for (int r = 1; r <= E().displayRows; ++r) MarkRow(r);
}

}  // namespace moxi
