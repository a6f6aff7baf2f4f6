#include "common/text.h"

#include <iconv.h>

#include <cerrno>
#include <stdexcept>

namespace common {

int HighByteRun(std::string_view text, int pos) {
  int run = 0;
  for (int i = pos; i >= 1 && i <= static_cast<int>(text.size()); --i) {
    if (!IsHighByte(static_cast<unsigned char>(text[i - 1]))) break;
    ++run;
  }
  return run;
}

bool IsSecondByte(std::string_view text, int pos) {
  int run = HighByteRun(text, pos);
  return run > 0 && run % 2 == 0;
}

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
  // Byte n is a first byte when the high-byte run ending there is odd.
  if (HighByteRun(text, n) % 2 == 1) --n;
  return Bytes(text.substr(0, n));
}

Bytes PadPairSafe(std::string_view text, int n) {
  Bytes out = CutPairSafe(text, n);
  if (static_cast<int>(out.size()) < n) out.append(n - out.size(), ' ');
  return out;
}

Bytes Mid(std::string_view text, int start, int length) {
  if (start < 1) start = 1;
  if (length <= 0 || start > static_cast<int>(text.size())) return Bytes();
  return Bytes(text.substr(start - 1, length));
}

int InStr(std::string_view text, std::string_view needle, int start) {
  if (start < 1) start = 1;
  if (start > static_cast<int>(text.size()) + 1) return 0;
  size_t at = text.find(needle, start - 1);
  return at == std::string_view::npos ? 0 : static_cast<int>(at) + 1;
}

namespace {

// Converts with iconv; bad input sequences are replaced (when replacement
// is given) or make the conversion fail.
bool Convert(const char* to, const char* from, std::string_view in,
             std::string* out, std::string_view replacement, bool strict) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv_open failed");
  out->clear();
  char* src = const_cast<char*>(in.data());
  size_t srcLeft = in.size();
  char buf[256];
  bool ok = true;
  while (srcLeft > 0) {
    char* dst = buf;
    size_t dstLeft = sizeof buf;
    size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    out->append(buf, dst - buf);
    if (r == static_cast<size_t>(-1)) {
      if (errno == E2BIG) continue;
      ok = false;
      if (strict) break;
      out->append(replacement);
      // Skip one byte of an undecodable sequence and go on.
      ++src;
      --srcLeft;
    }
  }
  iconv_close(cd);
  return ok;
}

}  // namespace

Bytes Gb(std::string_view utf8) {
  std::string out;
  if (!Convert("GB2312", "UTF-8", utf8, &out, "?", false)) {
    // Messages are checked by tests; at run time keep going with a mark.
  }
  return out;
}

std::string Utf8(std::string_view gb) {
  std::string out;
  Convert("UTF-8", "GB18030", gb, &out, "\xEF\xBF\xBD", false);
  return out;
}

bool FitsGb2312(std::string_view utf8) {
  std::string out;
  return Convert("GB2312", "UTF-8", utf8, &out, "", true);
}

}  // namespace common
