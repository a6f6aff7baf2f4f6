// F5: find, change, or go to a line, from one prompt on the status row.
#include <limits>

#include "common/console.h"
#include "moxi/commands.h"
#include "moxi/core/dialogue.h"
#include "moxi/core/editing.h"
#include "moxi/core/lines.h"
#include "moxi/core/screen.h"
#include "moxi/text/search_text.h"

namespace moxi {

namespace {

using common::Gb;

constexpr int kBusyColumn = 39;

// The answer stays on the status row (it ends at column 79).
Bytes Ask(int col, const Bytes& prompt) {
  int room = common::kScreenCols - (col + static_cast<int>(prompt.size()) + 2);
  return StatusAskText(col, prompt, room < 1 ? 1 : room);
}

void NotFound() {
  StatusText(1, Bytes(64, '*') + Gb("未找到") + Bytes(8, '*'));
}

void Finish(int line, int col) {
  NormalColours();
  GotoPosition(line, col, true);
}

// Draws the lines a change touched that lie in the window.
void RedrawChanged(const std::vector<int>& changed) {
  Editor& e = E();
  NormalColours();
  for (int n : changed) {
    int row = n - e.topOffset;
    if (row < 1 || row > e.displayRows) continue;
    PutCursor(row, 1);
    RedrawLine(n);
  }
}

}  // namespace

void CmdSearch() {
  Editor& e = E();
  const int line = CursorLine(), col = CursorPos();
  CursorMark mark = BeginStatusDialogue();
  for (;;) {
    int askAt = kPromptColumn;
    if (e.lastSearch.size() > 1) {
      StatusText(kPromptColumn, Gb(" 上次找: ") + e.lastSearch + " ");
      askAt = kSecondFieldColumn;
    }
    Bytes answer = Ask(askAt, Gb("现找(Look for)"));
    text::F5Command cmd = text::ParseF5Answer(answer, &e.lastSearch);

    if (cmd.kind == text::F5Kind::GoToLine) {
      int target = text::GoToLineTarget(cmd.answer, e.lineCount);
      if (target == 0) {
        EndStatusDialogue(mark);
      } else {
        Finish(target, 1);
      }
      return;
    }

    // Beyond the cursor line the search may take a while: say so.
    bool onCursorLine = static_cast<int>(Line(line).size()) > col &&
                        text::FindInLine(Line(line), cmd.pattern, col + 1) > 0;
    if (!onCursorLine || cmd.global) StatusText(kBusyColumn, Gb("正在找"));

    if (cmd.kind == text::F5Kind::Search) {
      text::Place p = text::FindForward(LineView, e.lineCount, line, col, cmd.pattern);
      if (p.line == 0) {
        NotFound();
        continue;
      }
      Finish(p.line, p.col);
      return;
    }

    text::ChangeResult r =
        text::ChangeForward(LineView, e.lineCount, SetLine, line, col, cmd.pattern,
                            cmd.replacement, cmd.global, std::numeric_limits<int>::max());
    if (r.found.line == 0) {
      NotFound();
      continue;
    }
    if (r.changes > 0) SetModified();
    RedrawChanged(r.changedLines);
    if (r.refused > 0) common::Beep();
    Finish(r.found.line, r.found.col);
    return;
  }
}

}  // namespace moxi
