// Ctrl+P and Ctrl+T: the print dialog, then the job.
#include <algorithm>
#include <optional>
#include <vector>

#include "common/linetypes.h"
#include "moxi/commands.h"
#include "moxi/core/notice.h"
#include "moxi/core/screen.h"
#include "moxi/core/state.h"
#include "moxi/print/print_dialog.h"
#include "moxi/print/print_job.h"

namespace moxi {

namespace {

void PrintLines(int first, int last, bool cellInsertion, const char* title) {
  CursorMark mark = MarkCursor();
  print::CellInsertion cells;
  cells.on = cellInsertion;
  // Cells come from the cursor's row as it is when the job starts.
  cells.cursorLine = Line(CursorLine());
  cells.verticalLine = common::RoleChar(E().lineType, common::kVertical);

  std::string notice;
  std::optional<print::PrintRequest> request = print::AskPrintRequest(common::Gb(title));
  if (request) {
    std::vector<Bytes> lines;
    for (int n = std::max(first, 1); n <= std::min(last, E().lineCount); ++n)
      lines.emplace_back(LineView(n));
    notice = print::RunPrintJob(*request, lines, cells);
  }
  RedrawScreenAt(mark);
  if (!notice.empty()) ShowStatusNotice(notice);
}

}  // namespace

void CmdPrintFromCursor() { PrintLines(CursorLine(), E().lineCount, false, "从当前行开始打印"); }

void CmdPrintBlock() {
  const Editor& e = E();
  if (e.blockFirst < 1 || e.blockCount < 1) return;
  PrintLines(e.blockFirst, e.blockFirst + e.blockCount - 1, true, "打印所定义的行块");
}

}  // namespace moxi
