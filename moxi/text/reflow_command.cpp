// Ctrl+A: the line block reflowed as one paragraph.
#include <algorithm>
#include <span>
#include <string>

#include "common/console.h"
#include "common/number.h"
#include "moxi/commands.h"
#include "moxi/core/dialogue.h"
#include "moxi/core/keys.h"
#include "moxi/core/lines.h"
#include "moxi/core/screen.h"
#include "moxi/text/reflow_text.h"

namespace moxi {

namespace {

using common::Gb;

constexpr int kNoticeColumn = 35;

// A notice on the status row, read by one key; the status line comes back.
void Notice(const Bytes& text, CursorMark mark) {
  StatusText(kNoticeColumn, text);
  WaitEditorAnswer();
  EndStatusDialogue(mark);
}

}  // namespace

void CmdReflow() {
  Editor& e = E();
  CursorMark mark = BeginStatusDialogue();
  StatusText(59, Gb("(字母+回车键放弃排版)"));

  const int B = e.blockFirst;
  const int last = std::min(B + e.blockCount - 1, e.lineCount);
  if (B < 1 || e.blockCount < 1 || last < B || B > e.topOffset + e.displayRows ||
      last <= e.topOffset) {
    Notice(Gb("(未定义行块或光标不在行块附近,"), mark);
    return;
  }

  const Bytes prompt = Gb("现对行块内容排版,宽度为") + " " + std::to_string(e.reflowWidth) +
                       Gb(" 若改之,请输新值:");
  Bytes answer = StatusAskText(kPromptColumn, prompt,
                               common::kScreenCols - kPromptColumn - 2 -
                                   static_cast<int>(prompt.size()));
  int width = e.reflowWidth;
  if (!answer.empty()) {
    long w = common::ReadInteger(answer);
    if (w < text::kMinReflowWidth || w > text::kMaxReflowWidth) {
      EndStatusDialogue(mark);
      return;
    }
    width = static_cast<int>(w);
  }

  const std::vector<Bytes> block = CopyLines(B, last - B + 1);
  text::ReflowResult r = text::ReflowParagraph(block, width, e.lineType);
  const int made = static_cast<int>(r.lines.size());
  // A table line first: there is nothing to reflow, and nothing goes in
  // front of the table.
  if (r.consumed == 0) {
    EndStatusDialogue(mark);
    return;
  }
  // Centring goes on with the width of the last reflow made.
  e.reflowWidth = width;
  SetModified();
  ReplaceLines(B, r.consumed, std::move(r.lines));
  e.blockFirst = B;
  e.blockCount = made;

  const int N = made;
  e.topOffset = std::max(0, B + N + 2 - e.displayRows);
  e.horizOffset = 0;
  NormalColours();
  PutCursor(B + N - 1 - e.topOffset, 1);
  RedrawScreen();
}

}  // namespace moxi
