// The tables of a document written as data: CSV, HTML and Markdown. The
// writers work on the document's GB2312 bytes; their own syntax is ASCII,
// so their output is converted to the data side's encoding as it comes.
// Each is handed a row at a time, so that a long table is never held whole.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "moxitab/report_pages.h"

namespace moxitab {

// Takes the output a piece at a time.
using Write = std::function<void(const Bytes&)>;

// Every table as CSV, tables parted by one empty line. A merged cell's
// text stands in its first unit, the others are empty.
void WriteTablesAsCsv(const std::vector<DocumentTable>& tables, const Write& write);

// One HTML5 document, one <table> per table, merged cells with colspan
// and rowspan, kept line breaks as <br/>. charset names the encoding the
// document will be written in.
void WriteTablesAsHtml(const std::vector<DocumentTable>& tables, const std::string& charset,
                       const Write& write);

// Whether holds is true of the text of some cell of the tables (read
// through once for it, a row at a time).
bool AnyCellText(const std::vector<DocumentTable>& tables,
                 const std::function<bool(std::string_view)>& holds);

// GitHub pipe tables (the first row as the head row), parted by an empty
// line; a merged cell's text in its first unit, '|' escaped.
void WriteTablesAsMarkdown(const std::vector<DocumentTable>& tables, const Write& write);

}  // namespace moxitab
