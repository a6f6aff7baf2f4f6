#include "moxitab/data_text.h"

#include <cstdio>
#include <optional>

#include "common/gb2312_conversion.h"
#include "common/rulings.h"
#include "common/text.h"

namespace moxitab {

namespace {

std::string Where(size_t row, size_t col) {
  return "row " + std::to_string(row + 1) + ", column " + std::to_string(col + 1);
}

// A UTF-8 value in GB2312; throws for the first character GB2312 lacks or
// the first bytes that are no UTF-8.
std::string ValueInGb2312(const std::string& value, size_t row, size_t col) {
  std::string gb;
  const std::optional<common::Gb2312Fault> fault = common::Utf8ToGb2312(value, &gb);
  if (!fault) return gb;
  char hex[32];
  std::string what;
  if (fault->codePoint) {
    std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(fault->codePoint));
    what = "\"" + fault->bytes + "\" (" + hex + "), which GB2312 lacks";
  } else {
    std::snprintf(hex, sizeof hex, "0x%02X", static_cast<unsigned char>(fault->bytes[0]));
    what = std::string("the byte ") + hex + ", which is no UTF-8";
  }
  throw RunFailure{Where(row, col) + ": " + what};
}

// The first byte of a GB2312 value that is not part of a whole character.
std::string FirstBrokenCharacter(const std::string& value) {
  for (size_t i = 0; i < value.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(value[i]);
    if (c < 0x80) continue;
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%02X", c);
    if (c < 0xA1 || c == 0xFF) return std::string("the byte ") + hex + ", which is no GB2312";
    if (i + 1 >= value.size() || static_cast<unsigned char>(value[i + 1]) < 0xA1 ||
        static_cast<unsigned char>(value[i + 1]) == 0xFF)
      return std::string("the byte ") + hex + " without the second half of its character";
    ++i;
  }
  return "";
}

// check: what is wrong with a value, empty when nothing is.
template <typename Check>
void FailAtFirst(const CsvRows& rows, Check check) {
  for (size_t r = 0; r < rows.size(); ++r)
    for (size_t c = 0; c < rows[r].size(); ++c) {
      std::string what = check(rows[r][c]);
      if (!what.empty()) throw RunFailure{Where(r, c) + ": " + what};
    }
}

}  // namespace

CsvRows ReadCsvAsGb2312(std::string text, Encoding encoding) {
  CsvRows rows;
  if (encoding == Encoding::kUtf8) {
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);  // as spreadsheets save it
    // Separators and quotes are ASCII in both encodings: parsed first, the
    // fault is named with its row and column.
    rows = ParseCsv(text);
    for (size_t r = 0; r < rows.size(); ++r)
      for (size_t c = 0; c < rows[r].size(); ++c) rows[r][c] = ValueInGb2312(rows[r][c], r, c);
  } else {
    rows = ParseCsv(text);
    FailAtFirst(rows, FirstBrokenCharacter);
  }
  return rows;
}

void RefuseRulingsInValues(const CsvRows& rows, const std::string& lineType, int type) {
  FailAtFirst(rows, [&](const std::string& value) {
    const std::vector<common::Ruling> found = common::RulingsOf(value, lineType);
    if (found.empty()) return std::string();
    return "\"" + common::Utf8(value.substr(found[0].pos - 1, 2)) + "\" is a ruling of line type " +
           std::to_string(type) + "; choose another --line-type";
  });
}

std::string ToDataSide(const std::string& gb, Encoding encoding) {
  return encoding == Encoding::kUtf8 ? common::Utf8(gb) : gb;
}

}  // namespace moxitab
