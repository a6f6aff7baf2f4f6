// Data sources other than a .dbf: CSV files, spreadsheets, SQLite
// databases and PostgreSQL tables, read as fields with a dBASE type and
// width and records streamed in their order.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "veld/code_page.h"
#include "veld/state.h"

namespace veld {

// A column as the source declares it, and what its values show.
struct ColumnShape {
  enum Kind { kText, kNumber, kDate, kDateTime, kLogical, kGuess };
  Bytes name;         // GB2312, whole
  Kind kind = kText;  // kGuess: a number when every value is one, else text
  int width = 0;      // declared; 0: the widest value
  int decimals = -1;  // declared; -1: the most the values have
  // Seen in the values:
  bool seen = false, numbers = true;
  int widest = 0, integerDigits = 0, fraction = 0;

  bool NeedsValues() const;
  void See(std::string_view gbValue);
  FieldInfo Field() const;
};

// A source's rows, one at a time, each value in the source's code page
// (numbers as decimal text, dates as YYYY-MM-DD or YYYYMMDD).
class RowCursor {
 public:
  virtual ~RowCursor() = default;
  virtual bool NextRow() = 0;
  virtual bool IsNull(int column) = 0;
  virtual std::string_view Text(int column) = 0;
  // Back before the first row.
  virtual void Restart() = 0;
  virtual CodePage Encoding() const { return CodePage::kUtf8; }
};

// A source behind the report: the field values of its rows in order.
struct DataSource : RecordSource {
  DataSource(std::unique_ptr<RowCursor> cursor, std::vector<ColumnShape> shapes);
  // Widths and types the values give, and the number of rows (known
  // counts are taken as they are): one pass over the rows when needed.
  long Prepare(std::optional<long> knownCount);
  std::vector<FieldInfo> Fields() const;
  // Every value of the next row into the fields, formatted as a .dbf
  // stores it; false after the last row.
  bool Next(std::vector<FieldInfo>& fields);
  // Record r: the rows before it are passed over. A failure of the source
  // is a failure of a file (common::FileError).
  bool Read(DataFile& d, long r) override;

 private:
  long next_ = 1;  // the record the next row is
  std::unique_ptr<RowCursor> cursor_;
  std::vector<ColumnShape> shapes_;
  Bytes gb_;
  // Each column's value of the row before, as read and in GB2312: a value
  // that repeats (a city, a category) is not converted again.
  struct Previous {
    std::string raw;
    Bytes gb;
    bool clean = true;
    bool beyond = false;  // holds characters beyond GB2312
    long rows = 0, repeats = 0;  // a column that seldom repeats is not kept
  };
  std::vector<Previous> previous_;
};

// A value in the form a .dbf field of its type stores it: numbers right
// aligned to the width with the field's decimals, dates as YYYYMMDD,
// logicals T or F; *out is replaced.
void PutDbfValue(const FieldInfo& f, std::string_view gbText, Bytes* out);

// What line 1 names when it is no .dbf.
struct SourceName {
  enum Kind { kCsv, kSheet, kSqlite, kPostgres } kind;
  Bytes path;        // file (GB2312, as names are), or the connection URI without table= (UTF-8)
  std::string part;  // :SHEET, :TABLE or table=NAME in UTF-8; empty: the default one
  Bytes shown;       // as messages show it (a password masked)
};
std::optional<SourceName> ParseSourceName(const Bytes& line1Name);

bool IsConnectionUri(std::string_view name);
// A library's message on one line, control characters left out.
std::string OneLine(std::string_view message);

// Name without a password: postgresql://user:***@host/db...
Bytes MaskedName(const Bytes& name);

// Opens the source, fills s.data (fields, record count); a source that
// cannot be read ends the run with one line on standard error.
void OpenSource(State& s, const SourceName& name);

// The opening of each kind; each returns the cursor, its columns and the
// row count when the source tells it without a pass. Throw SourceError.
struct OpenedRows {
  std::unique_ptr<RowCursor> cursor;
  std::vector<ColumnShape> shapes;
  std::optional<long> count;
};
struct SourceError : std::runtime_error {
  using std::runtime_error::runtime_error;
};
// Names for a message: "a, b, c", or "none".
std::string Listed(const std::vector<std::string>& names);

OpenedRows OpenCsv(const SourceName& name);
OpenedRows OpenSheet(const SourceName& name);
OpenedRows OpenSqlite(const SourceName& name);
OpenedRows OpenPostgres(const SourceName& name);

}  // namespace veld
