#include "moxi/text/column_block_rows.h"

namespace moxi::text {

namespace {

// The target column on this row: a character whose second half lies at D
// takes the piece to its start, so that it moves right (or is covered)
// whole instead of turning into blanks.
int RowColumn(const Bytes& target, int D) { return common::CharacterStart(target, D); }

}  // namespace

Piece CutPiece(const Bytes& source, int F, int G) {
  const int w = G - F + 1;
  Piece p{common::Mid(source, F, w), F, G};
  p.bytes.resize(w, ' ');
  if (common::IsSecondByte(source, F)) {
    p.bytes[0] = ' ';
    p.removeFirst = F - 1;
  }
  if (common::IsFirstByte(source, G)) {
    p.bytes[w - 1] = ' ';
    p.removeLast = G + 1;
  }
  return p;
}

Bytes RemovePiece(const Bytes& source, const Piece& piece, int F, int G) {
  const int n = static_cast<int>(source.size());
  if (piece.removeFirst > n) return source;
  const int blanks = (F - piece.removeFirst) + (piece.removeLast - G);
  Bytes out = source.substr(0, piece.removeFirst - 1);
  out.append(blanks, ' ');
  if (piece.removeLast < n) out += source.substr(piece.removeLast);
  return out;
}

Bytes InsertPiece(const Bytes& target, const Bytes& piece, int D) {
  Bytes t = target;
  if (D > static_cast<int>(t.size())) {
    t.resize(D - 1, ' ');
    return t + piece;
  }
  t.insert(RowColumn(t, D) - 1, piece);
  return t;
}

Bytes OverlayPiece(const Bytes& target, const Bytes& piece, int D) {
  const int n = static_cast<int>(target.size());
  Bytes t = target;
  if (D > n) {
    t.resize(D - 1, ' ');
    return t + piece;
  }
  D = RowColumn(t, D);
  const int E = D + static_cast<int>(piece.size()) - 1;
  if (E > n) return t.substr(0, D - 1) + piece;
  // A character cut by the last covered column keeps no half.
  if (common::IsFirstByte(t, E)) {
    if (E + 1 <= n) t[E] = ' ';
    t[E - 1] = ' ';
  }
  return t.substr(0, D - 1) + piece + t.substr(E);
}

}  // namespace moxi::text
