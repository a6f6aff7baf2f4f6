// CSV as RFC 4180 has it: fields parted by commas, records by line ends
// (CR LF, a lone LF or CR too), a field in double quotes may hold commas,
// quotes (doubled) and line breaks.
#pragma once
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace common {

using CsvRows = std::vector<std::vector<std::string>>;

// A CSV that breaks the rules; what() says where.
struct CsvError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Records of the text, in the bytes of its own encoding (the syntax is
// ASCII, so UTF-8 and GB2312 read alike). Line breaks inside a value
// become '\n'. Empty lines between records are passed over. Throws
// CsvError for a quote inside an unquoted field, text after a closing
// quote, or a quoted field that is never closed.
CsvRows ParseCsv(std::string_view text);

// One record per line, CR LF after each; a field holding a comma, a quote
// or a line break is quoted (quotes doubled, '\n' written as CR LF).
std::string WriteCsv(const CsvRows& rows);

}  // namespace common
