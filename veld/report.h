// The report: pages through the sample table, one or more record lines
// per record, printer codes and the pause for paper on the printer.
#pragma once
#include <optional>
#include <string_view>
#include <vector>

#include "veld/state.h"

namespace veld {

// What the report needs to know of the template before it prints.
struct Layout {
  int titleEnd = 0;  // first tagged line after the title section; 0: none
  int headEnd = 0;   // first tagged line after the head section; 0: none
  int headLines = 0;
  int bottomCount = 0;
  Bytes fieldRow;
  std::optional<Bytes> interLine, spaceLine;
  std::vector<Column> columns;
  bool tooManyColumns = false;
};

Layout AnalyseTemplate(const std::vector<TemplateLine>& templ, int fieldCount);
// Column marks of a field row: "*" and a field number up to twice the
// field count (more than 128 columns sets *tooMany).
std::vector<Column> FindColumns(const Bytes& fieldRow, int fieldCount, bool* tooMany = nullptr);

// One record line appended to *line; consumes the printed parts of the
// field values and tells whether every value fitted.
void AppendRecordLine(State& s, const Layout& layout, bool* allFitted, Bytes* line);
// Page-number and date marks replaced in place, the length kept.
Bytes ReplaceMarks(const Bytes& drawn, long pageNumber, const Options& opt);

// A template line to the output: margin, printer codes for a printer.
void WriteLine(State& s, const Bytes& text);
// Characters beyond GB2312 as the output takes them: a printer device gets
// the replacement mark, a text file their GB18030 bytes; a PDF draws them
// from the text as it is.
void ForOutput(const State& s, Bytes* text);
void PageBreak(State& s);
// Prints the section's lines from line `first`; the line where it stopped,
// or 0 when the template ran out.
int PrintSection(State& s, std::string_view word, int first);

// The template's layout, checked: a template or page length that cannot
// print a report ends the run here, before any output is opened.
Layout CheckedLayout(State& s);

// The whole report onto s.out, records opt.first .. last.
void PrintReport(State& s, double last);
// The same with the layout CheckedLayout gave.
void PrintReport(State& s, const Layout& layout, double last);

}  // namespace veld
