// A CSV file as a data source: the first record names the fields; UTF-8
// (with or without its byte order mark) or GBK/GB18030, told by its bytes.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "common/csv.h"
#include "common/document_encoding.h"
#include "common/failures.h"
#include "common/files.h"
#include "veld/data_source.h"

namespace veld {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The code page by the file's first megabyte, cut at a line end so that
// no character is cut: UTF-8 as documents are told, else GBK (which reads
// GB2312 and GB18030 alike).
CodePage DetectCodePage(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) throw SourceError(std::string("cannot read the file: ") + std::strerror(errno));
  std::string head(1 << 20, '\0');
  head.resize(std::fread(head.data(), 1, head.size(), f));
  const bool whole = std::feof(f);
  std::fclose(f);
  if (!whole) {
    size_t end = head.find_last_of('\n');
    if (end != std::string::npos) head.resize(end + 1);
  }
  if (head.rfind(kByteOrderMark, 0) == 0 || common::OpensAsUtf8(head)) return CodePage::kUtf8;
  return CodePage::kGbk;
}

class CsvCursor : public RowCursor {
 public:
  CsvCursor(const std::string& path, CodePage cp, size_t columns)
      : reader_(path), cp_(cp), columns_(columns) {
    Restart();
  }
  bool NextRow() override {
    for (;;) {
      const int line = reader_.Line();
      bool got;
      try {
        got = reader_.Next(&record_);
      } catch (const common::CsvError& e) {
        throw SourceError(e.what());
      }
      if (!got) return false;
      if (record_.size() > columns_ && !OnlyEmptyBeyond())
        throw SourceError("line " + std::to_string(line) + " has " + std::to_string(record_.size()) +
                          " fields, the first line names " + std::to_string(columns_));
      return true;
    }
  }
  // A field the record lacks is empty: a NULL.
  bool IsNull(int c) override { return static_cast<size_t>(c) >= record_.size() || record_[c].empty(); }
  std::string_view Text(int c) override { return record_[c]; }
  void Restart() override {
    reader_.Rewind();
    reader_.Next(&record_);  // the names
  }
  CodePage Encoding() const override { return cp_; }

 private:
  // Spreadsheets end rows with empty fields beyond the names.
  bool OnlyEmptyBeyond() const {
    for (size_t i = columns_; i < record_.size(); ++i)
      if (!record_[i].empty()) return false;
    return true;
  }
  common::CsvFileReader reader_;
  std::vector<std::string> record_;
  CodePage cp_;
  size_t columns_;
};

}  // namespace

OpenedRows OpenCsv(const SourceName& name) {
  const std::string path = common::ResolveName(name.path);
  std::optional<long> length = common::FileLength(path);
  if (!length) throw SourceError("file not found");
  const CodePage cp = DetectCodePage(path);
  std::vector<std::string> names;
  try {
    common::CsvFileReader reader(path);
    if (!reader.Next(&names)) throw SourceError("the file holds no line naming the fields");
  } catch (const common::CsvError& e) {
    throw SourceError(e.what());
  } catch (const common::FileError& e) {
    throw SourceError(e.what());
  }
  if (!names.empty() && names[0].rfind(kByteOrderMark, 0) == 0) names[0].erase(0, kByteOrderMark.size());
  OpenedRows rows;
  for (size_t i = 0; i < names.size(); ++i) {
    ColumnShape c;
    ToGb2312(cp, names[i], &c.name);
    if (c.name.empty()) c.name = "FIELD" + std::to_string(i + 1);
    c.kind = ColumnShape::kGuess;
    rows.shapes.push_back(c);
  }
  try {
    rows.cursor = std::make_unique<CsvCursor>(path, cp, names.size());
  } catch (const common::FileError& e) {
    throw SourceError(e.what());
  }
  return rows;
}

}  // namespace veld
