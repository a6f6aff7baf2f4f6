// Ctrl+J: the pages of moxi.ovl over the top of the editing screen, one
// page after another by the space bar and the digit links.
#include <optional>
#include <string>

#include "common/console.h"
#include "moxi/commands.h"
#include "moxi/core/keys.h"
#include "moxi/core/main_loop.h"
#include "moxi/core/screen.h"
#include "moxi/core/state.h"
#include "moxi/settings/help_file.h"

namespace moxi {

namespace {

constexpr int kPageRows = kHelpTextLines;  // rows 1-10 show the page
constexpr int kSeparatorRow = kPageRows + 1;
constexpr int kPageColumn = 3;

void ShowHelpPage(const HelpPage& page) {
  ScrollWindow(kScrollUp, 0, 1, kPageRows);
  NormalColours();
  // With nine display rows the status line is row 10: no room for the rule.
  if (E().displayRows > 9) {
    PutCursor(kSeparatorRow, 1);
    common::Print(Bytes(79, '-'));
  }
  for (int k = 1; k <= kPageRows; ++k) {
    PutCursor(k, kPageColumn);
    common::Print(page.lines[k - 1]);
  }
}

}  // namespace

void CmdHelp() {
  std::optional<std::string> file = LoadHelpFile();
  if (!file) return;
  CursorMark mark = MarkCursor();
  int record = 1;
  for (;;) {
    std::optional<HelpPage> page = ParseHelpPage(*file, record);
    if (!page) break;
    ShowHelpPage(*page);
    std::string key = WaitEditorAnswer();
    int first = key.empty() ? 0 : static_cast<unsigned char>(key[0]);
    HelpStep step = NextHelpStep(*file, *page, first);
    if (step.move == HelpMove::kBadLink) {
      // No record 0: the general error recovery shows the document's top.
      RecoverFromFailure();
      return;
    }
    if (step.move == HelpMove::kLeave) break;
    record = step.record;
  }
  RedrawScreenAt(mark);
}

}  // namespace moxi
