// Ctrl+S: the sum of the numbers that the lines of the line block hold at
// the cursor column, written at the cursor.
#include <algorithm>
#include <cmath>

#include "common/console.h"
#include "common/failures.h"
#include "common/number.h"
#include "moxi/commands.h"
#include "moxi/core/lines.h"
#include "moxi/core/screen.h"
#include "moxi/table/calculation.h"
#include "moxi/table/rulings.h"

namespace moxi {

namespace {

// The range of the calculations (as in the evaluator): a sum beyond it
// fails like any other overflow.
const double kOverflow = std::ldexp(1.0, 127);

// The number that a line holds from position col: leading blanks skipped,
// up to the first blank after it.
double NumberAt(const Bytes& line, int col) {
  Bytes t = common::TrimLeft(common::Mid(line, col, static_cast<int>(line.size())));
  const size_t blank = t.find(' ');
  if (blank != Bytes::npos) t.resize(blank + 1);
  return common::ReadNumber(t);
}

}  // namespace

void CmdSumColumn() {
  Editor& e = E();
  SetModified();
  if (e.blockFirst < 1 || e.blockCount < 1) return;
  const int n = CursorLine(), C = CursorPos();
  Bytes line = Line(n);
  if (static_cast<int>(line.size()) < C) {
    line.resize(static_cast<size_t>(C), ' ');
    SetLine(n, line);  // padded out to the cursor even when nothing is written
  }
  const Bytes rest = line.substr(static_cast<size_t>(C - 1));

  double sum = 0;
  const int last = std::min(e.blockFirst + e.blockCount - 1, e.lineCount);
  for (int L = e.blockFirst; L <= last; ++L) sum += NumberAt(Line(L), C);
  if (!std::isfinite(sum) || std::fabs(sum) >= kOverflow)
    throw common::CalcError("overflow (beyond 1.7D+38)");

  Bytes result = ResultText(sum);
  const int P = FindRuleChar(rest, CurrentLineType(), Direction::kForward);
  if (P > static_cast<int>(rest.size())) {
    result += " " + rest;
  } else if (P == 1) {
    return;  // the cursor is on a ruling
  } else {
    result = FitRight(result, P - 1) + rest.substr(static_cast<size_t>(P - 1));
  }
  SetLine(n, line.substr(0, static_cast<size_t>(C - 1)) + result);
  DrawRestOfRow(n, CursorCol());
}

}  // namespace moxi
