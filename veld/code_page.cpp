#include "veld/code_page.h"

#include <string>

#include "common/gb2312_conversion.h"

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

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Appends the suite's text of text with a mark for each character that
// fits no cell and each byte sequence that is no character; false when it
// put one in.
bool ToGb2312Marked(CodePage cp, std::string_view text, Bytes* out) {
  bool clean = true;
  for (;;) {
    const std::optional<common::Gb2312Fault> fault =
        cp == CodePage::kUtf8 ? common::Utf8ToText(text, out) : common::Gb18030ToText(text, out);
    if (!fault) return clean;
    *out += kReplacementMark;
    clean = false;
    size_t next = fault->offset + fault->bytes.size();
    // One mark for a broken UTF-8 sequence: its lead byte and the
    // continuation bytes after it.
    if (cp == CodePage::kUtf8 && !fault->codePoint)
      while (next < text.size() && IsContinuation(static_cast<unsigned char>(text[next]))) ++next;
    text.remove_prefix(next);
  }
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

bool ToGb2312(CodePage cp, std::string_view text, Bytes* out, bool* beyond) {
  // assign keeps out's buffer, which serves every record.
  const size_t ascii = common::AsciiPrefix(text);
  if (beyond) *beyond = false;
  if (ascii == text.size()) {
    out->assign(text);
    return true;
  }
  out->reserve(text.size());
  out->assign(text.substr(0, ascii));
  const size_t from = out->size();
  text.remove_prefix(ascii);
  // GB2312 fields are GB18030 too: their pairs stay as they are, broken
  // bytes are marked.
  const bool clean = ToGb2312Marked(cp, text, out);
  if (beyond) *beyond = common::HoldsExtraCharacters(std::string_view(*out).substr(from));
  return clean;
}

}  // namespace veld
