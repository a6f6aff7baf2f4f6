/*
 * Converts text between UTF-8, GB18030 and the suite's two-byte form, and tells the caller exactly
 * where a conversion had to stop. The UTF-8 conversions share one loop that copies ASCII runs
 * whole, decodes one character at a time and asks a supplied function for its pair, where 0 means
 * refusal. Going the other way, extra codes are looked up and written as GB18030 while other bytes
 * are copied unchanged. Output is appended, so after a fault it already holds everything converted
 * before the reported offset.
 */
#include "common/gb2312_conversion.h"

#include <cstdint>
#include <cstring>

#include "common/extra_characters.h"
#include "common/gb18030.h"

namespace common {

// Needs i < s.size(), since the first byte is read unchecked. On failure length counts the bytes
// accepted so far, at least 1, so a caller that skips it always advances.
Utf8Step NextUtf8(std::string_view s, size_t i) {
  const unsigned char c = static_cast<unsigned char>(s[i]);
  if (c < 0x80) return {1, true, c};
  int n;
  char32_t cp;
  unsigned char lo = 0x80, hi = 0xBF;
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
    cp = c & 0x1F;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    cp = c & 0x0F;
    // The lead byte narrows the range of the second byte only: E0 80 80 fails at k = 1 because 80
    // < A0, which keeps out overlong forms, and the ED limit keeps out surrogates.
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
    if (d < lo || d > hi) return {k, false, 0};
    cp = cp << 6 | (d & 0x3F);
    // From the third byte on the full continuation range applies again.
    lo = 0x80;
    hi = 0xBF;
  }
  return {n, true, cp};
}

