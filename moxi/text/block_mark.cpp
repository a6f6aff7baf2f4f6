// F8 marks the block, F4 shows it, Ctrl+B and Ctrl+E jump to its corners.
#include <algorithm>

#include "common/console.h"
#include "moxi/commands.h"
#include "moxi/core/editing.h"
#include "moxi/core/lines.h"
#include "moxi/core/screen.h"
#include "moxi/text/block_paint.h"

namespace moxi {

namespace {

void ClearBlock() {
  Editor& e = E();
  e.blockFirst = e.blockCount = 0;
  e.blockFirstCol = e.blockLastCol = 0;
}

// The last column covers the whole double-byte character at the cursor.
void WidenOverCharacter(int line, int col) {
  const Bytes& text = Line(line);
  if (col >= 1 && col <= static_cast<int>(text.size()) &&
      common::IsHighByte(static_cast<unsigned char>(text[col - 1])))
    ++E().blockLastCol;
}

// Line and column of a corner, on the first byte of a character.
void JumpTo(int line, int col) {
  Editor& e = E();
  if (!BlockMarked() || e.blockFirstCol < 0 || e.blockFirstCol > e.blockLastCol) return;
  line = std::clamp(line, 1, e.lineCount);
  if (col > 1) col = common::CharacterStart(Line(line), col);
  GotoPosition(line, std::max(col, 1));
}

}  // namespace

void CmdMarkBlock() {
  Editor& e = E();
  const int C = CursorPos(), c = CursorLine();
  if (!BlockMarked()) {
    e.blockFirst = c;
    e.blockCount = 1;
    e.blockFirstCol = e.blockLastCol = C;
    WidenOverCharacter(c, C);
  } else if (e.blockCount != 1 || e.blockLastCol - e.blockFirstCol > 1 ||
             (C == e.blockFirstCol && c == e.blockFirst)) {
    ClearBlock();
  } else {
    // A one-cell block: the cursor sets the opposite corner.
    if (c > e.blockFirst) {
      e.blockCount = c - e.blockFirst + 1;
    } else {
      e.blockCount = e.blockFirst - c + 1;
      e.blockFirst = c;
    }
    if (C > e.blockFirstCol) {
      e.blockLastCol = C;
      WidenOverCharacter(c, C);
    } else {
      e.blockFirstCol = C;
    }
  }
  e.blockHighlight = true;
  PaintBlock();
  MarkWindowRows();
}

void CmdShowBlock() {
  Editor& e = E();
  if (!BlockMarked()) return;
  if (e.blockFirst <= e.topOffset + e.displayRows &&
      e.blockFirst + e.blockCount - 1 >= e.topOffset &&
      e.blockFirstCol <= e.horizOffset + TextColumns() && e.blockLastCol > e.horizOffset) {
    e.blockHighlight = true;
    PaintBlock();
  }
}

void EndBlockHighlight() {
  E().blockHighlight = false;
  PaintBlock();
}

void CmdBlockStart() { JumpTo(E().blockFirst, E().blockFirstCol); }

void CmdBlockEnd() {
  const Editor& e = E();
  JumpTo(e.blockFirst + e.blockCount - 1, e.blockLastCol);
}

}  // namespace moxi
