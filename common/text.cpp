/*
 * Cuts, pads and searches GB2312 byte strings, maps byte pairs to Unicode code points and back,
 * turns such text into UTF-8, and escapes control characters in names for display. The pair
 * lookups share one table, built on first use by running the candidate pairs through two iconv
 * conversions and only read afterwards. Positions in Mid and InStr count bytes from 1, and 0
 * stands for "none" both as a position and as a pair or code point.
 */
#include "common/text.h"

#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <stdexcept>
#include <unordered_map>
#include <vector>

#include "common/gb18030.h"
#include "common/gb2312_conversion.h"
#include "common/linetypes.h"

namespace common {

Bytes UpcaseAscii(std::string_view text) {
  Bytes out(text);
  for (size_t i = 0; i < out.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(out[i]);
    if (IsHighByte(c)) {
      ++i;  // the byte after a high byte stays as it is
    } else if (c >= 'a' && c <= 'z') {
      out[i] = static_cast<char>(c - 32);
    }
  }
  return out;
}

Bytes TrimRight(std::string_view text) {
  size_t n = text.size();
  while (n > 0 && text[n - 1] == ' ') --n;
  return Bytes(text.substr(0, n));
}

Bytes TrimLeft(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  return Bytes(text.substr(i));
}

Bytes CutPairSafe(std::string_view text, int n) {
  if (n <= 0) return Bytes();
  if (n >= static_cast<int>(text.size())) return Bytes(text);
  // n counts bytes from 1 here, so this looks at the last byte that would be kept: two pairs cut
  // to 3 bytes give 2.
  if (IsFirstByte(text, n)) --n;
  return Bytes(text.substr(0, n));
}

Bytes PadPairSafe(std::string_view text, int n) {
  Bytes out = CutPairSafe(text, n);
  // Also fills the byte a split pair leaves: two pairs padded to 3 become one pair and a blank.
  // For n of 0 or less the result is empty.
  if (static_cast<int>(out.size()) < n) out.append(n - out.size(), ' ');
  return out;
}

Bytes Mid(std::string_view text, int start, int length) {
  // Moving the start does not shorten the length: Mid("ABCDE", -1, 3) is "ABC".
  if (start < 1) start = 1;
  if (length <= 0 || start > static_cast<int>(text.size())) return Bytes();
  return Bytes(text.substr(start - 1, length));
}

int InStr(std::string_view text, std::string_view needle, int start) {
  if (start < 1) start = 1;
  // One past the end is still allowed, so an empty needle at start 4 of "ABC" is found at 4.
  if (start > static_cast<int>(text.size()) + 1) return 0;
  size_t at = text.find(needle, start - 1);
  return at == std::string_view::npos ? 0 : static_cast<int>(at) + 1;
}

namespace {

// One open iconv conversion; bad input sequences are replaced (when
// replacement is given) or make the conversion fail.
class Conversion {
 public:
  Conversion(const char* to, const char* from) : cd_(iconv_open(to, from)) {
    // A throw here means the destructor doesn't run, so iconv_close never gets the invalid
    // descriptor.
    if (cd_ == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv_open failed");
  }
  ~Conversion() { iconv_close(cd_); }
  Conversion(const Conversion&) = delete;
  Conversion& operator=(const Conversion&) = delete;

  bool Run(std::string_view in, std::string* out, std::string_view replacement, bool strict) {
    // Back to the initial state, so that a call that stopped midway leaves nothing behind for the
    // next one on the same descriptor.
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    out->clear();
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    char buf[256];
    bool ok = true;
    while (srcLeft > 0) {
      char* dst = buf;
      size_t dstLeft = sizeof buf;
      size_t r = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
      out->append(buf, dst - buf);
      if (r == static_cast<size_t>(-1)) {
        // Only buf was full: what it held is already appended and src has moved on, so the next
        // round continues from there.
        if (errno == E2BIG) continue;
        ok = false;
        if (strict) break;
        out->append(replacement);
        // Skip one byte of an undecodable sequence and go on.
        ++src;
        --srcLeft;
      }
    }
    return ok;
  }

 private:
  iconv_t cd_;
};

constexpr int kRowCells = 94;  // cells A1h-FEh of a row, rows A1h-FEh

// Code point of every pair in the GB2312 rows (0 where there is none) and
// the pair of every such code point.
struct PairTable {
  std::vector<char32_t> codePoint = std::vector<char32_t>(kRowCells * kRowCells, 0);
  std::vector<uint16_t> bmpPair = std::vector<uint16_t>(0x10000, 0);  // all of them are in the BMP
  std::vector<uint16_t> plainPair;  // bmpPair without the pairs glibc spells otherwise
  std::unordered_map<char32_t, unsigned> alias;  // glibc's other code points
  std::vector<std::pair<unsigned, char32_t>> glibc;  // and the other way round (two)
};

char32_t CodePointOf(const std::string& utf32be) {
  char32_t cp = 0;
  for (unsigned char c : utf32be) cp = cp << 8 | c;
  return cp;
}

// The static is initialised once, even with several threads; if iconv_open throws, the next call
// tries again.
const PairTable& Pairs() {
  static const PairTable table = [] {
    PairTable t;
    Conversion assigned("UTF-32BE", "GB2312"), standard("UTF-32BE", "GB18030");
    static const Bytes typeTwo = LoadLineType(2);
    std::string glibc, out;
    for (int a = 0xA1; a <= 0xFE; ++a) {
      for (int b = 0xA1; b <= 0xFE; ++b) {
        const char p[2] = {static_cast<char>(a), static_cast<char>(b)};
        const std::string_view code(p, 2);
        const bool own = typeTwo.find(code) != Bytes::npos && typeTwo.find(code) % 2 == 0;
        const bool inGlibc = assigned.Run(code, &glibc, "", true) && glibc.size() == 4;
        if (!own && !inGlibc) continue;
        if (!standard.Run(code, &out, "", true) || out.size() != 4) continue;
        const char32_t cp = CodePointOf(out);
        // bmpPair has 10000h entries, so a larger code point must not index it.
        if (cp > 0xFFFF) continue;
        const unsigned pair = static_cast<unsigned>(a << 8 | b);
        t.codePoint[(a - 0xA1) * kRowCells + (b - 0xA1)] = cp;
        t.bmpPair[cp] = static_cast<uint16_t>(pair);
        // For A1AA cp is 2014h and glibc says 2015h: alias then leads from 2015h to A1AA, and the
        // glibc list from A1AA to 2015h.
        if (inGlibc && CodePointOf(glibc) != cp) {
          t.alias.emplace(CodePointOf(glibc), pair);
          t.glibc.emplace_back(pair, CodePointOf(glibc));
        }
      }
    }
    t.plainPair = t.bmpPair;
    for (const auto& respelled : t.glibc) {
      const unsigned pair = respelled.first;
      // A1AA is at index 0 * 94 + 9, which holds 2014h, so plainPair[2014h] becomes 0 while
      // bmpPair keeps the pair.
      t.plainPair[t.codePoint[((pair >> 8) - 0xA1) * kRowCells + ((pair & 0xFF) - 0xA1)]] = 0;
    }
    return t;
  }();
  return table;
}

}  // namespace

char32_t CodePointOfPair(unsigned char first, unsigned char second) {
  // Outside A1h-FEh the index would miss the table or hit another pair's cell.
  if (first < 0xA1 || first > 0xFE || second < 0xA1 || second > 0xFE) return 0;
  return Pairs().codePoint[(first - 0xA1) * kRowCells + (second - 0xA1)];
}

unsigned PairOfCodePoint(char32_t cp) { return cp <= 0xFFFF ? Pairs().bmpPair[cp] : 0; }

const char32_t* PairCodePoints() { return Pairs().codePoint.data(); }

const uint16_t* PlainPairsOfBmp() { return Pairs().plainPair.data(); }

unsigned PairOfCodePointOrAlias(char32_t cp) {
  // The standard's mapping wins; 0 can mean "none" because the smallest pair is A1A1h.
  if (const unsigned pair = PairOfCodePoint(cp)) return pair;
  const auto& alias = Pairs().alias;
  auto it = alias.find(cp);
  return it == alias.end() ? 0 : it->second;
}

char32_t GlibcCodePointOfPair(unsigned pair) {
  for (const auto& [respelled, cp] : Pairs().glibc)
    if (respelled == pair) return cp;
  return 0;
}

bool FitsGb2312(std::string_view utf8) {
  Bytes out;
  // Only the result counts; the converted text is dropped.
  return !Utf8ToGb2312(utf8, &out);
}

std::string Utf8(std::string_view gb) {
  std::string out;
  // A pair of 2 bytes usually becomes 3 in UTF-8; this is an estimate, and the string grows if
  // needed.
  out.reserve(gb.size() * 3 / 2);
  for (size_t i = 0; CopyAsciiRun(gb, &i, &out);) {
    const unsigned char c = ByteAt(gb, i), d = ByteAt(gb, i + 1);
    char32_t cp = 0;
    int length = 1;
    // Two high bytes are consumed together even when they have no character, giving one U+FFFD.
    // Otherwise, if NextGb18030 finds nothing, length stays 1, so a stray byte gives its own
    // U+FFFD and the loop still advances.
    if (IsHighByte(c) && IsHighByte(d)) {
      cp = CharacterOfPair(c, d);
      length = 2;
    } else if (const Gb18030Char ch = NextGb18030(gb, i); ch.length > 0) {
      cp = ch.codePoint;  // GBK bytes of a document read as bytes
      length = ch.length;
    }
    AppendUtf8(cp ? cp : 0xFFFD, &out);
    i += length;
  }
  return out;
}

}  // namespace common

namespace common {

std::string ShownName(std::string_view name) {
  static constexpr char kHex[] = "0123456789abcdef";
  auto hex = [](std::string& out, unsigned char c) {
    out += "\\x";
    out += kHex[c >> 4];
    out += kHex[c & 15];
  };
  std::string out;
  out.reserve(name.size());
  for (size_t i = 0; i < name.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    // Must come before the test below, which would let both bytes through: C2 9B becomes \xc2\x9b.
    // Other bytes from 80h up are copied, so the rest of a UTF-8 name stays readable.
    if (c == 0xC2 && i + 1 < name.size() && static_cast<unsigned char>(name[i + 1]) >= 0x80 &&
        static_cast<unsigned char>(name[i + 1]) <= 0x9F) {
      hex(out, c);
      hex(out, static_cast<unsigned char>(name[++i]));
      continue;
    }
    if (c >= 0x20 && c != 0x7F) {
      out += static_cast<char>(c);
      continue;
    }
    // Only 00h-1Fh and 7Fh get here; those without a short form go out in hex, as 7Fh does as
    // \x7f.
    switch (c) {
      case 0x1B: out += "\\e"; break;
      case '\a': out += "\\a"; break;
      case '\b': out += "\\b"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default: hex(out, c);
    }
  }
  return out;
}

}  // namespace common
