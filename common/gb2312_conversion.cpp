/*
 * Turns UTF-8 or GB18030 text into GB2312 bytes one character at a time, and reads and writes
 * single UTF-8 characters for other callers. Both converters append to the output as they go and
 * stop at the first character they cannot map, so what came before it stays in the output. ASCII
 * passes through unchanged; the rest goes through the pair lookups of text.h, where 0 means no
 * pair.
 */
#include "common/gb2312_conversion.h"

namespace common {

// Needs i < s.size(), as the lead byte is read unchecked.
Utf8Step NextUtf8(std::string_view s, size_t i) {
  const unsigned char c = static_cast<unsigned char>(s[i]);
  if (c < 0x80) return {1, true, c};
  int n;
  char32_t cp;
  // The range allowed for the second byte alone. A lead that could begin an overlong form, a
  // surrogate or a value above U+10FFFF narrows it: E0 80 fails because 80 is below A0, and the
  // step is invalid with length 1.
  unsigned char lo = 0x80, hi = 0xBF;
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
    cp = c & 0x1F;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    cp = c & 0x0F;
    if (c == 0xE0) lo = 0xA0;
    if (c == 0xED) hi = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    cp = c & 0x07;
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F;
  } else {
    return {1, false, 0};
  }
  for (int k = 1; k < n; ++k) {
    if (i + k >= s.size()) return {k, false, 0};
    const unsigned char d = static_cast<unsigned char>(s[i + k]);
    // The offending byte is not counted, since it may start the next character: F0 9F 41 gives
    // length 2 and leaves 41 to be read.
    if (d < lo || d > hi) return {k, false, 0};
    cp = cp << 6 | (d & 0x3F);
    // Later bytes have the full continuation range again.
    lo = 0x80;
    hi = 0xBF;
  }
  return {n, true, cp};
}

void AppendUtf8(char32_t cp, std::string* out) {
  if (cp < 0x80) {
    out->push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out->push_back(static_cast<char>(0xC0 | cp >> 6));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    // U+2014 becomes E2 80 94.
    out->push_back(static_cast<char>(0xE0 | cp >> 12));
    out->push_back(static_cast<char>(0x80 | (cp >> 6 & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | cp >> 18));
    out->push_back(static_cast<char>(0x80 | (cp >> 12 & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (cp >> 6 & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

namespace {

void AppendPair(unsigned pair, Bytes* out) {
  out->push_back(static_cast<char>(pair >> 8));
  out->push_back(static_cast<char>(pair & 0xFF));
}

Gb2312Fault FaultAt(std::string_view text, size_t at, size_t length, char32_t cp) {
  return {at, std::string(text.substr(at, length)), cp};
}

// Bytes of the GB18030 sequence at i: a pair, four bytes (lead, digit,
// lead, digit), or one byte that starts none.
size_t Gb18030Length(std::string_view s, size_t i) {
  const unsigned char c = static_cast<unsigned char>(s[i]);
  if (c < 0x81 || c == 0xFF || i + 1 >= s.size()) return 1;
  const unsigned char t = static_cast<unsigned char>(s[i + 1]);
  // A digit here means a four-byte sequence; if the text ends before its fourth byte, the lead
  // counts alone.
  if (t >= '0' && t <= '9') return i + 3 < s.size() ? 4 : 1;
  return t >= 0x40 && t != 0x7F && t != 0xFF ? 2 : 1;
}

}  // namespace

std::optional<Gb2312Fault> Utf8ToGb2312(std::string_view utf8, Bytes* out, Spellings spellings) {
  for (size_t i = 0; i < utf8.size();) {
    const Utf8Step step = NextUtf8(utf8, i);
    if (!step.valid) return FaultAt(utf8, i, step.length, 0);
    if (step.codePoint < 0x80) {
      out->push_back(static_cast<char>(step.codePoint));
    } else if (const unsigned pair = spellings == Spellings::kOwn
                                         ? PairOfCodePoint(step.codePoint)
                                         : PairOfCodePointOrAlias(step.codePoint)) {
      AppendPair(pair, out);
    } else {
      return FaultAt(utf8, i, step.length, step.codePoint);
    }
    i += step.length;
  }
  return std::nullopt;
}

std::optional<Gb2312Fault> Gb18030ToGb2312(std::string_view text, Bytes* out) {
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      out->push_back(static_cast<char>(c));
      ++i;
      continue;
    }
    const size_t n = Gb18030Length(text, i);
    // Copied without going through a code point, so the pair cannot change into another spelling.
    if (n == 2 && CodePointOfPair(c, static_cast<unsigned char>(text[i + 1]))) {
      out->append(text.substr(i, 2));
      i += 2;
      continue;
    }
    // Other sequences may still name a character that has a GB2312 pair. A single byte gives 0 and
    // ends as a fault.
    const char32_t cp = n > 1 ? CodePointOfGb18030(text.substr(i, n)) : 0;
    const unsigned pair = cp ? PairOfCodePointOrAlias(cp) : 0;
    if (!pair) return FaultAt(text, i, n, cp);
    AppendPair(pair, out);
    i += n;
  }
  return std::nullopt;
}

}  // namespace common
