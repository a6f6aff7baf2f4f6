#include "moxitab/data_writers.h"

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
// strike-through, links or HTML tags (and the backslash itself) are
// escaped, so that a renderer shows them as written.
Bytes EscapeMarkdown(const Bytes& text) {
  static constexpr std::string_view kActive = "\\|`*_~[]<";
  Bytes out;
  for (char c : text) {
    if (c == '\n') out += "<br>";
    else if (kActive.find(c) != std::string_view::npos) (out += '\\') += c;
    else out += c;
  }
  return out;
}

}  // namespace

Bytes TablesAsCsv(const std::vector<Table>& tables) {
  Bytes out;
  for (size_t t = 0; t < tables.size(); ++t) {
    if (t) out += "\r\n";
    out += WriteCsv(TextGrid(tables[t]));
  }
  return out;
}

Bytes TablesAsHtml(const std::vector<Table>& tables, const std::string& charset) {
  Bytes out = "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"" + charset +
              "\"/>\n<title>Tables</title>\n</head>\n<body>\n";
  for (const Table& t : tables) {
    out += "<table>\n";
    size_t c = 0;
    for (int r = 0; r < t.rows; ++r) {
      out += "<tr>";
      for (; c < t.cells.size() && t.cells[c].row == r; ++c) {
        const Cell& cell = t.cells[c];
        out += "<td";
        if (cell.colSpan > 1) out += " colspan=\"" + std::to_string(cell.colSpan) + "\"";
        if (cell.rowSpan > 1) out += " rowspan=\"" + std::to_string(cell.rowSpan) + "\"";
        out += ">" + EscapeHtml(cell.text) + "</td>";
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
