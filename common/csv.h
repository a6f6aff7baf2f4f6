// CSV as RFC 4180 has it: fields parted by commas, records by line ends
// (CR LF, a lone LF or CR too), a field in double quotes may hold commas,
// quotes (doubled) and line breaks.
#pragma once
#include <cstdio>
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
// become '\n'. Empty lines between records are passed over. A quote
// inside a field that does not begin with one is part of its text. Throws
// CsvError for text after a closing quote, or a quoted field that is
// never closed.
CsvRows ParseCsv(std::string_view text);

// One record per line, CR LF after each; a field holding a comma, a quote
// or a line break is quoted (quotes doubled, '\n' written as CR LF).
std::string WriteCsv(const CsvRows& rows);

// The records of a CSV file by the same rules, read a piece at a time: its
// memory is one piece and the longest record, whatever the file's length.
class CsvFileReader {
 public:
  // Throws FileError when the file cannot be opened. piece: the bytes
  // read at a time.
  explicit CsvFileReader(const std::string& path, size_t piece = 1 << 20);
  ~CsvFileReader();
  CsvFileReader(const CsvFileReader&) = delete;
  CsvFileReader& operator=(const CsvFileReader&) = delete;

  // The next record into *record (its strings keep their room); false at
  // the end. Throws CsvError as ParseCsv does, FileError when reading fails.
  bool Next(std::vector<std::string>* record);
  // Back to the first record.
  void Rewind();
  // The line the next record starts on (or the one after the last).
  int Line() const { return line_; }

 private:
  size_t pieceSize_;
  std::string path_;
  std::FILE* file_ = nullptr;
  std::string piece_;
  size_t at_ = 0;
  bool ended_ = false;
  int line_ = 1;
};

}  // namespace common
