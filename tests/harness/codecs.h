// The reference encoders that tests compare the suite's bytes with:
// Python's codecs and iconv, run as programs.
#pragma once
#include <string>

namespace testing_support {

// UTF-8 text in Python's codec ("gbk", "gb18030", "utf-8-sig", ...).
std::string PythonEncoded(const std::string& utf8, const std::string& codec);
// Bytes in Python's codec as UTF-8 text.
std::string PythonDecoded(const std::string& bytes, const std::string& codec);
// Bytes through iconv -f from -t to.
std::string Iconv(const std::string& bytes, const std::string& from, const std::string& to);

}  // namespace testing_support
