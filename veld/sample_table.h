// Generating a sample table from the field table of the data file.
#pragma once
#include <utility>
#include <vector>

#include "veld/state.h"

namespace veld {

// The rows built column by column: top border, three title rows,
// separator, field row, space line, bottom border.
struct TableRows {
  Bytes top, upper, middle, lower, separator, field, space, bottom;
  bool hasColumn = false;
  bool split = false;  // some title needed more than one row
};

TableRows StartRows(const Bytes& lineType);
// Where a text may be cut after byte n without splitting a character:
// n, or n - 1 when byte n is the first byte of a pair.
int CutPoint(const Bytes& text, int n);
// Appends exactly w bytes to each of the three title rows.
void PlaceTitle(TableRows& rows, const Bytes& title, int w);
// The record-number column, wide enough for the number of lastRecord.
void AddRecordNumberColumn(TableRows& rows, const Bytes& lineType, long lastRecord);
// Separators (after the first column), title, rulings, "*" + number, blanks.
void AddFieldColumn(TableRows& rows, const Bytes& lineType, const Bytes& title,
                    int fieldNumber, int w);
// Column width from the asked width: made even, and wide enough for "*"
// and the digits of the field number.
int EvenWidth(double w, int fieldNumber);
// Bytes the page-number mark needs for the last page the records can fill.
int PageCellWidth(long firstPage, long records);
// Footer row (date and page-number marks) and end row of a table of width
// tw; the page mark has at least pageCell bytes to the end of its row.
std::pair<Bytes, Bytes> FooterRows(int tw, int pageCell = 8);
// The file lines (10, or 12 with split titles) of a finished table.
std::vector<Bytes> SampleTableLines(const TableRows& rows, const Bytes& lineType,
                                    const Bytes& reportTitle, const Bytes& dataName, int pageCell = 8);

// The dialogue: asks which fields and widths, and the report title, writes
// the file S and keeps its lines as the template. Returns whether the user
// wants the report printed now.
bool GenerateSampleTable(State& s);

}  // namespace veld
