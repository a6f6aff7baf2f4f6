#include "moxi/table/table_generator.h"

#include <string>

#include "common/console.h"
#include "common/linetypes.h"
#include "common/memory.h"
#include "common/number.h"
#include "moxi/commands.h"
#include "moxi/core/dialogue.h"
#include "moxi/core/lines.h"
#include "moxi/core/screen.h"
#include "moxi/table/rulings.h"

namespace moxi {

namespace {

using common::Gb;

// The answer has the rest of the status row (up to column 79).
Bytes Ask(const Bytes& prompt) {
  // Each question starts from a clean row of "*": a shorter prompt leaves
  // nothing of the one before.
  StatusText(1, Bytes(79, '*'));
  const int room = common::kScreenCols - (kPromptColumn + static_cast<int>(prompt.size()) + 2);
  return StatusAskText(kPromptColumn, prompt, room < 1 ? 1 : room);
}

bool Blank(const Bytes& answer) { return common::TrimLeft(answer).empty(); }

long AnswerInteger(const Bytes& answer) { return common::RoundToInt(common::ReadNumber(answer)); }

// Column widths until an empty or non-positive answer (or the 50th column).
std::vector<int> AskColumnWidths() {
  std::vector<int> widths;
  long W = 2;
  while (static_cast<int>(widths.size()) < kMaxTableColumns) {
    const Bytes prompt = Gb("表的第") + " " + std::to_string(widths.size() + 1) +
                         Gb(" 列为几个汉字宽度:");
    const Bytes answer = Ask(prompt);
    if (Blank(answer)) break;
    const long n = AnswerInteger(answer);
    if (n < 1) break;
    if (n >= kMaxTableWidth || W + 2 * n + 2 >= kMaxTableWidth) continue;  // asked again
    W += 2 * n + 2;
    widths.push_back(static_cast<int>(n));
  }
  return widths;
}

int AskRowHeight() {
  const Bytes answer = Ask(Gb("每行表线内要几行汉字(默认为 1 ):"));
  if (Blank(answer)) return 1;
  const long h = AnswerInteger(answer);
  return h < 1 ? 1 : h > kMaxRowHeight ? kMaxRowHeight : static_cast<int>(h);
}

long AskRowCount() {
  const Bytes answer = Ask(Gb("该表总共需要多少行 ( 默认为 10 行 ):"));
  return Blank(answer) ? 10 : AnswerInteger(answer);
}

}  // namespace

TableRules BuildTableRules(const std::vector<int>& widths) {
  using namespace common;
  const Bytes H = RuleChar(kHorizontal), V = RuleChar(kVertical);
  TableRules t{RuleChar(kTopLeft), V, RuleChar(kLeftT), RuleChar(kBottomLeft)};
  for (int n : widths) {
    Bytes fill;
    for (int i = 0; i < n; ++i) fill += H;
    t.top += fill + RuleChar(kTopT);
    t.text += Bytes(2 * n, ' ') + V;
    t.middle += fill + RuleChar(kCross);
    t.bottom += fill + RuleChar(kBottomT);
  }
  if (!widths.empty()) {
    // The joint after the last column becomes the right edge.
    auto edge = [](Bytes& line, int role) { line.replace(line.size() - 2, 2, RuleChar(role)); };
    edge(t.top, kTopRight);
    edge(t.text, kVertical);
    edge(t.middle, kRightT);
    edge(t.bottom, kBottomRight);
  }
  return t;
}

int TableRowsThatFit(long rows, int height, int lineCount) {
  long r = rows;
  if ((height + 1L) * r + lineCount > kMaxDocumentLines)
    r = (kMaxDocumentLines - lineCount) / (height + 1L);
  return r < 1 ? 1 : static_cast<int>(r);
}

void CmdTableGenerator() {
  Editor& e = E();
  const int c = CursorLine();
  const CursorMark mark = BeginStatusDialogue();
  const std::vector<int> widths = AskColumnWidths();
  if (!widths.empty()) {
    const int h = AskRowHeight();
    const long asked = std::max(AskRowCount(), 0L);
    const int r = TableRowsThatFit(asked, h, e.lineCount);
    const TableRules t = BuildTableRules(widths);
    // Each line a string of its own: a table that would take more than half
    // of the memory left (millions of rows asked for by a slip) is refused
    // with the bell, before it could end the editor and the document with it.
    const double lines = (h + 1.0) * r + 1, bytesPerLine = sizeof(Bytes) + t.text.size() + 16;
    if (lines * bytesPerLine > common::AvailableMemory() / 2.0) {
      common::Beep();
    } else {
      std::vector<Bytes> table;
      table.reserve((h + 1L) * r + 1);
      table.push_back(t.top);
      for (int g = 0; g < r; ++g) {
        for (int i = 0; i < h; ++i) table.push_back(t.text);
        table.push_back(g == r - 1 ? t.bottom : t.middle);
      }
      InsertLines(c + 1, std::move(table));
      e.lcpMode = true;
      UpdateModeTexts();
    }
  }
  NormalColours();
  SetModified();
  e.horizOffset = 0;
  PutCursor(mark.row, 1);
  RedrawScreen();
}

}  // namespace moxi
