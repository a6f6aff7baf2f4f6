#include "moxi/print/line_output.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "common/blocks.h"
#include "common/number.h"

namespace moxi::print {

using common::Bytes;
using common::IsHighByte;

namespace {

// A decimal number greater than 0 at the start of text (blanks before the
// digits allowed), rounded. The number stops at the first byte that cannot
// continue it: a form field "^1   20" is cell 1, not cell 120.
std::optional<long> LeadingCellNumber(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  size_t start = i;
  while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
  size_t intEnd = i;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
  }
  if (intEnd == start && i <= intEnd + 1) return std::nullopt;  // no digits at all
  double value = common::ReadNumber(text.substr(start, i - start));
  if (!(value > 0)) return std::nullopt;
  // No line holds a million rulings; keeps the rounding in range.
  return common::RoundToInt(std::min(value, 1e6));
}

// Number of bytes that can be dropped from the front of text without
// leaving the second byte of a pair behind.
size_t PairSafeDrop(std::string_view text, size_t want) {
  want = std::min(want, text.size());
  size_t i = 0;
  while (i < want) {
    size_t step = IsHighByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
    if (i + step > want) break;
    i += step;
  }
  return i;
}

}  // namespace

Bytes CellText(std::string_view line, long n, std::string_view verticalLine) {
  if (n < 1 || verticalLine.size() != 2) return Bytes();
  long seen = 0;
  size_t cellStart = 0;
  size_t i = 0;
  while (i < line.size()) {
    if (!IsHighByte(static_cast<unsigned char>(line[i]))) {
      ++i;
      continue;
    }
    if (i + 1 >= line.size()) break;  // a lone first byte ends the line
    if (line.substr(i, 2) == verticalLine) {
      ++seen;
      if (seen == n) cellStart = i + 2;
      if (seen == n + 1) return Bytes(line.substr(cellStart, i - cellStart));
    }
    i += 2;
  }
  return Bytes();
}

Bytes PrintedLine(std::string_view line, int leftMargin, std::string_view codeBlock,
                  const CellInsertion& cells, common::PrintedBeyond beyond) {
  Bytes out(std::max(leftMargin - 1, 0), ' ');
  std::string_view rest = line;
  for (;;) {
    size_t caret = rest.find('^');
    if (caret == std::string_view::npos) {
      common::AppendPrinted(rest, beyond, &out);
      break;
    }
    common::AppendPrinted(rest.substr(0, caret), beyond, &out);
    rest.remove_prefix(caret + 1);
    if (rest.empty()) break;  // a caret that ends the line is not printed

    if (std::optional<long> n = LeadingCellNumber(rest)) {
      Bytes cell = cells.on ? CellText(cells.cursorLine, *n, cells.verticalLine) : Bytes();
      if (cell.empty()) {
        out.push_back('^');
        continue;
      }
      common::AppendPrinted(cell, beyond, &out);
      // The caret and w - 1 bytes after it make the form field that the
      // cell text replaces; a pair at the field's end is kept whole.
      size_t w = std::max<size_t>(cell.size(), 3);
      rest.remove_prefix(PairSafeDrop(rest, w - 1));
      continue;
    }

    char c = rest.front();
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
      rest.remove_prefix(1);
      out.append(common::PrinterCode(codeBlock, c));
      continue;
    }
    out.push_back('^');
  }
  out.append("\r\n");
  return out;
}

}  // namespace moxi::print
