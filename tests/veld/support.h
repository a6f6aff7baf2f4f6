// Shared helpers of the report printer's tests: dBASE files written by the
// test, a state with the scripted console, the screen as text.
#pragma once
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "common/text.h"
#include "veld/state.h"

namespace veld_test {

inline std::string G(std::string_view utf8) { return common::Gb(utf8); }

struct DbfField {
  std::string name;
  char type;
  int length;
  std::string longTitle;  // bytes 20-31 of the descriptor
};

struct DbfRecord {
  std::vector<std::string> values;  // padded to the field length by type
  bool deleted = false;
};

struct DbfOptions {
  long headerCount = -1;  // record count written in the header; -1: the real one
  bool terminator = true;
  bool endMark = true;
  long recordLengthDelta = 0;  // added to the record length in the header
  unsigned char languageDriver = 0;  // header byte 29
};

// A dBASE III file: header, descriptors, 0Dh, records, 1Ah.
std::string MakeDbf(const std::vector<DbfField>& fields, const std::vector<DbfRecord>& records,
                    const DbfOptions& options = DbfOptions());

// The example data file: NAME C 8, AMOUNT N 8, CITY C 8 with two records.
std::vector<DbfField> SalesFields();
std::vector<DbfRecord> SalesRecords();
void WriteSalesDbf(const std::string& path = "sales.dbf");

// A data file of n records written straight to disk: NAME C 12 ("张三" and
// the record number), CITY C 8, AMOUNT N 10, DAY D 8, NOTE C 20.
void WriteNumberedDbf(const std::string& path, long n);
// A sample table for it: record number (8 bytes wide) and the five fields.
std::string NumberedTemplate();

// The generated example sample table, as the file holds it.
std::string SalesSampleTable();
// The report of the sales example to a file (PL 58, LM 1, YM 1, 1989-02-24).
std::string ExampleReport();

// Lines (UTF-8) to GB2312 bytes, each ended by CR LF.
std::string CrLfLines(std::initializer_list<std::string_view> utf8Lines);
std::string CrLfLines(const std::vector<std::string>& gbLines);

// Fresh scripted console, the blocks loaded and the screen set up.
veld::State NewState();

// Every row of the screen (UTF-8, trailing blanks trimmed), joined by '\n'.
std::string ScreenText();
// The rows that are not empty, in order.
std::vector<std::string> ScreenLines();

// Status with which fn ends the run (ProgramExit); -1 when it returns.
int ExitStatusOf(const std::function<void()>& fn);

// Options for a report of the example to the given output.
veld::Options SalesOptions(const std::string& output);

}  // namespace veld_test
