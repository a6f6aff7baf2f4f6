/*
 * Draws rows of values as ruled text in two passes. The first splits every value into lines and
 * settles the column widths; the second writes the rules and the padded text lines. Widths must be
 * final before the first rule is drawn, as all lines share them.
 */
#include "moxitab/ruled_writer.h"

#include <algorithm>

#include "common/linetypes.h"
#include "moxitab/cell_text.h"

namespace moxitab {

namespace {

// A rule line: first character, per column its width in horizontal lines
// and a joint, the joint after the last column replaced by the last one.
Bytes Rule(const std::vector<int>& widths, const std::string& type, int first, int joint, int last) {
  using common::RoleChar;
  Bytes line = RoleChar(type, first);
  const Bytes horizontal = RoleChar(type, common::kHorizontal);
  for (size_t c = 0; c < widths.size(); ++c) {
    // A horizontal ruling fills two bytes, so a width of 6 takes three of them; an odd width would
    // leave the rule a byte short.
    for (int k = 0; k < widths[c] / 2; ++k) line += horizontal;
    line += RoleChar(type, c + 1 < widths.size() ? joint : last);
  }
  return line;
}

}  // namespace

// The result is never empty: "" gives one empty line, and "a\n\nb" gives "a", "" and "b".
std::vector<Bytes> ValueLines(const Bytes& value) {
  std::vector<Bytes> lines;
  size_t from = 0;
  for (size_t nl; (nl = value.find('\n', from)) != Bytes::npos; from = nl + 1)
    lines.push_back(value.substr(from, nl - from));
  lines.push_back(value.substr(from));
  return lines;
}

std::vector<Bytes> RuledTable(const std::vector<std::vector<Bytes>>& rows, const std::string& type) {
  size_t cols = 0;
  for (const auto& row : rows) cols = std::max(cols, row.size());
  std::vector<std::vector<std::vector<Bytes>>> cells(rows.size());
  std::vector<int> widths(cols, 2);
  for (size_t r = 0; r < rows.size(); ++r) {
    // Sized to the widest row, so that cells missing from a short row exist as empty line lists
    // and are drawn blank.
    cells[r].resize(cols);
    for (size_t c = 0; c < rows[r].size(); ++c) {
      cells[r][c] = ValueLines(rows[r][c]);
      // The width must not be less than any line's size, or the unsigned padding count below would
      // wrap round.
      widths[c] = std::max(widths[c], WidthKeepingLines(cells[r][c]));
    }
  }
  for (int& w : widths) w += w % 2;

  using namespace common;
  const Bytes vertical = RoleChar(type, kVertical);
  std::vector<Bytes> out;
  out.push_back(Rule(widths, type, kTopLeft, kTopT, kTopRight));
  for (size_t r = 0; r < rows.size(); ++r) {
    // Starting at 1 gives a row of nothing but missing cells a text line too.
    size_t height = 1;
    for (const auto& lines : cells[r]) height = std::max(height, lines.size());
    for (size_t k = 0; k < height; ++k) {
      Bytes line = vertical;
      for (size_t c = 0; c < cols; ++c) {
        const Bytes text = k < cells[r][c].size() ? cells[r][c][k] : Bytes();
        line += text + Bytes(widths[c] - text.size(), ' ') + vertical;
      }
      out.push_back(std::move(line));
    }
    out.push_back(r + 1 < rows.size() ? Rule(widths, type, kLeftT, kCross, kRightT)
                                      : Rule(widths, type, kBottomLeft, kBottomT, kBottomRight));
  }
  // Without rows the loop closes nothing, so the bottom rule is added here.
  if (rows.empty()) out.push_back(Rule(widths, type, kBottomLeft, kBottomT, kBottomRight));
  return out;
}

}  // namespace moxitab
