#include "moxitab/data_text.h"

#include <cstdio>

#include "common/text.h"

namespace moxitab {

namespace {

std::string Where(size_t row, size_t col) {
  return "row " + std::to_string(row + 1) + ", column " + std::to_string(col + 1);
}

// Length of the UTF-8 sequence that starts with c; 0 when c cannot start one.
int SequenceLength(unsigned char c) {
  if (c < 0x80) return 1;
  if (c >= 0xC2 && c <= 0xDF) return 2;
  if (c >= 0xE0 && c <= 0xEF) return 3;
  if (c >= 0xF0 && c <= 0xF4) return 4;
  return 0;
}

unsigned CodePoint(const std::string& ch) {
  const unsigned char c = static_cast<unsigned char>(ch[0]);
  unsigned cp = ch.size() == 1 ? c : ch.size() == 2 ? c & 0x1F : ch.size() == 3 ? c & 0x0F : c & 0x07;
  for (size_t i = 1; i < ch.size(); ++i) cp = (cp << 6) | (static_cast<unsigned char>(ch[i]) & 0x3F);
  return cp;
}

// The first character of a UTF-8 value that has no GB2312 form, described.
std::string FirstMissingCharacter(const std::string& value) {
  for (size_t i = 0; i < value.size();) {
    const int n = SequenceLength(static_cast<unsigned char>(value[i]));
    char hex[32];
    if (n == 0 || i + n > value.size()) {
      std::snprintf(hex, sizeof hex, "0x%02X", static_cast<unsigned char>(value[i]));
      return std::string("the byte ") + hex + ", which is no UTF-8";
    }
    const std::string ch = value.substr(i, n);
    if (!common::FitsGb2312(ch)) {
      std::snprintf(hex, sizeof hex, "U+%04X", CodePoint(ch));
      return "\"" + ch + "\" (" + hex + "), which GB2312 lacks";
    }
    i += n;
  }
  return "";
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

void FailAtFirst(const CsvRows& rows, std::string (*check)(const std::string&)) {
  for (size_t r = 0; r < rows.size(); ++r)
    for (size_t c = 0; c < rows[r].size(); ++c) {
      std::string what = check(rows[r][c]);
      if (!what.empty()) throw RunFailure{Where(r, c) + ": " + what};
    }
}

void BlankControls(CsvRows& rows) {
  for (auto& row : rows)
    for (std::string& v : row)
      for (char& c : v)
        if (static_cast<unsigned char>(c) < 0x20 && c != '\n') c = ' ';
}

}  // namespace

CsvRows ReadCsvAsGb2312(std::string text, Encoding encoding) {
  CsvRows rows;
  if (encoding == Encoding::kUtf8) {
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);  // as spreadsheets save it
    rows = ParseCsv(text);
    if (!common::FitsGb2312(text)) {
      FailAtFirst(rows, FirstMissingCharacter);
      throw RunFailure{"the CSV holds characters that GB2312 lacks"};
    }
    rows = ParseCsv(common::Gb(text));
  } else {
    rows = ParseCsv(text);
    FailAtFirst(rows, FirstBrokenCharacter);
  }
  BlankControls(rows);
  return rows;
}

std::string ToDataSide(const std::string& gb, Encoding encoding) {
  return encoding == Encoding::kUtf8 ? common::Utf8(gb) : gb;
}

}  // namespace moxitab
