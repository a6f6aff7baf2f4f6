// Code pages of the character fields of a data file, and their conversion
// to GB2312 for the report.
#pragma once
#include <optional>
#include <string_view>

#include "common/text.h"

namespace veld {

using common::Bytes;

enum class CodePage {
  kGb2312,  // the suite's own: bytes are printed as stored
  kGbk,     // code page 936; GB18030 files are read with it too
  kUtf8,
};

// The code page a .cpg file names ("UTF-8", "936", "CP936", "GBK",
// "GB2312", "GB18030", "ANSI 936", ...); nullopt for any other.
std::optional<CodePage> CodePageNamed(std::string_view cpgContent);

// The code page of a language-driver byte (header offset 29) when it is one
// of ours; nullopt for 0 and every other driver.
std::optional<CodePage> CodePageOfDriver(unsigned char driver);

std::string_view CodePageName(CodePage cp);

// What stands in a report for a character that fits no double-byte cell or
// a byte sequence that is no character of the code page, and, on a printer
// device, for a character beyond GB2312.
inline constexpr std::string_view kReplacementMark = "\xA1\xF5";  // □

// The text in the suite's form: a character beyond GB2312 takes its extra
// code (*beyond is set then), one that fits no double-byte cell and every
// byte sequence that is no character (a lead byte without its second byte
// too) becomes the replacement mark. Returns whether no mark was put in.
bool ToGb2312(CodePage cp, std::string_view text, Bytes* out, bool* beyond = nullptr);

}  // namespace veld
