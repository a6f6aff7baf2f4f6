// Dialogues on the status row and on a cleared screen, shared by every
// command that asks something.
//
// Status-row dialogue:
//   CursorMark m = BeginStatusDialogue();      // row of "*" in swapped colours
//   long w = StatusAskInteger(5, Gb("宽度"));  // prompt at column 5, "? ", answer
//   StatusText(41, Gb("..."));                 // a second field at column 41
//   EndStatusDialogue(m);                      // status line back, cursor back
#pragma once
#include <string>

#include "moxi/core/screen.h"

namespace moxi {

constexpr int kPromptColumn = 5;
constexpr int kSecondFieldColumn = 41;

CursorMark BeginStatusDialogue();
// Text at a column of the status row, in the status colours.
void StatusText(int col, const Bytes& text);
// Prompt at col followed by "? "; the answer is read there.
Bytes StatusAskText(int col, const Bytes& prompt, int maxLen = 70);
double StatusAskNumber(int col, const Bytes& prompt);
long StatusAskInteger(int col, const Bytes& prompt);  // the nearest integer
// One key after a prompt at col; true when it is the letter (either case).
bool StatusAskKey(int col, const Bytes& prompt, char letter);
void EndStatusDialogue(CursorMark mark);

// Cleared-screen dialogues (normal colours).
// Clears the screen and shows text on row 1.
void ScreenMessage(const Bytes& text);
// Shows text at the cursor and reads one key: true when it is the letter.
bool AskKey(const Bytes& text, char letter);
// lead + "请输入文件名" on the cursor's row, "Please input the filename" on
// the next, then "? " and the answer.
Bytes AskFileName(const Bytes& lead);

}  // namespace moxi
