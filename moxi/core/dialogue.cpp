/*
 * Asks the editor's questions, either on the status row or on a cleared screen. A status-row
 * dialogue saves the cursor first, prints its prompts over a row of stars, and hands the saved
 * mark back at the end.
 */
#include "moxi/core/dialogue.h"

#include "common/console.h"
#include "common/number.h"
#include "moxi/core/keys.h"

namespace moxi {

CursorMark BeginStatusDialogue() {
  CursorMark mark = MarkCursor();
  StatusColours();
  PutCursor(StatusRow(), 1);
  common::Print(Bytes(79, '*'));
  return mark;
}

// Sets colours and position itself, so fields can be written in any order.
void StatusText(int col, const Bytes& text) {
  StatusColours();
  PutCursor(StatusRow(), col);
  common::Print(text);
}

Bytes StatusAskText(int col, const Bytes& prompt, int maxLen) {
  StatusText(col, prompt + "? ");
  return common::InputLine(maxLen);
}

double StatusAskNumber(int col, const Bytes& prompt) {
  StatusText(col, prompt + "? ");
  return common::InputNumber();
}

long StatusAskInteger(int col, const Bytes& prompt) {
  return common::RoundToInt(StatusAskNumber(col, prompt));
}

bool StatusAskKey(int col, const Bytes& prompt, char letter) {
  StatusText(col, prompt);
  return common::AnswerIs(WaitEditorAnswer(), letter);
}

// Needs the mark from BeginStatusDialogue, since the prompts have moved the cursor.
void EndStatusDialogue(CursorMark mark) {
  NormalColours();
  PutCursor(mark.row, mark.col);
  ShowStatusLine();
}

// Leaves the cursor after the text, where AskKey or AskFileName carries on.
void ScreenMessage(const Bytes& text) {
  NormalColours();
  common::Cls();
  common::Print(text);
}

bool AskKey(const Bytes& text, char letter) {
  common::Print(text);
  return common::AnswerIs(WaitEditorAnswer(), letter);
}

Bytes AskFileName(const Bytes& lead) {
  common::Print(lead + E().promptName);
  common::EndLine();
  common::Print(E().promptNameEnglish + "? ");
  return common::InputLine(255);
}

}  // namespace moxi
