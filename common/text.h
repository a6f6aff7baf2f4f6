// GB2312 byte-string helpers shared by all three programs.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/char_position.h"

namespace common {

using Bytes = std::string;  // GB2312 text: bytes, never converted

// Every a-z becomes A-Z; a high byte and the byte after it stay as they are.
Bytes UpcaseAscii(std::string_view text);
Bytes TrimRight(std::string_view text);
Bytes TrimLeft(std::string_view text);

// The first n bytes, one byte less when that would split a pair.
Bytes CutPairSafe(std::string_view text, int n);
// Cut pair-safe to n bytes, then pad with blanks to exactly n bytes.
Bytes PadPairSafe(std::string_view text, int n);

// Byte substring with 1-based start and length, clamped to the text.
Bytes Mid(std::string_view text, int start, int length);
// 1-based position of needle at or after 1-based start, 0 when absent.
int InStr(std::string_view text, std::string_view needle, int start = 1);

// UTF-8 (source code, terminals) to GB2312 by Utf8ToGb2312
// (gb2312_conversion.h), "?" for what GB2312 lacks. Messages in the code
// are UTF-8 literals passed through Gb().
Bytes Gb(std::string_view utf8);
// The suite's text to UTF-8: a pair is its extra character (extra_characters.h)
// or its GB18030 character; bytes that are no character become U+FFFD.
// For the pairs CodePointOfPair knows, the inverse of Utf8ToGb2312.
std::string Utf8(std::string_view gb);
// True when Gb() needs no "?" for utf8.
bool FitsGb2312(std::string_view utf8);

// The characters a UTF-8 document can hold: the 7445 of GB2312 and the
// row-06 rulings of line type 2, each with the code point of the national
// standard's mapping (GB18030, as the screen shows them: A1A4 is U+00B7,
// A1AA U+2014). One code point per pair and back, so converting loses
// nothing. 0 for a pair, or a code point, outside that set.
char32_t CodePointOfPair(unsigned char first, unsigned char second);
unsigned PairOfCodePoint(char32_t cp);  // first byte * 256 + second byte
// PairOfCodePoint, or the pair of glibc's GB2312 code point for it (U+2015
// for A1AA, U+30FB for A1A4), as text from tools built on glibc has them.
unsigned PairOfCodePointOrAlias(char32_t cp);
// For loops over whole files: the code point of every pair of the GB2312
// rows, at (first - A1h) * 94 + (second - A1h), 0 where CodePointOfPair is
// 0; and for each code point below 10000h its pair where every document
// spells it the same way (PairOfCodePoint without glibc's two).
const char32_t* PairCodePoints();
const uint16_t* PlainPairsOfBmp();
// glibc's code point for the pair where it differs from the national
// standard's (U+2015 for A1AA, U+30FB for A1A4); 0 for every other pair.
char32_t GlibcCodePointOfPair(unsigned pair);

}  // namespace common

namespace common {

// A file name as messages show it: every control character (C0, DEL, and
// the C1 range written as UTF-8) as an escape (\e, \a, \b, \t, \n, \r or
// \xHH), so that a name can never move the cursor or retitle the terminal
// that shows the message.
std::string ShownName(std::string_view name);

}  // namespace common
