// Ctrl+P and Ctrl+T: the print dialog, then the job.
#include <algorithm>
#include <optional>
#include <string_view>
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

// Lines first..last of the document, read from the line table as the job
// prints them.
class DocumentLines : public print::LineSource {
 public:
  DocumentLines(int first, int last) : first_(first), count_(std::max(last - first + 1, 0)) {}
  size_t Count() const override { return static_cast<size_t>(count_); }
  std::string_view Line(size_t i) const override { return LineView(first_ + static_cast<int>(i)); }

 private:
  int first_, count_;
};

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
    notice = print::RunPrintJob(*request, DocumentLines(std::max(first, 1), std::min(last, E().lineCount)), cells);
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
