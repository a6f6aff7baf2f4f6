#include "common/csv.h"

namespace common {

namespace {

class Parser {
 public:
  explicit Parser(std::string_view text) : s_(text) {}

  CsvRows Parse() {
    CsvRows rows;
    while (!AtEnd()) {
      if (AtLineEnd()) {  // an empty line is no record
        SkipLineEnd();
        continue;
      }
      rows.push_back(Record());
    }
    return rows;
  }

 private:
  bool AtEnd() const { return i_ >= s_.size(); }
  bool AtLineEnd() const { return !AtEnd() && (s_[i_] == '\r' || s_[i_] == '\n'); }
  void SkipLineEnd() {
    if (s_[i_] == '\r' && i_ + 1 < s_.size() && s_[i_ + 1] == '\n') ++i_;
    ++i_;
    ++line_;
  }

  [[noreturn]] void Fail(int line, const std::string& what) const {
    throw CsvError("malformed CSV: line " + std::to_string(line) + ", field " +
                   std::to_string(field_) + ": " + what);
  }

  std::vector<std::string> Record() {
    std::vector<std::string> fields;
    field_ = 1;
    for (;;) {
      fields.push_back(Field());
      if (AtEnd()) break;
      if (AtLineEnd()) {
        SkipLineEnd();
        break;
      }
      ++i_;  // the comma
      ++field_;
    }
    return fields;
  }

  std::string Field() {
    std::string value;
    if (!AtEnd() && s_[i_] == '"') return Quoted();
    while (!AtEnd() && s_[i_] != ',' && !AtLineEnd()) {
      if (s_[i_] == '"') Fail(line_, "a quote inside a field that does not begin with one");
      value += s_[i_++];
    }
    return value;
  }

  std::string Quoted() {
    const int opened = line_;
    std::string value;
    ++i_;
    for (;;) {
      if (AtEnd()) Fail(opened, "the quoted field that begins here is never closed");
      const char c = s_[i_];
      if (c == '"') {
        if (i_ + 1 < s_.size() && s_[i_ + 1] == '"') {
          value += '"';
          i_ += 2;
          continue;
        }
        ++i_;
        if (!AtEnd() && s_[i_] != ',' && !AtLineEnd())
          Fail(line_, "text after the closing quote");
        return value;
      }
      if (c == '\r' || c == '\n') {
        SkipLineEnd();
        value += '\n';
        continue;
      }
      value += c;
      ++i_;
    }
  }

  std::string_view s_;
  size_t i_ = 0;
  int line_ = 1;
  int field_ = 1;
};

bool NeedsQuotes(const std::string& v) { return v.find_first_of(",\"\r\n") != std::string::npos; }

}  // namespace

CsvRows ParseCsv(std::string_view text) { return Parser(text).Parse(); }

std::string WriteCsv(const CsvRows& rows) {
  std::string out;
  for (const std::vector<std::string>& row : rows) {
    if (row.size() == 1 && row[0].empty()) out += "\"\"";  // else an empty line, no record
    for (size_t f = 0; f < row.size(); ++f) {
      if (f) out += ',';
      const std::string& v = row[f];
      if (!NeedsQuotes(v)) {
        out += v;
        continue;
      }
      out += '"';
      for (char c : v) {
        if (c == '"') out += "\"\"";
        else if (c == '\n') out += "\r\n";
        else out += c;
      }
      out += '"';
    }
    out += "\r\n";
  }
  return out;
}

}  // namespace common
