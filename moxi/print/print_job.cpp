#include "moxi/print/print_job.h"

#include <memory>
#include <string>

#include "common/console.h"
#include "common/failures.h"
#include "common/files.h"
#include "common/linetypes.h"
#include "common/pdf_output.h"
#include "moxi/core/keys.h"
#include "moxi/core/screen.h"
#include "moxi/core/state.h"
#include "moxi/print/pagination.h"

namespace moxi::print {

using common::Bytes;
using common::Gb;

namespace {

Layout CurrentLayout() {
  const Editor& e = E();
  Layout layout;
  layout.leftMargin = e.leftMargin;
  layout.pageLength = e.pageLength;
  layout.pageGap = e.pageGap;
  layout.pageNumberColumn = e.pageNumberColumn;
  return layout;
}

// A printer can take minutes: the status row tells which page is going out.
void ShowProgress(size_t page, size_t pages) {
  CursorMark mark = MarkCursor();
  StatusColours();
  PutCursor(StatusRow(), 1);
  common::Print(Gb("正在打印第 ") + std::to_string(page) + Gb(" 页 (共 ") + std::to_string(pages) +
                Gb(" 页)") + "  ");
  NormalColours();
  PutCursor(mark.row, mark.col);
  common::Refresh();
}

// Everything sent so far goes to the printer; true to go on with the next page.
bool PageBreakPause(common::OutputStream& out) {
  out.Reopen();
  common::PrintLine(Gb("请你注意换纸分页....."));
  common::PrintLine(Gb("Q-----中止打印,   C-----继续...."));
  for (;;) {
    std::string key = WaitEditorAnswer();
    if (common::AnswerIs(key, 'Q')) return false;
    if (common::AnswerIs(key, 'C')) return true;
  }
}

// The spooler's title for the job and what the PDF needs to know.
common::PrintJobInfo JobInfo() {
  const std::string& name = E().fileName;
  const size_t slash = name.rfind('/');
  return {slash == std::string::npos ? name : name.substr(slash + 1),
          common::IsLineTypeTwo(E().lineType)};
}

}  // namespace

std::string RunPrintJob(const PrintRequest& request, const LineSource& lines, const CellInsertion& cells) {
  const Layout layout = CurrentLayout();
  const Pagination pages = request.mode == '1'
                               ? Pagination::Fixed(lines.Count(), layout, request.firstPageNumber)
                               : Pagination::Marked(lines);
  std::unique_ptr<common::OutputStream> out = common::OpenPrintOutput(request.destination, JobInfo());
  // A document of pages has no printer to take the codes.
  const Bytes codes = out->Paged() ? Bytes() : E().printerCodes;
  // A PDF draws every character, a printer has GB2312 only, a file keeps
  // the others in GB18030.
  const common::PrintedBeyond beyond = out->Paged()      ? common::PrintedBeyond::kAsText
                                       : out->IsDevice() ? common::PrintedBeyond::kMark
                                                         : common::PrintedBeyond::kGb18030;
  // A page goes out in one write rather than a write a line.
  Bytes pending;
  auto send = [&] {
    if (pending.empty()) return;
    out->Write(pending);
    pending.clear();
  };
  for (size_t p = 0; p < pages.PageCount(); ++p) {
    ShowProgress(p + 1, pages.PageCount());
    const Page page = pages.PageAt(p);
    for (const PageLine& line : page.lines) {
      try {
        PollF1();
      } catch (const common::F1Interrupt&) {
        send();
        out->Close();  // what went out before F1 stays printed
        throw;
      }
      pending += SentBytes(line, lines, layout.leftMargin, codes, cells, beyond);
    }
    if (out->Paged()) {
      send();
      out->EndPage();
      continue;
    }
    for (int i = 0; i < page.gapLines; ++i) pending += "\r\n";
    send();
    if (page.pauseAfter && out->IsDevice() && !PageBreakPause(*out)) break;
  }
  out->Close();
  return out->Notice();
}

}  // namespace moxi::print
