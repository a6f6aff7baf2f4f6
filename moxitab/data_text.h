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

// The CSV records in GB2312. Throws CsvError when the CSV is malformed
// and RunFailure for a value with a character GB2312 lacks (which one,
// row and column).
CsvRows ReadCsvAsGb2312(std::string text, Encoding encoding);

// A value that holds a ruling of the table's own line type would read back
// as a ruling (by moxitab and by the editor's table tools): another column.
// Throws RunFailure for the first one (row, column and the ruling).
void RefuseRulingsInValues(const CsvRows& rows, const std::string& lineType, int type);

// GB2312 output of the writers in the data side's encoding.
std::string ToDataSide(const std::string& gb, Encoding encoding);

}  // namespace moxitab
