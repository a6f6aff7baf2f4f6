// Text from UTF-8 and GBK/GB18030 into the suite's own form and back.
//
// The suite's text is GB2312 in form: single bytes, and pairs whose two
// bytes are both high (A1h-FEh). A GB2312 character is its GB2312 pair; a
// character beyond GB2312 that fits a double-byte cell is its code in the
// table of extra characters (extra_characters.h).
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "common/text.h"

namespace common {

// One step through UTF-8: a well-formed character (Unicode's table of
// well-formed byte sequences: no overlong forms, no surrogates, nothing
// above U+10FFFF), or the ill-formed bytes to skip (the longest start of a
// well-formed sequence, at least one byte).
struct Utf8Step {
  int length;
  bool valid;
  char32_t codePoint;
};
Utf8Step NextUtf8(std::string_view s, size_t i);

void AppendUtf8(char32_t cp, std::string* out);

// The length of the leading part of s that is ASCII.
size_t AsciiPrefix(std::string_view s);
// Appends the ASCII run at s[*i] to out and moves *i past it; false when s
// ends there.
bool CopyAsciiRun(std::string_view s, size_t* i, std::string* out);
// The byte at s[i] as a number, 0 beyond the end.
inline unsigned char ByteAt(std::string_view s, size_t i) {
  return i < s.size() ? static_cast<unsigned char>(s[i]) : 0;
}

// What a conversion stopped at.
struct Gb2312Fault {
  size_t offset = 0;        // of bytes, in the input
  std::string bytes;        // the character, or the bytes that are none
  char32_t codePoint = 0;   // the character refused; 0: bytes are no character
  bool noFreeCode = false;  // refused because every free code is taken
};

enum class Spellings {
  kOwn,        // one code point per pair: converted back, the text is the same
  kAlsoGlibc,  // also glibc's U+2015 for A1AA and U+30FB for A1A4
};

// GB2312 only (messages, names): appends the GB2312 of utf8 to out up to
// the first character GB2312 lacks, and returns where it stopped.
std::optional<Gb2312Fault> Utf8ToGb2312(std::string_view utf8, Bytes* out,
                                        Spellings spellings = Spellings::kAlsoGlibc);

// The suite's text of one character: its GB2312 pair, else its extra code;
// 0 for a character that fits no double-byte cell or when no code is left.
unsigned PairOfCharacter(char32_t cp, Spellings spellings);

// The character a pair of the suite's text stands for: an extra code's
// character, else the pair read as GB18030; 0 when it is neither.
char32_t CharacterOfPair(unsigned char first, unsigned char second);

// UTF-8 into the suite's text, up to the first character that fits no
// double-byte cell (or finds no free code) or the first ill-formed bytes.
std::optional<Gb2312Fault> Utf8ToText(std::string_view utf8, Bytes* out,
                                      Spellings spellings = Spellings::kAlsoGlibc);

// UTF-8 in the suite's text as typed keys give it: "?" for what fits no
// double-byte cell or is no UTF-8.
Bytes SuiteText(std::string_view utf8);

// GBK or GB18030 into the suite's text; its GB2312 pairs stay as they are.
std::optional<Gb2312Fault> Gb18030ToText(std::string_view text, Bytes* out,
                                         Spellings spellings = Spellings::kAlsoGlibc);

// How characters beyond GB2312 go to print: as they are (a PDF draws every
// character), as a mark each (a printer device has GB2312 only), or as
// their GB18030 bytes (a file).
enum class PrintedBeyond { kAsText, kMark, kGb18030 };
// Appends text to out as print takes it; the mark is □.
void AppendPrinted(std::string_view text, PrintedBeyond how, Bytes* out);

// Whether the suite's text holds a character beyond GB2312 (an extra code).
bool HoldsExtraCharacters(std::string_view text);

// The narrowest of the GB family that holds a text in GB18030.
enum class GbForm { kGb2312, kGbk, kGb18030 };

// The suite's text in GB18030: extra codes become their characters' bytes,
// everything else stays as it is. Returns the form the bytes needed.
GbForm AppendGb18030Text(std::string_view text, std::string* out);

}  // namespace common
