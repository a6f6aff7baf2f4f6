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
};

struct FieldInfo {
  Bytes title;     // long title of 3 bytes or more, else the field name
  char type = 'C';
  int length = 0;
  Bytes value;     // text of the record last read, in GB2312, shortened as it is printed
  long marked = 0;  // values read that needed a replacement mark
  long beyond = 0;  // values read without a mark that hold characters beyond GB2312
};

struct DataFile {
  Bytes name;  // with ".dbf", as shown in messages
  std::unique_ptr<RandomFile> file;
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
