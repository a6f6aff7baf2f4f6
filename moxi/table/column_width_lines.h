// F6 and Shift+F6 on one line: a table column two bytes wider or narrower
// at its right-hand border, or two blanks more or fewer at a column of a
// line block. Rulings are those of the current line type.
#pragma once
#include <optional>

#include "common/text.h"

namespace moxi::table {

using common::Bytes;

// The ten rulings other than the horizontal line: what ends a column.
Bytes BorderSet();

// Document position of the first border at or right of column C; 0 when
// there is none. Other lines than the cursor line never count a character
// cut by column C (its second byte at C).
int BorderFrom(const Bytes& line, int C, bool cursorLine);

// Two bytes before the border at B: blanks before a ruling without a
// stroke to the left, else the horizontal line.
Bytes WidenAt(const Bytes& line, int B);
// The border at B moves two bytes left (to position 1 when B < 3), taking
// blanks of the cell before it first.
Bytes NarrowAt(const Bytes& line, int B);

// Block form at column C: two blanks inserted, or two blanks at C taken
// away; nullopt when the line stays as it is.
std::optional<Bytes> BlockWiden(const Bytes& line, int C);
std::optional<Bytes> BlockNarrow(const Bytes& line, int C);
// The position the block form works at: C, or C - 1 on a second byte.
int BlockPosition(const Bytes& line, int C);

}  // namespace moxi::table
