// Ctrl+C: a column formula over the line block, or a plain expression.
#include "moxi/table/calculation.h"

#include <algorithm>

#include "common/console.h"
#include "common/linetypes.h"
#include "common/number.h"
#include "moxi/commands.h"
#include "moxi/core/lines.h"
#include "moxi/core/screen.h"
#include "moxi/table/expression.h"
#include "moxi/table/rulings.h"

namespace moxi {

namespace {

using common::Bytes;

// Scanning back from the cursor, the first character outside this set ends the formula. The small
// "c" must stay in it, because FormulaAtEnd masks ROUND with that letter.
constexpr std::string_view kFormulaChars = "cC&hH123456789()0.,+-*/=deDE^";
constexpr std::string_view kRound = "ROUND";
constexpr int kAsFormatted = 20;  // decimals that leave a result as formatted
constexpr long kNoSuchCell = 1L << 30;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Cell number of the digits after a "C" (leading zeros allowed); a number
// too long for any line gives a cell that no line has.
long CellNumber(std::string_view digits) {
  long n = 0;
  for (char c : digits) {
    n = n * 10 + (c - '0');
    // The capped number matches no cell, so SubstituteCells skips the line; a "C" without digits
    // gives 0 instead, which stops the whole run.
    if (n >= kNoSuchCell) return kNoSuchCell;
  }
  return n;
}

// "=" and the value, after the expression that ends at the cursor.
void PlainExpression(const Bytes& expression) {
  // The text is already upper case, so a "C" here is a cell reference, which has no line to read
  // from outside a column formula.
  if (expression.find('C') != Bytes::npos) return;
  const Bytes result = "=" + EvaluateExpression(expression, kAsFormatted) + " ";
  const int n = CursorLine(), pos = CursorPos();
  Bytes line = Line(n);
  const size_t before = static_cast<size_t>(pos - 1);
  // The result goes in at the cursor, which may stand past the end of the line: with the cursor at
  // 10, a 6-byte line is first padded to 9 bytes.
  if (line.size() < before) line.resize(before, ' ');
  SetLine(n, line.insert(before, result));
  SetModified();
  DrawRestOfRow(n, CursorCol());
}

// Works out the formula once for each line of the block and writes the result into that line's
// target cell. The cells are read before the target is replaced, so a formula such as C3=C3*2 uses
// the old value.
void ColumnFormulaOverBlock(const ColumnFormula& f) {
  Editor& e = E();
  if (e.blockFirst < 1 || e.blockCount < 1) return;
  const CursorMark mark = MarkCursor();
  const int last = std::min(e.blockFirst + e.blockCount - 1, e.lineCount);
  for (int L = e.blockFirst; L <= last; ++L) {
    const Substitution x = SubstituteCells(f.expression, Line(L));
    // A stop comes from the formula itself and would recur on every line; a skip concerns this
    // line only.
    if (x.stop) break;
    if (x.skip) continue;
    // A failure leaves the lines already written as they are now.
    const Bytes result = EvaluateExpression(x.expression, f.decimals);
    const TableCell target = GetCell(Line(L), f.target);
    const int w = static_cast<int>(target.text.size());
    if (w == 0) continue;
    Bytes line = Line(L);
    // Exactly w bytes replace w bytes, so the rulings to the right keep their positions.
    SetLine(L, line.replace(static_cast<size_t>(target.start - 1), static_cast<size_t>(w),
                            FitRight(result, w)));
    SetModified();
    const int row = L - e.topOffset;
    // Lines of the block outside the window are changed without being drawn.
    if (row >= 1 && row <= e.displayRows) {
      PutCursor(row, 1);
      RedrawLine(L);
    }
  }
  PutCursor(mark.row, mark.col);
}

}  // namespace

// Cell n is the text between vertical rules n and n + 1, so a cell without its closing rule does
// not exist. With rules at bytes 0-1 and 4-5 around "12", cell 1 is "12" with start 3: the start
// is 1-based, and an empty result means no such cell or one of no width.
TableCell GetCell(std::string_view line, long n) {
  if (n < 1) return {};
  const Bytes vertical = RuleChar(common::kVertical);
  const size_t len = line.size();
  long seen = 0;
  size_t start = 0;
  for (size_t i = 0; i < len; ++i) {
    if (!common::IsHighByte(static_cast<unsigned char>(line[i]))) continue;
    if (i + 1 < len && line.substr(i, 2) == vertical) {
      ++seen;
      if (seen == n) start = i + 2;
      if (seen == n + 1) return {Bytes(line.substr(start, i - start)), static_cast<int>(start) + 1};
    }
    // Stepping over whole characters keeps the second byte of one and the first byte of the next
    // from being taken for a rule.
    ++i;  // the second byte of the character
  }
  return {};
}

// Returns the longest run of formula characters that ends the text: "SUM C3=ROUND(C1,2)" gives
// "C3=ROUND(C1,2)". The result is empty when the last character does not belong to a formula.
Bytes FormulaAtEnd(std::string_view text) {
  Bytes marked(text);
  // The letters of ROUND are not all formula characters. The mask has the same five bytes, so
  // positions found in the copy hold for the original text.
  for (size_t at = marked.find(kRound); at != Bytes::npos; at = marked.find(kRound, at))
    marked.replace(at, kRound.size(), "ccccc");
  int start = 1;
  for (int i = static_cast<int>(marked.size()); i >= 1; --i) {
    const bool formulaChar = kFormulaChars.find(marked[i - 1]) != std::string_view::npos &&
                             !common::IsSecondByte(marked, i);
    if (!formulaChar) {
      start = i + 1;
      break;
    }
  }
  return Bytes(text.substr(static_cast<size_t>(start - 1)));
}

// Splits "C3=ROUND(C1*C2,2)" into target 3, expression "C1*C2" and 2 decimals. Each early return
// leaves before valid is set, and CmdCalculate then does nothing.
ColumnFormula ParseColumnFormula(std::string_view formula) {
  ColumnFormula f;
  if (formula.empty() || formula[0] != 'C') return f;
  f.target = common::RoundToInt(common::ReadNumber(formula.substr(1)));
  const size_t eq = formula.find('=');
  if (f.target < 1 || eq == std::string_view::npos) return f;
  std::string_view rest = formula.substr(eq + 1);
  if (rest.empty()) return f;
  if (rest.substr(0, 6) == "ROUND(") {
    std::string_view inner = rest.substr(6);
    const size_t comma = inner.find(',');
    if (comma != std::string_view::npos) {
      const long d = common::RoundToInt(common::ReadNumber(inner.substr(comma + 1)));
      // Decimals are held to 0 through 20; without ROUND the value is 20, which leaves the result
      // as formatted.
      f.decimals = d < 0 ? 0 : d > kAsFormatted ? kAsFormatted : static_cast<int>(d);
      inner = inner.substr(0, comma);
    } else {
      f.decimals = 0;
      if (!inner.empty() && inner.back() == ')') inner.remove_suffix(1);
    }
    if (inner.empty()) return f;
    f.expression = Bytes(inner);
  } else {
    f.expression = Bytes(rest);
    f.decimals = kAsFormatted;
  }
  f.valid = true;
  return f;
}

// Puts the line's numbers in place of the cell references: with 3 and 4 in the first two cells,
// "C1*C2" becomes "3*C2", then "3*4". When stop or skip is set, the expression may be only partly
// replaced and must not be evaluated.
Substitution SubstituteCells(std::string_view expression, std::string_view line) {
  Substitution s{Bytes(expression)};
  Bytes& x = s.expression;
  for (size_t at = x.find('C'); at != Bytes::npos; at = x.find('C', at)) {
    size_t end = at + 1;
    while (end < x.size() && IsDigit(x[end])) ++end;
    const long n = CellNumber(std::string_view(x).substr(at + 1, end - at - 1));
    if (n < 1) {
      s.stop = true;
      return s;
    }
    const TableCell cell = GetCell(line, n);
    if (cell.text.empty()) {
      s.skip = true;
      return s;
    }
    const Bytes value = ResultText(common::ReadNumber(cell.text));
    x.replace(at, end - at, value);
    // The search goes on behind the inserted value, whose length may differ from that of the
    // reference.
    at += value.size();
  }
  return s;
}

// "12.5" in width 6 gets two blanks in front; in width 3 it becomes "***". The size test must come
// first, or the unsigned subtraction would wrap.
Bytes FitRight(const Bytes& result, int width) {
  if (static_cast<int>(result.size()) > width) return Bytes(static_cast<size_t>(width), '*');
  return Bytes(static_cast<size_t>(width) - result.size(), ' ') + result;
}

Bytes ResultText(double value) {
  Bytes text = FormatNumber(value);
  if (!text.empty() && text[0] == ' ') text.erase(0, 1);
  return text;
}

void CmdCalculate() {
  const int pos = CursorPos();
  const Bytes before = common::UpcaseAscii(common::TrimRight(common::Mid(Line(CursorLine()), 1, pos - 1)));
  const Bytes formula = FormulaAtEnd(before);
  // The shortest text worked on has three characters, such as "1+2".
  if (formula.size() < 3) return;
  if (formula[0] != 'C') {
    PlainExpression(formula);
    return;
  }
  const ColumnFormula f = ParseColumnFormula(formula);
  if (f.valid) ColumnFormulaOverBlock(f);
}

}  // namespace moxi
