// UTF-8 and GBK/GB18030 text to GB2312 by the one mapping of text.h
// (PairOfCodePoint), up to the first character that has no GB2312 form.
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

// What a conversion to GB2312 stopped at.
struct Gb2312Fault {
  size_t offset = 0;       // of bytes, in the input
  std::string bytes;       // the character, or the bytes that are none
  char32_t codePoint = 0;  // the character GB2312 lacks; 0: bytes are no character
};

enum class Spellings {
  kOwn,        // one code point per pair: converted back, the text is the same
  kAlsoGlibc,  // also glibc's U+2015 for A1AA and U+30FB for A1A4
};

// Appends the GB2312 of utf8 to out up to the first fault, and returns it.
std::optional<Gb2312Fault> Utf8ToGb2312(std::string_view utf8, Bytes* out,
                                        Spellings spellings = Spellings::kAlsoGlibc);

// The same for GBK or GB18030 text; its GB2312 pairs stay as they are.
std::optional<Gb2312Fault> Gb18030ToGb2312(std::string_view text, Bytes* out);

}  // namespace common
