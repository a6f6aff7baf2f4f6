#include "veld/code_page.h"

#include <iconv.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace veld {

namespace {

// Spelling of a code-page name without case, blanks, "-" and "_", and
// without the prefixes the writers put before a number.
std::string Normalised(std::string_view name) {
  if (name.substr(0, 3) == "\xEF\xBB\xBF") name.remove_prefix(3);
  name = name.substr(0, name.find_first_of("\r\n"));
  std::string n;
  for (char c : name) {
    if (c == ' ' || c == '-' || c == '_' || c == '\t') continue;
    n += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
  }
  for (std::string_view prefix : {"ANSI", "WINDOWS", "CP", "MS", "X"}) {
    if (n.rfind(prefix, 0) == 0 && n.size() > prefix.size()) {
      n.erase(0, prefix.size());
      break;
    }
  }
  return n;
}

// One converter of one character from a code page to UTF-32, kept open:
// a report converts millions of values.
class CharDecoder {
 public:
  explicit CharDecoder(const char* from) : cd_(iconv_open("UTF-32LE", from)) {
    if (cd_ == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error(std::string("no conversion from ") + from);
  }
  ~CharDecoder() { iconv_close(cd_); }
  CharDecoder(const CharDecoder&) = delete;
  CharDecoder& operator=(const CharDecoder&) = delete;

  // The code point of the bytes, 0 when they are not one character.
  char32_t Decode(std::string_view bytes) {
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = bytes.size();
    unsigned char buf[8];
    char* out = reinterpret_cast<char*>(buf);
    size_t outLeft = sizeof buf;
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd_, &in, &inLeft, &out, &outLeft) == static_cast<size_t>(-1) || inLeft != 0 ||
        outLeft != 4)
      return 0;
    return buf[0] | buf[1] << 8 | buf[2] << 16 | static_cast<char32_t>(buf[3]) << 24;
  }

 private:
  iconv_t cd_;
};

// GB2312 codes by code point, 0 for the characters GB2312 lacks.
class Gb2312Table {
 public:
  Gb2312Table() : byCodePoint_(0x10000, 0), assigned_(0x10000, false) {
    CharDecoder gb("GB2312"), gbk("GB18030");
    for (int lead = 0xA1; lead <= 0xF7; ++lead) {
      for (int trail = 0xA1; trail <= 0xFE; ++trail) {
        char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
        char32_t cp = gb.Decode(std::string_view(pair, 2));
        if (cp == 0 || cp >= 0x10000) continue;
        uint16_t code = static_cast<uint16_t>(lead << 8 | trail);
        byCodePoint_[cp] = code;
        assigned_[code] = true;
        // GBK gives a few of these codes other code points (A1A4 is U+00B7
        // there, U+30FB in GB2312); text from GBK tools uses those.
        char32_t alias = gbk.Decode(std::string_view(pair, 2));
        if (alias != 0 && alias < 0x10000 && byCodePoint_[alias] == 0) byCodePoint_[alias] = code;
      }
    }
  }
  uint16_t CodeOf(char32_t cp) const { return cp < 0x10000 ? byCodePoint_[cp] : 0; }
  bool IsGb2312(unsigned char lead, unsigned char trail) const { return assigned_[lead << 8 | trail]; }

 private:
  std::vector<uint16_t> byCodePoint_;
  std::vector<bool> assigned_;
};

const Gb2312Table& Table() {
  static const Gb2312Table table;
  return table;
}

void PutCode(uint16_t code, Bytes* out) {
  *out += static_cast<char>(code >> 8);
  *out += static_cast<char>(code & 0xFF);
}

