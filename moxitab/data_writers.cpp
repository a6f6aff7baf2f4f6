#include "moxitab/data_writers.h"

#include <algorithm>
#include <string_view>

#include "common/csv.h"

namespace moxitab {

using common::WriteCsv;

namespace {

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

// The rows of the table's head: the first row, and the rows that cells
// begun there reach down into.
int HeadRows(const Table& t) {
  int head = 1;
  for (const Cell& c : t.cells)
    if (c.row < head) head = std::max(head, c.row + c.rowSpan);
  return head;
}

// Rulings, as the document draws them, so that merged cells show.
constexpr char kStyle[] =
    "<style>\n"
    "table { border-collapse: collapse; margin: 0 0 1em 0; }\n"
    "th, td { border: 1px solid; padding: 0.15em 0.5em; vertical-align: top; text-align: left; }\n"
    "</style>\n";

}  // namespace

Bytes TablesAsCsv(const std::vector<Table>& tables) {
  Bytes out;
  TablesAsCsv(tables, [&](const Bytes& record) { out += record; });
  return out;
}

void TablesAsCsv(const std::vector<Table>& tables, const std::function<void(const Bytes&)>& write) {
  for (size_t t = 0; t < tables.size(); ++t) {
    if (t) write("\r\n");
    // Row by row: a long table is not copied into a grid of texts first.
    const Table& table = tables[t];
    size_t c = 0;
    std::vector<std::vector<Bytes>> row(1, std::vector<Bytes>(table.cols));
    for (int r = 0; r < table.rows; ++r) {
      std::fill(row[0].begin(), row[0].end(), Bytes());
      for (; c < table.cells.size() && table.cells[c].row == r; ++c) row[0][table.cells[c].col] = table.cells[c].text;
      write(WriteCsv(row));
    }
  }
}

Bytes TablesAsHtml(const std::vector<Table>& tables, const std::string& charset) {
  Bytes out = "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"" + charset +
              "\"/>\n<title>Tables</title>\n" + kStyle + "</head>\n<body>\n";
  for (const Table& t : tables) {
    out += "<table>\n";
    const int head = HeadRows(t);
    size_t c = 0;
    for (int r = 0; r < t.rows; ++r) {
      out += "<tr>";
      const char* tag = r < head ? "th" : "td";
      for (; c < t.cells.size() && t.cells[c].row == r; ++c) {
        const Cell& cell = t.cells[c];
        out += std::string("<") + tag;
        if (cell.colSpan > 1) out += " colspan=\"" + std::to_string(cell.colSpan) + "\"";
        if (cell.rowSpan > 1) out += " rowspan=\"" + std::to_string(cell.rowSpan) + "\"";
        out += ">" + EscapeHtml(cell.text) + "</" + tag + ">";
      }
      out += "</tr>\n";
    }
    out += "</table>\n";
  }
  out += "</body>\n</html>\n";
  return out;
}

Bytes TablesAsMarkdown(const std::vector<Table>& tables) {
  Bytes out;
  for (size_t t = 0; t < tables.size(); ++t) {
    if (t) out += "\n";
    const std::vector<std::vector<Bytes>> grid = TextGrid(tables[t]);
    for (size_t r = 0; r < grid.size(); ++r) {
      out += "|";
      for (const Bytes& text : grid[r]) out += " " + EscapeMarkdown(text) + " |";
      out += "\n";
      if (r == 0) {
        out += "|";
        for (size_t c = 0; c < grid[r].size(); ++c) out += " --- |";
        out += "\n";
      }
    }
  }
  return out;
}

}  // namespace moxitab
