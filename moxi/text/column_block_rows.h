// One row of a column block: the piece cut from a source line, what the
// source keeps when the piece moves away, and the target line with the
// piece put in. Every step keeps double-byte characters whole: halves cut
// by the rectangle's edges become blanks.
#pragma once
#include "common/text.h"

namespace moxi::text {

using common::Bytes;

struct Piece {
  Bytes bytes;              // exactly the block width
  int removeFirst, removeLast;  // the source bytes it takes away (1-based)
};

// Bytes F..G of source padded with blanks to G - F + 1.
Piece CutPiece(const Bytes& source, int F, int G);
// The source without the piece: the removal range gives way to a blank
// for each cut outer half, so the rest moves G - F + 1 columns left.
Bytes RemovePiece(const Bytes& source, const Piece& piece, int F, int G);
// The piece inserted before position D of target (after blanks up to D - 1
// when the target is shorter). On the second half of a character the piece
// goes in before that character, which moves right whole.
Bytes InsertPiece(const Bytes& target, const Bytes& piece, int D);
// The piece laid over positions D .. D + width - 1 of target. On the second
// half of a character the piece starts at that character's first half, so
// nothing left of D is lost; a character cut by the last covered position
// becomes a blank.
Bytes OverlayPiece(const Bytes& target, const Bytes& piece, int D);

}  // namespace moxi::text
