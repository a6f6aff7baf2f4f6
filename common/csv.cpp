#include "common/csv.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "common/failures.h"

namespace common {

namespace {

// Thrown inside a piece of a longer text when a record runs past its end.
struct NeedsMore {};

class Parser {
 public:
  // more: the text is a piece that more text follows.
  explicit Parser(std::string_view text, bool more = false, int line = 1) : s_(text), line_(line), more_(more) {}

  CsvRows Parse() {
    CsvRows rows;
    std::vector<std::string> record;
    while (Next(&record)) rows.push_back(record);
    return rows;
  }

  // The next record; false at the end of the text, or, in a piece, when
  // the record is not whole in it (Consumed() tells where it begins).
  bool Next(std::vector<std::string>* record) {
    const size_t start = i_;
    const int startLine = line_;
    try {
      while (!AtEnd() && AtLineEnd()) SkipLineEnd();  // an empty line is no record
      if (AtEnd()) return false;
      Record(record);
      return true;
    } catch (const NeedsMore&) {
      i_ = start;
      line_ = startLine;
      return false;
    }
  }

  size_t Consumed() const { return i_; }
  int Line() const { return line_; }

 private:
  bool AtEnd() const { return i_ >= s_.size(); }
  bool AtLineEnd() const { return !AtEnd() && (s_[i_] == '\r' || s_[i_] == '\n'); }
  // The end of a piece is no end of the text.
  void EndOfPiece() const {
    if (more_) throw NeedsMore{};
  }
  void SkipLineEnd() {
    if (s_[i_] == '\r' && i_ + 1 >= s_.size()) EndOfPiece();  // its LF may follow
    if (s_[i_] == '\r' && i_ + 1 < s_.size() && s_[i_ + 1] == '\n') ++i_;
    ++i_;
    ++line_;
  }

  [[noreturn]] void Fail(int line, const std::string& what) const {
    throw CsvError("malformed CSV: line " + std::to_string(line) + ", field " +
                   std::to_string(field_) + ": " + what);
  }

  // Fills *fields, keeping the strings' room from record to record.
  void Record(std::vector<std::string>* fields) {
    size_t n = 0;
    field_ = 1;
    for (;;) {
      if (n == fields->size()) fields->emplace_back();
      Field(&(*fields)[n++]);
      if (AtEnd()) {
        EndOfPiece();
        break;
      }
      if (AtLineEnd()) {
        SkipLineEnd();
        break;
      }
      ++i_;  // the comma
      ++field_;
    }
    fields->resize(n);
  }

  // The field into *value, whose room serves the next record too.
  void Field(std::string* value) {
    value->clear();
    if (!AtEnd() && s_[i_] == '"') return Quoted(*value);
    // A quote inside a field that does not begin with one is text (37°36'37.8"N),
    // as spreadsheets and Python's csv module read it.
    size_t end = i_;
    while (end < s_.size() && s_[end] != ',' && s_[end] != '\r' && s_[end] != '\n') ++end;
    value->assign(s_.substr(i_, end - i_));
    i_ = end;
  }

  void Quoted(std::string& value) {
    const int opened = line_;
    ++i_;
    for (;;) {
      if (AtEnd()) {
        EndOfPiece();
        Fail(opened, "the quoted field that begins here is never closed");
      }
      const char c = s_[i_];
      if (c == '"') {
        if (i_ + 1 >= s_.size()) EndOfPiece();  // a doubled quote may go on
        if (i_ + 1 < s_.size() && s_[i_ + 1] == '"') {
          value += '"';
          i_ += 2;
          continue;
        }
        ++i_;
        if (!AtEnd() && s_[i_] != ',' && !AtLineEnd())
          Fail(line_, "text after the closing quote");
        return;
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
  bool more_ = false;
};

bool NeedsQuotes(const std::string& v) { return v.find_first_of(",\"\r\n") != std::string::npos; }

}  // namespace

CsvRows ParseCsv(std::string_view text) { return Parser(text).Parse(); }

CsvFileReader::CsvFileReader(const std::string& path, size_t piece) : pieceSize_(piece ? piece : 1), path_(path) {
  file_ = std::fopen(path.c_str(), "rb");
  if (!file_) throw FileError("cannot read " + path + ": " + std::strerror(errno));
}

CsvFileReader::~CsvFileReader() {
  if (file_) std::fclose(file_);
}

void CsvFileReader::Rewind() {
  if (std::fseek(file_, 0, SEEK_SET) != 0) throw FileError("cannot read " + path_ + ": " + std::strerror(errno));
  piece_.clear();
  at_ = 0;
  ended_ = false;
  line_ = 1;
}

bool CsvFileReader::Next(std::vector<std::string>* record) {
  for (;;) {
    Parser parser(std::string_view(piece_).substr(at_), !ended_, line_);
    const bool got = parser.Next(record);
    at_ += parser.Consumed();
    line_ = parser.Line();
    if (got || ended_) return got;
    // The record runs past the piece: keep its start, read what follows.
    piece_.erase(0, at_);
    at_ = 0;
    const size_t had = piece_.size();
    const size_t want = std::max<size_t>(pieceSize_, had);  // a record longer than a piece doubles it
    piece_.resize(had + want);
    const size_t got_bytes = std::fread(piece_.data() + had, 1, want, file_);
    if (got_bytes < want && std::ferror(file_))
      throw FileError("cannot read " + path_ + ": " + std::strerror(errno));
    piece_.resize(had + got_bytes);
    if (got_bytes == 0) ended_ = true;
  }
}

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
