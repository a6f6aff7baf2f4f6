/*
 * Prints the report page by page: the title once, then head, record lines and bottom on each page,
 * and the end section last. PrintReport drives the loop, PrintSection writes the template lines
 * tagged with a word, and PageBreak parts the pages. They share s.page, whose lineCount decides
 * when a page is full and whose recordState carries a half-printed record over to the next page.
 * The overload without a layout gets one from CheckedLayout.
 */
#include "veld/report.h"

#include <algorithm>

#include "common/console.h"
#include "common/files.h"
#include "common/text.h"
#include "veld/dbf_reader.h"
#include "veld/run.h"
#include "veld/template.h"

namespace veld {

using common::Gb;

void PageBreak(State& s) {
  PageState& p = s.page;
  p.firstRecord = true;
  ++p.pageNumber;
  p.lineCount = 0;
  const Options& opt = s.opt;
  if (s.out->Paged()) {  // a PDF page ends: no mark, gap or pause
    s.out->EndPage();
    return;
  }
  if (opt.output != "PRN") {
    // A left margin of 5 puts 4 blanks before the mark.
    Bytes mark = opt.leftMargin > 1 ? Bytes(opt.leftMargin - 1, ' ') : Bytes();
    s.out->Write(mark + "^^\r\n");
    return;
  }
  if (opt.pageGap != 1) {
    for (long i = 0; i < opt.pageGap; ++i) s.out->Write("\r\n");
    return;
  }
  // The printer gets the page so far while the user changes the paper.
  s.out->Close();
  if (common::CursorCol() != 1) common::EndLine();  // the banner's last line has no end
  common::PrintLine(Gb("请注意分页 Hand the paper,please!"));
  common::PrintLine(Gb("Q-----终止打印 interrupt   C-----继续 continue"));
  for (;;) {
    std::string key = common::WaitWholeKey();
    if (common::AnswerIs(key, 'Q')) EndRun(0);
    if (common::AnswerIs(key, 'C')) break;
  }
  s.out->Reopen();
}

int PrintSection(State& s, std::string_view word, int first) {
  // TITLE and HEAD end at the first tagged line without their word, whose 1-based number is
  // returned; BOTTOM and END skip such lines and search to the end of the template, giving 0.
  bool passOver = word == "BOTTOM" || word == "END";
  for (int i = first; i <= static_cast<int>(s.templ.size()); ++i) {
    const TemplateLine& l = s.templ[i - 1];
    if (!l.tagged) continue;
    if (!HasWord(l, word)) {
      if (passOver) continue;
      return i;
    }
    ++s.page.lineCount;
    // With 58 lines to a page, an END line counted as 59 starts a new page: PageBreak sets the
    // count to 0 and the line becomes number 1.
    if (word == "END" && s.page.lineCount > s.opt.pageLength) {
      PageBreak(s);
      ++s.page.lineCount;
    }
    WriteLine(s, ReplaceMarks(l.drawn, s.page.pageNumber, s.opt));
  }
  return 0;
}

Layout CheckedLayout(State& s) {
  const Options& opt = s.opt;
  Layout L = AnalyseTemplate(s.templ, static_cast<int>(s.data.fields.size()));
  const Bytes& name = opt.sample;
  bool usable = L.titleEnd != 0 && L.fieldRow.size() >= 4 && !L.columns.empty();
  if (L.tooManyColumns)
    EndRun(1, Gb("样本表格 ") + name + Gb(" 的记录行超过 128 栏\nThe field row has more than 128 columns"));
  if (!usable)
    EndRun(1, Gb("样本表格 ") + name + Gb(" 中没有带栏目标记的记录行 (&field)\nThe sample table has no field row with column marks"));
  if (L.headEnd == 0)
    EndRun(1, Gb("样本表格 ") + name + Gb(" 的表头之后没有其他行\nNothing follows the head section of the sample table"));
  // Without this check a page whose head fills the room would print no record line, and
  // PrintReport would go on breaking pages without reaching the last record.
  if (opt.pageLength - L.bottomCount <= L.headLines)
    EndRun(1, Gb("每页打印行数 /PL 太小, 表头和表尾之间放不下记录\nThe page length /PL leaves no room for records"));
  return L;
}

void PrintReport(State& s, double last) { PrintReport(s, CheckedLayout(s), last); }

void PrintReport(State& s, const Layout& L, double last) {
  const Options& opt = s.opt;
  PageState& p = s.page;
  p = PageState{};
  p.pageNumber = opt.firstPage;

  PrintSection(s, "TITLE", 1);
  p.current = std::max(1L, opt.first) - 1;  // there is no record before 1
  p.recordState = 0;
  long room = opt.pageLength - L.bottomCount;
  Bytes line;  // one buffer for every record line
  for (;;) {
    p.firstRecord = true;
    PrintSection(s, "HEAD", L.titleEnd);
    while (room > p.lineCount) {
      // State 0 asks for the next record, 1 means its first line is due, and 2 or more a further
      // line of the same record, which is not read again.
      if (p.recordState == 0) {
        if (p.current + 1 > last) {
          // Stepping past the last record lets the test after BOTTOM end the report: with last 3,
          // current becomes 4.
          ++p.current;
          break;
        }
        ++p.current;
        p.recordState = 1;
        ReadRecord(s, p.current);
      }
      if (p.recordState == 1 && !p.firstRecord && L.interLine) {
        ++p.lineCount;
        WriteLine(s, *L.interLine);
      }
      bool allFitted = true;
      line.clear();
      AppendRecordLine(s, L, &allFitted, &line);
      ForOutput(s, &line);
      line += "\r\n";
      s.out->Write(line);
      ++p.lineCount;
      p.firstRecord = false;
      p.recordState = allFitted ? 0 : p.recordState + 1;
      if (L.spaceLine && room > p.lineCount && p.recordState != 0) {
        ++p.lineCount;
        WriteLine(s, *L.spaceLine);
      }
    }
    PrintSection(s, "BOTTOM", L.headEnd);
    if (p.current > last) break;
    // A page that would hold no record is spared: the data are done when
    // no record is half printed and the range has no record left.
    if (p.recordState == 0 && p.current + 1 > last) break;
    PageBreak(s);
  }
  PrintSection(s, "END", L.headEnd);
}

}  // namespace veld