// Does no validity check: a surrogate or a value above U+10FFFF would be encoded as ill-formed
// bytes, so the caller must exclude them.
void AppendUtf8(char32_t cp, std::string* out) {
  if (cp < 0x80) {
    out->push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out->push_back(static_cast<char>(0xC0 | cp >> 6));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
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

size_t AsciiPrefix(std::string_view s) {
  size_t i = 0;
  // Eight bytes at a time while none has its top bit set.
  for (; i + 8 <= s.size(); i += 8) {
    // memcpy allows any alignment, and the mask is the same in every byte, so byte order does not
    // matter.
    uint64_t word;
    std::memcpy(&word, s.data() + i, 8);
    // The byte loop below then finds which of these eight bytes is the first high one.
    if (word & 0x8080808080808080ull) break;
  }
  while (i < s.size() && static_cast<unsigned char>(s[i]) < 0x80) ++i;
  return i;
}

bool CopyAsciiRun(std::string_view s, size_t* i, std::string* out) {
  const size_t ascii = AsciiPrefix(s.substr(*i));
  out->append(s.data() + *i, ascii);
  *i += ascii;
  return *i < s.size();
}

namespace {

void AppendPair(unsigned pair, Bytes* out) {
  out->push_back(static_cast<char>(pair >> 8));
  out->push_back(static_cast<char>(pair & 0xFF));
}

// Copies the offending bytes, so the fault stays usable after the input is gone.
Gb2312Fault FaultAt(std::string_view text, size_t at, size_t length, char32_t cp) {
  return {at, std::string(text.substr(at, length)), cp, false};
}

unsigned Gb2312PairOf(char32_t cp, Spellings spellings) {
  return spellings == Spellings::kOwn ? PairOfCodePoint(cp) : PairOfCodePointOrAlias(cp);
}

// Converts utf8 with pairOf for every character beyond ASCII.
template <typename PairOf>
std::optional<Gb2312Fault> FromUtf8(std::string_view utf8, Bytes* out, PairOf pairOf) {
  for (size_t i = 0; CopyAsciiRun(utf8, &i, out);) {
    const Utf8Step step = NextUtf8(utf8, i);
    if (!step.valid) return FaultAt(utf8, i, step.length, 0);
    const unsigned pair = pairOf(step.codePoint);
    if (!pair) {
      Gb2312Fault fault = FaultAt(utf8, i, step.length, step.codePoint);
      // Separates a character that would fit a cell but got no pair from one that can never fit.
      fault.noFreeCode = TakesDoubleByteCell(step.codePoint);
      return fault;
    }
    AppendPair(pair, out);
    i += step.length;
  }
  return std::nullopt;
}

bool IsPairByte(unsigned char c) { return c >= 0xA1 && c <= 0xFE; }

}  // namespace

std::optional<Gb2312Fault> Utf8ToGb2312(std::string_view utf8, Bytes* out, Spellings spellings) {
  return FromUtf8(utf8, out, [spellings](char32_t cp) { return Gb2312PairOf(cp, spellings); });
}

// GB2312 is tried first, so an extra code is requested only for a character without a pair there.
unsigned PairOfCharacter(char32_t cp, Spellings spellings) {
  if (const unsigned pair = Gb2312PairOf(cp, spellings)) return pair;
  return ExtraCode(cp);
}

char32_t CharacterOfPair(unsigned char first, unsigned char second) {
  if (const char32_t cp = ExtraCharacter(first, second)) return cp;
  const char pair[2] = {static_cast<char>(first), static_cast<char>(second)};
  return NextGb18030(std::string_view(pair, 2), 0).codePoint;
}

std::optional<Gb2312Fault> Utf8ToText(std::string_view utf8, Bytes* out, Spellings spellings) {
  return FromUtf8(utf8, out, [spellings](char32_t cp) { return PairOfCharacter(cp, spellings); });
}

namespace {

// utf8 through convert, with "?" for each piece it stops at.
template <typename Convert>
Bytes WithMarks(std::string_view utf8, Convert convert) {
  // Each round drops the converted part and the faulty bytes. For "a", FFh, "b" the fault has
  // offset 1 and one byte, so two bytes go, "b" remains and the result is "a?b".
  Bytes out;
  while (const std::optional<Gb2312Fault> fault = convert(utf8, &out)) {
    out += '?';
    utf8.remove_prefix(fault->offset + fault->bytes.size());
  }
  return out;
}

}  // namespace

Bytes SuiteText(std::string_view utf8) {
  return WithMarks(utf8, [](std::string_view in, Bytes* out) { return Utf8ToText(in, out); });
}

Bytes Gb(std::string_view utf8) {
  // Messages are checked by tests; at run time keep going with a mark.
  return WithMarks(utf8, [](std::string_view in, Bytes* out) { return Utf8ToGb2312(in, out); });
}

// Bytes that need no change are only stepped over; they are copied in one piece when a character
// must be converted or the text ends.
std::optional<Gb2312Fault> Gb18030ToText(std::string_view text, Bytes* out, Spellings spellings) {
  size_t copied = 0;  // text before it is in out
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    // GB2312 pairs stay as they are; the rows of hanzi hold no free code.
    const unsigned char d = ByteAt(text, i + 1);
    // A free code may stand for an extra character in the suite's text, so such a pair in the
    // input must be decoded and mapped rather than kept. A lead at the very end gets d = 0 and
    // also goes to the decoder.
    if (IsPairByte(d) && ((c >= 0xB0 && c <= 0xF7) || (IsPairByte(c) && !IsFreeCode(c, d)))) {
      i += 2;
      continue;
    }
    out->append(text.substr(copied, i - copied));
    copied = i;
    const Gb18030Char ch = NextGb18030(text, i);
    if (ch.length == 0) return FaultAt(text, i, 1, 0);
    const unsigned pair = PairOfCharacter(ch.codePoint, spellings);
    if (!pair) {
      Gb2312Fault fault = FaultAt(text, i, ch.length, ch.codePoint);
      fault.noFreeCode = TakesDoubleByteCell(ch.codePoint);
      return fault;
    }
    AppendPair(pair, out);
    i += ch.length;
    copied = i;
  }
  out->append(text.substr(copied));
  return std::nullopt;
}

void AppendPrinted(std::string_view text, PrintedBeyond how, Bytes* out) {
  if (how == PrintedBeyond::kGb18030) {
    AppendGb18030Text(text, out);
    return;
  }
  // Only the text appended here is scanned; what out held before stays untouched.
  const size_t from = out->size();
  out->append(text);
  if (how == PrintedBeyond::kAsText) return;
  for (size_t i = from; i + 1 < out->size(); ++i) {
    const auto c = static_cast<unsigned char>((*out)[i]), d = static_cast<unsigned char>((*out)[i + 1]);
    if (!IsHighByte(c)) continue;
    // The mark is two bytes like the code it replaces, so the index and size stay right.
    if (ExtraCharacter(c, d)) out->replace(i, 2, "\xA1\xF5");  // □
    ++i;
  }
}

bool HoldsExtraCharacters(std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (!IsHighByte(c)) continue;
    if (i + 1 < text.size() && ExtraCharacter(c, static_cast<unsigned char>(text[i + 1]))) return true;
    // Steps over the second byte too, so that it is not taken for the first of another pair.
    ++i;
  }
  return false;
}

// Only converted extra codes can raise the returned form, and it never goes back down: once it is
// kGb18030, a later two-byte character leaves it alone.
GbForm AppendGb18030Text(std::string_view text, std::string* out) {
  GbForm form = GbForm::kGb2312;
  size_t copied = 0;  // text before it is in out
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    const unsigned char d = ByteAt(text, i + 1);
    // Extra codes lie outside the rows of hanzi; a pair stays a pair, its
    // second byte is never taken for a first.
    const char32_t extra = IsHighByte(c) && (c < 0xB0 || c > 0xF7) ? ExtraCharacter(c, d) : 0;
    if (!extra) {
      i += IsHighByte(c) && IsHighByte(d) ? 2 : 1;
      continue;
    }
    out->append(text.substr(copied, i - copied));
    copied = i + 2;
    const size_t at = out->size();
    const int n = AppendGb18030(extra, out);
    if (n == 4) {
      form = GbForm::kGb18030;
    } else if (n == 2 && form == GbForm::kGb2312 &&
               !(IsPairByte(static_cast<unsigned char>((*out)[at])) &&
                 IsPairByte(static_cast<unsigned char>((*out)[at + 1])))) {
      form = GbForm::kGbk;
    }
    i += 2;
  }
  if (copied < text.size()) out->append(text.substr(copied));
  return form;
}

}  // namespace common
