// The tables of a document written as data: CSV, HTML and Markdown. The
// writers work on the document's GB2312 bytes; their own syntax is ASCII,
// so the whole result is converted to the data side's encoding at once.
#pragma once
#include <string>
#include <vector>

#include <functional>

#include "moxitab/table.h"

namespace moxitab {

// Every table as CSV, tables parted by one empty line. A merged cell's
// text stands in its first unit, the others are empty. The text is handed
// to write a record at a time, so that a long table is never held twice.
void TablesAsCsv(const std::vector<Table>& tables, const std::function<void(const Bytes&)>& write);
Bytes TablesAsCsv(const std::vector<Table>& tables);

// One HTML5 document, one <table> per table, merged cells with colspan
// and rowspan, kept line breaks as <br/>. charset names the encoding the
// document will be written in.
Bytes TablesAsHtml(const std::vector<Table>& tables, const std::string& charset);

// GitHub pipe tables (the first row as the head row), parted by an empty
// line; a merged cell's text in its first unit, '|' escaped.
Bytes TablesAsMarkdown(const std::vector<Table>& tables);

}  // namespace moxitab
