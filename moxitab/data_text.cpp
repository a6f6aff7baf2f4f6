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

// Why a value cannot become the suite's text.
std::string Refusal(const common::Gb2312Fault& fault, Encoding encoding) {
  char hex[32];
  if (fault.codePoint) {
    std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(fault.codePoint));
    const std::string shown = "\"" + fault.bytes + "\" (" + hex + ")";
    return fault.noFreeCode ? "no free code is left for " + shown
                            : shown + ", which fits no double-byte character";
  }
  const unsigned char byte = static_cast<unsigned char>(fault.bytes[0]);
  std::snprintf(hex, sizeof hex, "0x%02X", byte);
  if (encoding == Encoding::kUtf8) return std::string("the byte ") + hex + ", which is no UTF-8";
  if (byte >= 0x81 && byte <= 0xFE)
    return std::string("the byte ") + hex + " without the second half of its character";
  return std::string("the byte ") + hex + ", which is no GB18030 character";
}

// The value in the suite's text, in place; what is wrong with it, empty
// when nothing is.
std::string Convert(std::string& value, Encoding encoding) {
  std::string text;
  const std::optional<common::Gb2312Fault> fault = encoding == Encoding::kUtf8
                                                       ? common::Utf8ToText(value, &text)
                                                       : common::Gb18030ToText(value, &text);
  if (fault) return Refusal(*fault, encoding);
  value = std::move(text);
  return "";
}

// check: what is wrong with a value, empty when nothing is. Every value
// that fails is named in one message.
template <typename Rows, typename Check>
void FailAtAny(Rows& rows, Check check) {
  std::string failures;
  for (size_t r = 0; r < rows.size(); ++r)
    for (size_t c = 0; c < rows[r].size(); ++c) {
      std::string what = check(rows[r][c]);
      if (!what.empty()) failures += (failures.empty() ? "" : "; ") + Where(r, c) + ": " + what;
    }
  if (!failures.empty()) throw RunFailure{failures};
}

}  // namespace

CsvRows ReadCsvAsGb2312(std::string text, Encoding encoding) {
  if (encoding == Encoding::kUtf8 && text.rfind("\xEF\xBB\xBF", 0) == 0)
    text.erase(0, 3);  // as spreadsheets save it
  // Separators and quotes are ASCII in both encodings (GBK's second bytes
  // are never among them): parsed first, each fault is named with its row
  // and column.
  CsvRows rows = ParseCsv(text);
  FailAtAny(rows, [encoding](std::string& value) { return Convert(value, encoding); });
  return rows;
}

void RefuseRulingsInValues(const CsvRows& rows, const std::string& lineType, int type) {
  FailAtAny(rows, [&](const std::string& value) {
    const std::vector<common::Ruling> found = common::RulingsOf(value, lineType);
    if (found.empty()) return std::string();
    return "\"" + common::Utf8(value.substr(found[0].pos - 1, 2)) + "\" is a ruling of line type " +
           std::to_string(type) + "; choose another --line-type";
  });
}

std::string ToDataSide(const std::string& gb, Encoding encoding) {
  if (encoding == Encoding::kUtf8) return common::Utf8(gb);
  std::string out;
  common::AppendGb18030Text(gb, &out);
  return out;
}

}  // namespace moxitab
