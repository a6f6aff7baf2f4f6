// The data side's text (UTF-8 or GB2312) to and from the GB2312 of
// documents.
#pragma once
#include <string>

#include "common/csv.h"
#include "moxitab/state.h"

namespace moxitab {

using common::CsvError;
using common::CsvRows;
using common::ParseCsv;

// The CSV records in the suite's text (characters beyond GB2312 take their
// extra codes). Throws CsvError when the CSV is malformed and RunFailure
// naming every value with a character that fits no double-byte cell or
// bytes that are no character (which one, row and column).
CsvRows ReadCsvAsGb2312(std::string text, Encoding encoding);

// A value that holds a ruling of the table's own line type would read back
// as a ruling (by moxitab and by the editor's table tools): another column.
// Throws RunFailure naming each one (row, column and the ruling).
void RefuseRulingsInValues(const CsvRows& rows, const std::string& lineType, int type);

// Output of the writers in the data side's encoding: UTF-8, or GB2312
// with GB18030's bytes for characters beyond it.
std::string ToDataSide(const std::string& gb, Encoding encoding);

}  // namespace moxitab
