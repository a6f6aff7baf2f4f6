/*
 * Asks the print questions on screen and turns the answers into a PrintRequest. Each layout answer
 * passes through a range rule and is stored in the editor state at once, so values already given
 * stay changed even when the user quits at the last menu. The request carries only the mode, the
 * first page number and the destination; the layout has to be read from the editor state.
 */
#include "moxi/print/print_dialog.h"

#include <climits>
#include <string>

#include "common/console.h"
#include "common/files.h"
#include "common/number.h"
#include "moxi/core/keys.h"
#include "moxi/core/screen.h"
#include "moxi/core/state.h"

namespace moxi::print {

using common::Bytes;
using common::Gb;

// Above 132 the margin becomes 1, below 1 it stays as it was: 133 gives 1, 0 keeps the current
// value.
int MarginAnswer(long answer, int current) {
  if (answer > 132) return 1;
  return answer >= 1 ? static_cast<int>(answer) : current;
}

// The accepted range is 6 to 120: 5 keeps the current length, while 121 sets it to 1.
int PageLengthAnswer(long answer, int current) {
  if (answer > 120) return 1;
  return answer >= 6 ? static_cast<int>(answer) : current;
}

// An answer above 40 becomes 1, the value that stands for a pause between pages.
int PageGapAnswer(long answer, int current) {
  if (answer > 40) return 1;
  return answer >= 1 ? static_cast<int>(answer) : current;
}

// Too large an answer keeps the current column here instead of going to 1: 160 changes nothing.
int PageNumberColumnAnswer(long answer, int current) {
  return answer >= 1 && answer <= 159 ? static_cast<int>(answer) : current;
}

namespace {

void Say(const Bytes& text) { common::PrintLine(text); }

// The question, the value it has now, then the answer after "? ".
long Ask(const Bytes& label, const Bytes& shown, const Bytes& hint = Bytes()) {
  common::Print(label + shown + hint + "? ");
  long answer = common::RoundToInt(common::InputNumber());
  common::EndLine();
  return answer;
}

Bytes Shown(int value) { return " " + std::to_string(value) + " "; }

// A name the user typed for the output, or nothing to go back to the menu.
std::optional<std::string> AskFileDestination() {
  common::Print(Gb("请输入文件名") + "=" + "? ");
  Bytes name = common::InputLine();
  common::EndLine();
  if (name.empty()) return std::nullopt;
  name = common::UpcaseFileName(name);
  if (common::IsPrinterDevice(name)) return name;
  std::optional<long> length = common::FileLength(name);
  // A file of up to 3 bytes is taken without the question; a printer device has already returned
  // above.
  if (length && *length > 3) {
    common::Print(Gb("重写吗?"));
    bool yes = common::AnswerIs(WaitEditorAnswer(), 'Y');
    common::EndLine();
    if (!yes) return std::nullopt;
  }
  return name;
}

}  // namespace

std::optional<PrintRequest> AskPrintRequest(const Bytes& title) {
  Editor& e = E();
  NormalColours();
  common::ScrollBand(true, 0, 1, StatusRow(), 1, W().columns, FillAttr());
  PutCursor(1, 1);

  Say(title + Gb("-----请接通打印机..."));
  Say(Gb("1-----定页长打印"));
  Say(Gb("2-----普通打印(按文中 ^^ 分页)"));
  Say(Gb("其它键------返回"));
  std::string key = WaitEditorAnswer();
  if (key != "1" && key != "2") return std::nullopt;

  PrintRequest request;
  request.mode = key[0];
  e.leftMargin = MarginAnswer(Ask(Gb("左边空白 ="), Shown(e.leftMargin)), e.leftMargin);
  if (request.mode == '1') {
    e.pageLength = PageLengthAnswer(Ask(Gb("页长 ="), Shown(e.pageLength)), e.pageLength);
    e.pageGap = PageGapAnswer(Ask(Gb("页间空白 ="), Shown(e.pageGap), Gb("（输入 1 表示页间暂停）")),
                              e.pageGap);
    long first = Ask(Gb("起始页号 :（回车键表示不要页号）"), Bytes());
    // Page numbers count up from here; a huge answer must not overflow.
    request.firstPageNumber = first > 0 ? std::min(first, LONG_MAX / 2) : 0;
    if (request.firstPageNumber > 0)
      e.pageNumberColumn = PageNumberColumnAnswer(
          Ask(Gb("页号起始列 ="), Shown(e.pageNumberColumn)), e.pageNumberColumn);
  }

  // Comes round again only when AskFileDestination gives no name, after an empty input or a
  // refused rewrite; the earlier answers stand.
  for (;;) {
    Say(Gb("Q----退出    F----打印到文件   其它键输出到打印机"));
    std::string answer = WaitEditorAnswer();
    if (common::AnswerIs(answer, 'Q')) return std::nullopt;
    if (!common::AnswerIs(answer, 'F')) {
      request.destination = "PRN";
      return request;
    }
    if (std::optional<std::string> name = AskFileDestination()) {
      request.destination = *name;
      return request;
    }
  }
}

}  // namespace moxi::print
