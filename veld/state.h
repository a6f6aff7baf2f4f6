// The one program-wide state of the report printer, shared by its steps.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "common/files.h"
#include "common/text.h"
#include "veld/code_page.h"
#include "veld/random_file.h"

namespace veld {

using common::Bytes;

// Options of the parameter-table file, fixed for the run once read.
struct Options {
  Bytes dataName;          // line 1 as read (before the first "/", if any)
  Bytes sample;            // /S=
  Bytes output = "PRN";    // /O=; an empty value is kept until the output opens
  long first = 1;          // /B=, a record number (32 bits)
  double last = 0;         // /E=, as read; 0 means the last record
  long pageLength = 58;    // /PL=
  long leftMargin = 1;     // /LM=
  long pageGap = 1;        // /PM=: 1 pauses for paper on PRN
  long firstPage = 1;      // /YM=
  Bytes year, month, day;  // /Y= /M= /D=
  bool strict = false;     // /X=1: replacement marks make the run fail
  bool keepDeleted = true; // /DL=0: .dbf records marked deleted are left out
};

// Where the report's records come from: the .dbf read in place, or a
// source streamed in order.
struct DataFile;
struct RecordSource {
  virtual ~RecordSource() = default;
  // Fills every field value of d with record r (records are asked for in
  // ascending order); false when there is no such record.
  virtual bool Read(DataFile& d, long r) = 0;
};

struct FieldInfo {
  Bytes title;     // long title of 3 bytes or more, else the field name
  char type = 'C';
  int length = 0;    // printed width
  int decimals = 0;  // of an "N" field
  int stored = 0;    // bytes in a .dbf record (the length, except for binary types)
  int nullBit = -1;  // its bit in a .dbf's _NullFlags; -1: never null
  bool unprintable = false;  // binary contents (pictures, blobs): no column may print it
  Bytes value;     // text of the record last read, in GB2312, shortened as it is printed
  long marked = 0;  // values read that needed a replacement mark
  long beyond = 0;  // values read without a mark that hold characters beyond GB2312
};

struct DataFile {
  Bytes name;  // with ".dbf", as shown in messages
  Bytes path;  // the file read, for the output check; empty for a server
  std::unique_ptr<RandomFile> file;
  std::unique_ptr<RecordSource> records;
  bool skipDeleted = false;  // /DL=0: records marked deleted are left out
  long physical = 0;       // with skipDeleted: the file record last read
  bool foxPro = false;     // Visual FoxPro file (version 30h-32h)
  int nullFlagsAt = -1;    // offset of _NullFlags in a record after the flag
  int nullFlagsLength = 0;
  long logical = 0;        // with skipDeleted: the record number of the file record last read
  long fileLength = 0;
  long recordCount = 0;     // as the header gives it
  long headerLength = 0;
  long recordLength = 0;
  long recordsPresent = 0;  // complete records the file really holds
  CodePage codePage = CodePage::kGb2312;  // of the character fields
  std::vector<FieldInfo> fields;
};

struct TemplateLine {
  Bytes drawn;   // before the first "&"
  Bytes tag;     // after it, upper-cased
  bool tagged = false;
};

struct Column {
  int pos;    // 1-based position of its "*" in the field row
  int width;  // bytes of the cell
  int field;  // 0 is the record number
};

struct PageState {
  int lineCount = 0;
  long pageNumber = 1;
  bool firstRecord = true;
  int recordState = 0;  // 0 next record, 1 first line, 2+ continuation
  long current = 0;
};

struct State {
  Bytes settings;  // 59 bytes as loaded
  Bytes codes;     // 215 bytes as loaded
  Bytes lineType;  // 22 bytes
  Options opt;
  DataFile data;
  std::vector<TemplateLine> templ;
  std::unique_ptr<common::OutputStream> out;
  PageState page;
};

}  // namespace veld
