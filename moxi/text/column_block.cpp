// Ctrl+Z, Ctrl+K and Ctrl+O: a copy of the column block inserted at the
// cursor, the block moved there, or laid over the text there.
#include <algorithm>
#include <map>

#include "common/console.h"
#include "moxi/commands.h"
#include "moxi/core/lines.h"
#include "moxi/core/screen.h"
#include "moxi/text/block_paint.h"
#include "moxi/text/column_block_rows.h"

namespace moxi {

namespace {

enum class Op { Copy, Move, Overlay };

// The target column, or 0 when the command does nothing there.
int TargetColumn(Op op) {
  const Editor& e = E();
  const int B = e.blockFirst, N = e.blockCount, F = e.blockFirstCol, G = e.blockLastCol;
  const int w = G - F + 1, c = CursorLine(), C = CursorPos();
  if (B < c && c <= B + N - 1 && C <= G && C + w - 1 >= F) return 0;
  const bool linesApart = c + N - 1 < B || c > B + N - 1;
  if (op != Op::Overlay && !(C > G || (c == B && C <= F) || linesApart)) return 0;
  if (op == Op::Move && !linesApart) {
    if (c != B) return 0;
    if (C < F) return C;
    if (C <= G) return 0;
    // The piece leaves the same line first: the text right of it moves left.
    return C - w;
  }
  return C;
}

void RunColumnCommand(Op op) {
  Editor& e = E();
  SetModified();
  if (!BlockMarked() || e.blockFirstCol < 1 || e.blockLastCol < e.blockFirstCol) return;
  const int D = TargetColumn(op);
  if (D == 0) return;
  const int B = e.blockFirst, N = e.blockCount, F = e.blockFirstCol, G = e.blockLastCol;
  const int w = G - F + 1, c = CursorLine(), C = CursorPos();

  // The rows on a copy of the lines they touch, written back together.
  std::map<int, Bytes> work;
  auto text = [&work](int n) -> Bytes& {
    auto it = work.find(n);
    if (it == work.end()) it = work.emplace(n, n <= E().lineCount ? Line(n) : Bytes()).first;
    return it->second;
  };
  for (int i = 1; i <= N; ++i) {
    const int s = B + i - 1, t = c + i - 1;
    const text::Piece piece = text::CutPiece(text(s), F, G);
    if (op == Op::Move) text(s) = text::RemovePiece(text(s), piece, F, G);
    Bytes& target = text(t);
    target = op == Op::Overlay ? text::OverlayPiece(target, piece.bytes, D)
                               : text::InsertPiece(target, piece.bytes, D);
    target = common::TrimRight(target);
  }
  // In ascending order: a target below the last line adds the lines up to it.
  for (auto& [n, t] : work) SetLine(n, std::move(t));
  if (op == Op::Move) {
    e.blockFirst = c;
    e.blockFirstCol = D;
    e.blockLastCol = D + w - 1;
  } else if (op == Op::Copy && c == B && C <= F) {
    e.blockFirstCol += w;
    e.blockLastCol += w;
  }
  // Rows of the lines touched; a moved block takes its markers along.
  const CursorMark mark = MarkCursor();
  for (const auto& entry : work) {
    const int n = entry.first, r = n - e.topOffset;
    if (r < 1 || r > e.displayRows) continue;
    PutCursor(r, 1);
    RedrawLine(n);
  }
  PutCursor(mark.row, mark.col);
}

}  // namespace

void CmdCopyColumnBlock() { RunColumnCommand(Op::Copy); }
void CmdMoveColumnBlock() { RunColumnCommand(Op::Move); }
void CmdOverlayColumnBlock() { RunColumnCommand(Op::Overlay); }

}  // namespace moxi
