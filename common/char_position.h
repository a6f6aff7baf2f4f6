// What a byte position of a line holds. A line mixes single bytes with
// double-byte characters whose two bytes are both high (161 and above);
// the run of high bytes ending at a position decides whether it holds the
// first or the second byte of one. Positions count from 1, as the editor's
// columns do; a position outside the line holds no byte and starts nothing.
#pragma once
#include <string_view>

namespace common {

inline bool IsHighByte(unsigned char c) { return c >= 161; }

// The line's length in bytes, the last position it holds.
inline int Len(std::string_view line) { return static_cast<int>(line.size()); }

// Byte pos is a high byte.
bool IsHighAt(std::string_view line, int pos);
// Byte pos is a high byte that starts a character (the last byte of a line
// can be a first byte whose second is missing).
bool IsFirstByte(std::string_view line, int pos);
// Byte pos is the second byte of a double-byte character.
bool IsSecondByte(std::string_view line, int pos);
// The position of the first byte of the character at pos: pos - 1 on a
// second byte, else pos.
int CharacterStart(std::string_view line, int pos);
// How many bytes the character starting at pos takes: 2 at the first byte
// of a whole pair, else 1.
int CharacterWidth(std::string_view line, int pos);

}  // namespace common
