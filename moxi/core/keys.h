// Keys for the editor's commands: the console's keys, with the F1 trap
// and the keys that a command took from the keyboard ahead of their time.
// Commands read keys only through these (dialogues that read a typed line
// use common::InputLine).
#pragma once
#include <string>

namespace moxi {

constexpr int kScanF1 = 59;

// True for the key text "\0" + scan.
bool IsScan(const std::string& key, int scan);
bool IsExtended(const std::string& key);
int ScanOf(const std::string& key);  // 0 for a single byte

// Next key, waiting at most waitMs; empty when none came. While the F1
// trap is armed, F1 throws common::F1Interrupt.
std::string PollEditorKey(int waitMs = 0);
// Next key, waiting as long as it takes (common::InputEnded at the end of
// the input). F1 as above.
std::string WaitEditorKey();
// Long commands call this between steps: F1 throws common::F1Interrupt
// while the trap is armed; any other key is kept for later.
void PollF1();
// Arms and disarms the F1 trap (the main loop does this around commands).
void ArmF1(bool armed);
// One whole keystroke for a one-key question: a Chinese character gives
// its two bytes together (F1 as above).
std::string WaitEditorAnswer();
// The rest of a keystroke whose first key a command has taken: for the
// first byte of a Chinese character, both bytes; any other key as it is.
std::string WholeKey(std::string key);
// Left, Right, Backspace and Del: when the key being carried out waited
// longer than a key repeat takes before the program read it, while the
// program was carrying out that same key over and over, it has fallen
// behind a held-down key: up to two further presses of it waiting in the
// keyboard are dropped so that the key stops when it is released. Presses
// read before that run of the key began were typed ahead behind another
// command (a paste, a long one) and all count, as does a different key.
constexpr int kFallenBehindMs = 150;
// The main loop tells which key it carries out next (for the run above).
void NoteDispatchedKey(const std::string& key);
void DropRepeats(const std::string& key);
// True when no key is queued and the scripted console has run dry (tests).
bool KeysIdle();

}  // namespace moxi