// Appends the GB2312 form of the code point; false when there is none.
bool PutCodePoint(char32_t cp, Bytes* out) {
  if (cp < 0x80) {
    *out += static_cast<char>(cp);
    return true;
  }
  uint16_t code = Table().CodeOf(cp);
  if (code == 0) {
    *out += kReplacementMark;
    return false;
  }
  PutCode(code, out);
  return true;
}

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Length of the well-formed UTF-8 sequence at the start of s (0 when it is
// not one) and its code point.
int Utf8Sequence(std::string_view s, char32_t* cp) {
  auto b = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
  unsigned char c = b(0);
  int n;
  char32_t v, min;
  if (c >= 0xC2 && c <= 0xDF) n = 2, v = c & 0x1F, min = 0x80;
  else if (c >= 0xE0 && c <= 0xEF) n = 3, v = c & 0x0F, min = 0x800;
  else if (c >= 0xF0 && c <= 0xF4) n = 4, v = c & 0x07, min = 0x10000;
  else return 0;
  if (s.size() < static_cast<size_t>(n)) return 0;
  for (int i = 1; i < n; ++i) {
    if (!IsContinuation(b(i))) return 0;
    v = v << 6 | (b(i) & 0x3F);
  }
  if (v < min || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) return 0;
  *cp = v;
  return n;
}

bool FromUtf8(std::string_view s, Bytes* out) {
  bool clean = true;
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      *out += static_cast<char>(c);
      ++i;
      continue;
    }
    char32_t cp = 0;
    int n = Utf8Sequence(s.substr(i), &cp);
    if (n == 0) {
      // One mark for the broken sequence: its lead byte and continuations.
      *out += kReplacementMark;
      clean = false;
      ++i;
      while (i < s.size() && IsContinuation(static_cast<unsigned char>(s[i]))) ++i;
      continue;
    }
    clean &= PutCodePoint(cp, out);
    i += n;
  }
  return clean;
}

bool IsDigit(unsigned char c) { return c >= 0x30 && c <= 0x39; }

bool FromGbk(std::string_view s, Bytes* out) {
  static CharDecoder gb18030("GB18030");
  const Gb2312Table& table = Table();
  bool clean = true;
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      *out += static_cast<char>(c);
      ++i;
      continue;
    }
    size_t n = 1;
    if (c >= 0x81 && c <= 0xFE && i + 1 < s.size()) {
      unsigned char t = static_cast<unsigned char>(s[i + 1]);
      if (IsDigit(t)) n = i + 3 < s.size() ? 4 : 1;  // four-byte GB18030 sequence
      else if (t >= 0x40 && t != 0x7F && t != 0xFF) n = 2;
      if (n == 2 && table.IsGb2312(c, t)) {
        out->append(s.substr(i, 2));  // GBK keeps every GB2312 code
        i += 2;
        continue;
      }
    }
    char32_t cp = n > 1 ? gb18030.Decode(s.substr(i, n)) : 0;
    if (cp == 0) {
      *out += kReplacementMark;
      clean = false;
    } else {
      clean &= PutCodePoint(cp, out);
    }
    i += n;
  }
  return clean;
}

}  // namespace

std::optional<CodePage> CodePageNamed(std::string_view cpgContent) {
  std::string n = Normalised(cpgContent);
  if (n == "UTF8" || n == "65001") return CodePage::kUtf8;
  if (n == "936" || n == "GBK" || n == "GB18030" || n == "54936") return CodePage::kGbk;
  if (n == "GB2312" || n == "GB231280" || n == "EUCCN" || n == "20936" || n == "CSGB2312")
    return CodePage::kGb2312;
  return std::nullopt;
}

std::optional<CodePage> CodePageOfDriver(unsigned char driver) {
  // 4Dh is dBASE's "Chinese GBK (PRC)", 7Ah the same in FoxPro's list. No
  // driver code stands for UTF-8.
  if (driver == 0x4D || driver == 0x7A) return CodePage::kGbk;
  return std::nullopt;
}

std::string_view CodePageName(CodePage cp) {
  switch (cp) {
    case CodePage::kGb2312: return "GB2312";
    case CodePage::kGbk: return "GBK";
    case CodePage::kUtf8: return "UTF-8";
  }
  return "";
}

bool ToGb2312(CodePage cp, std::string_view text, Bytes* out) {
  out->clear();
  size_t ascii = 0;
  while (ascii < text.size() && static_cast<unsigned char>(text[ascii]) < 0x80) ++ascii;
  if (cp == CodePage::kGb2312 || ascii == text.size()) {
    out->assign(text);
    return true;
  }
  out->reserve(text.size());
  out->assign(text.substr(0, ascii));
  text.remove_prefix(ascii);
  return cp == CodePage::kUtf8 ? FromUtf8(text, out) : FromGbk(text, out);
}

}  // namespace veld
