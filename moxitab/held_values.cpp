/*
 * Finds the CSV values that ruled text cannot carry. Control characters are looked for in the
 * values themselves; other losses are found by reading the drawn lines back through CellGrid and
 * comparing texts cell by cell. A reason is worked out only for a value that came back different.
 */
#include "moxitab/held_values.h"

#include <cstdio>

#include "moxitab/cell_grid.h"
#include "moxitab/ruled_writer.h"

namespace moxitab {

namespace {

// Why a value does not read back as itself.
std::string WhyNotHeld(const Bytes& value) {
  const std::string cannot = ", which a ruled table cannot hold";
  // The first test that fits gives the reason, so a value with several troubles is reported for
  // one: " a\nb " is named for its end blanks alone.
  if (!value.empty() && (value.front() == ' ' || value.back() == ' '))
    return "blanks at the start or end of the value" + cannot;
  if (!value.empty() && (value.front() == '\n' || value.back() == '\n'))
    return "an empty line at the start or end of the value" + cannot;
  const std::vector<Bytes> lines = ValueLines(value);
  for (const Bytes& line : lines)
    if (!line.empty() && line.back() == ' ') return "blanks before a line break" + cannot;
  // Starts at the second line, as a blank at the front of the first was caught above.
  for (size_t i = 1; i < lines.size(); ++i)
    if (!lines[i].empty() && lines[i][0] == ' ') return "an indented line" + cannot;
  return "its lines would read back joined otherwise" + cannot;
}

}  // namespace

std::string CellName(size_t row, size_t col) {
  return "row " + std::to_string(row + 1) + ", column " + std::to_string(col + 1);
}

std::vector<Unheld> ControlCharactersIn(const CsvRows& rows) {
  std::vector<Unheld> found;
  for (size_t r = 0; r < rows.size(); ++r)
    for (size_t c = 0; c < rows[r].size(); ++c)
      for (char ch : rows[r][c]) {
        const unsigned char u = static_cast<unsigned char>(ch);
        // The unsigned copy keeps bytes from 0x80 up, parts of multi-byte characters, from
        // counting as below 0x20 where char is signed.
        if ((u >= 0x20 && u != 0x7F) || ch == '\n') continue;
        char code[16];
        std::snprintf(code, sizeof code, "U+%04X", u);
        found.push_back({r, c, (ch == '\t' ? std::string("a tab") : "the control character " + std::string(code)) +
                                   ", which a ruled table cannot hold"});
        // One report is enough for a cell, whatever else it holds.
        break;
      }
  return found;
}

void BlankControlCharacters(CsvRows& rows) {
  for (auto& row : rows)
    for (std::string& v : row)
      for (char& c : v)
        if ((static_cast<unsigned char>(c) < 0x20 && c != '\n') || c == 0x7F) c = ' ';
}

std::vector<Unheld> ValuesReadBackOtherwise(const CsvRows& rows, const std::vector<Bytes>& lines,
                                            std::string_view lineType, CsvRows* readBack) {
  const LineViews views = ViewsOf(lines);
  Table table;
  // When no grid is read, table stays at 0 rows and 0 columns, so every non-empty value is
  // reported and reads back empty.
  if (const std::optional<CellGrid> read =
          CellGrid::Read({&views, 0, static_cast<int>(lines.size()) - 1}, lineType)) {
    table.cols = read->cols();
    ReadAllRows(*read->Rows(), &table);
  }
  const std::vector<std::vector<Bytes>> grid = TextGrid(table);
  std::vector<Unheld> found;
  *readBack = rows;
  for (size_t r = 0; r < rows.size(); ++r)
    for (size_t c = 0; c < rows[r].size(); ++c) {
      const Bytes back = r < grid.size() && c < grid[r].size() ? grid[r][c] : Bytes();
      if (back == rows[r][c]) continue;
      found.push_back({r, c, WhyNotHeld(rows[r][c])});
      (*readBack)[r][c] = back;
    }
  return found;
}

}  // namespace moxitab
