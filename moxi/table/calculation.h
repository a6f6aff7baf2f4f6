// Calculation in table cells: Ctrl+C works a formula typed in the text
// (a column formula "C3=C1*C2" over the line block, or a plain expression),
// Ctrl+S sums the numbers of the line block at the cursor column.
#pragma once
#include <string_view>

#include "common/text.h"

namespace moxi {

// A cell is the text between the N-th and the (N + 1)-th vertical line of
// the current line type (whole characters only); start is the position of
// its first byte. A line with fewer than N + 1 vertical lines has no cell N
// (empty text, start 0).
struct TableCell {
  common::Bytes text;
  int start = 0;
};
TableCell GetCell(std::string_view line, long n);

// The formula that ends a text (already trimmed and upper-cased): the
// characters after the last one that cannot belong to a formula ("ROUND"
// counts as formula text).
common::Bytes FormulaAtEnd(std::string_view text);

// A column formula "Cn=expression" or "Cn=ROUND(expression,decimals)".
struct ColumnFormula {
  bool valid = false;   // false: the formula does nothing
  long target = 0;      // cell number written
  common::Bytes expression;
  int decimals = 20;    // as EvaluateExpression takes them
};
ColumnFormula ParseColumnFormula(std::string_view formula);

// The expression with every cell reference replaced by the number its cell
// of line holds. Empty result with skip: the line lacks a referenced cell;
// with stop: a reference without a positive cell number ends the command.
struct Substitution {
  common::Bytes expression;
  bool skip = false, stop = false;
};
Substitution SubstituteCells(std::string_view expression, std::string_view line);

// A result as it fits into width bytes: right-aligned, or width "*"
// characters when it is longer.
common::Bytes FitRight(const common::Bytes& result, int width);

// Number text as the calculation writes it: no leading blank.
common::Bytes ResultText(double value);

}  // namespace moxi
