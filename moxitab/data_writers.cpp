#include "moxitab/data_writers.h"

#include <algorithm>
#include <string_view>

#include "common/csv.h"

namespace moxitab {

using common::WriteCsv;

namespace {

// Works byte by byte: both halves of a GB2312 character lie above 0x7F, so neither is taken for
// markup. A single pass over the input keeps the '&' of an inserted entity from being escaped
// again.
Bytes EscapeHtml(const Bytes& text) {
  Bytes out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\n': out += "<br/>"; break;
      default: out += c;
    }
  }
  return out;
}

// The text as it reads: the characters that make inline code, emphasis,
// strike-through, links, HTML tags or entities (and the backslash itself) are
// escaped, so that a renderer shows them as written.
Bytes EscapeMarkdown(const Bytes& text) {
  static constexpr std::string_view kActive = "\\|`*_~[]<&";
  Bytes out;
  for (char c : text) {
    if (c == '\n') out += "<br>";
    else if (kActive.find(c) != std::string_view::npos) (out += '\\') += c;
    else out += c;
  }
  return out;
}

// Rulings, as the document draws them, so that merged cells show.
constexpr char kStyle[] =
    "<style>\n"
    "table { border-collapse: collapse; margin: 0 0 1em 0; }\n"
    "th, td { border: 1px solid; padding: 0.15em 0.5em; vertical-align: top; text-align: left; }\n"
    "</style>\n";

// Each row of the table with its number, the cells that begin in it.
template <typename EachRow>
void ForEachRow(const DocumentTable& table, EachRow each) {
  const std::unique_ptr<RowSource> rows = table.Rows();
  std::vector<Cell> cells;
  for (int r = 0; rows->Next(&cells); ++r) each(r, cells);
}

// A row's texts by column: a merged cell's text in its first unit.
std::vector<Bytes> RowTexts(const DocumentTable& table, std::vector<Cell>& cells) {
  std::vector<Bytes> texts(table.cols());
  for (Cell& c : cells) texts[c.col] = std::move(c.text);
  return texts;
}

}  // namespace

bool AnyCellText(const std::vector<DocumentTable>& tables,
                 const std::function<bool(std::string_view)>& holds) {
  for (const DocumentTable& t : tables) {
    const std::unique_ptr<RowSource> rows = t.Rows();
    std::vector<Cell> cells;
    while (rows->Next(&cells))
      for (const Cell& c : cells)
        if (holds(c.text)) return true;
  }
  return false;
}

void WriteTablesAsCsv(const std::vector<DocumentTable>& tables, const Write& write) {
  for (size_t t = 0; t < tables.size(); ++t) {
    if (t) write("\r\n");
    ForEachRow(tables[t], [&](int, std::vector<Cell>& cells) {
      write(WriteCsv(std::vector<std::vector<Bytes>>{RowTexts(tables[t], cells)}));
    });
  }
}

void WriteTablesAsHtml(const std::vector<DocumentTable>& tables, const std::string& charset,
                       const Write& write) {
  write("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"" + charset + "\"/>\n<title>Tables</title>\n" +
        kStyle + "</head>\n<body>\n");
  for (const DocumentTable& t : tables) {
    write("<table>\n");
    // The head: the first row, and the rows that cells begun there reach
    // down into.
    int head = 1;
    ForEachRow(t, [&](int r, std::vector<Cell>& cells) {
      if (r < head)
        for (const Cell& c : cells) head = std::max(head, c.row + c.rowSpan);
      const char* tag = r < head ? "th" : "td";
      Bytes out = "<tr>";
      for (const Cell& cell : cells) {
        out += std::string("<") + tag;
        if (cell.colSpan > 1) out += " colspan=\"" + std::to_string(cell.colSpan) + "\"";
        if (cell.rowSpan > 1) out += " rowspan=\"" + std::to_string(cell.rowSpan) + "\"";
        out += ">" + EscapeHtml(cell.text) + "</" + tag + ">";
      }
      write(out + "</tr>\n");
    });
    write("</table>\n");
  }
  write("</body>\n</html>\n");
}

void WriteTablesAsMarkdown(const std::vector<DocumentTable>& tables, const Write& write) {
  for (size_t t = 0; t < tables.size(); ++t) {
    if (t) write("\n");
    ForEachRow(tables[t], [&](int r, std::vector<Cell>& cells) {
      Bytes out = "|";
      for (const Bytes& text : RowTexts(tables[t], cells)) out += " " + EscapeMarkdown(text) + " |";
      out += "\n";
      if (r == 0) {
        out += "|";
        for (int c = 0; c < tables[t].cols(); ++c) out += " --- |";
        out += "\n";
      }
      write(out);
    });
  }
}

}  // namespace moxitab
