// The national standard's GB18030 (a superset of GBK and GB2312): single
// bytes, pairs (lead 81h-FEh, trail 40h-7Eh or 80h-FEh) and four-byte
// sequences (lead, digit, lead, digit), by glibc's tables.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace common {

// The code point of the GB18030 character at s[i] and its length in bytes;
// length 0 when the bytes there are none (a stray byte, a cut sequence).
struct Gb18030Char {
  char32_t codePoint;
  int length;
};
Gb18030Char NextGb18030(std::string_view s, size_t i);

// Appends cp in GB18030 and returns the number of bytes (1, 2 or 4); 0 for
// a surrogate or beyond U+10FFFF, and nothing appended.
int AppendGb18030(char32_t cp, std::string* out);

}  // namespace common
