#include "moxi/core/main_loop.h"

#include <stdexcept>

#include "common/console.h"
#include "common/failures.h"
#include "moxi/commands.h"
#include "moxi/core/document.h"
#include "moxi/core/history.h"
#include "moxi/core/journal.h"
#include "moxi/core/keys.h"
#include "moxi/core/lines.h"
#include "moxi/core/notice.h"
#include "moxi/core/screen.h"
#include "moxi/core/window.h"

namespace moxi {

namespace {

// Waits for a key; while none comes, the trailing blanks of the cursor line
// go. With nothing left to trim the wait blocks: an idle editor sleeps
// until a key (or a signal) comes, or while the journal has changes to
// write, until they are due. Empty when the scripted console ran dry.
std::string WaitTrimming() {
  MainWait waiting;
  for (;;) {
    WriteJournalIfDue();
    std::string key = PollEditorKey(0);
    if (!key.empty()) return key;
    // The trailing blanks of the cursor line go while no key comes; all at
    // once, so that a long line is copied once and not once per blank.
    const int n = CursorLine();
    const size_t kept = LineView(n).find_last_not_of(' ') + 1;
    if (kept < LineView(n).size()) {
      SetLine(n, Bytes(LineView(n).substr(0, kept)));
      continue;
    }
    if (KeysIdle()) return std::string();
    const int journalDue = JournalWaitMs();
    if (journalDue < 0) return WaitEditorKey();
    key = PollEditorKey(journalDue);
    if (!key.empty()) return key;
  }
}

void DropEmptyLastLine() {
  Editor& e = E();
  if (CursorLine() < e.lineCount && e.lineCount > 1 && LineView(e.lineCount).empty()) {
    const int dropped = e.lineCount;
    const bool marked = InBlock(dropped);
    ReplaceLines(dropped, 1, {});
    CutBlockToLineCount();
    // The row of the dropped line keeps no block marker.
    const int row = dropped - e.topOffset;
    if (marked && row >= 1 && row <= e.displayRows) MarkRow(row);
  }
}

PassResult Pass() {
  Editor& e = E();
  ResizeIfPending();
  if (CursorCol() > LastCursorColumn()) {
    e.horizOffset += kViewStep;
    PutCursor(CursorRow(), CursorCol() - kViewStep);
    RedrawScreen();
  }
  TidyLines();
  ArmF1(false);
  if (!StatusNoticeShown()) ShowPosition();
  std::string key = WaitTrimming();
  if (key.empty()) return PassResult::Idle;
  EndStatusNotice();
  DropEmptyLastLine();
  if (e.blockHighlight) {
    EndBlockHighlight();
    e.blockHighlight = false;
  }
  ArmF1(true);
  OpenStep(key);
  NoteDispatchedKey(key);
  DispatchKey(key);
  return PassResult::Continue;
}

void SaveAndEndGuarded() {
  TidyLines();
  ArmF1(false);
  try {
    CmdSaveAndEnd();
  } catch (const std::exception& x) {  // the file failure, or any other
    RecoverFromFailure();
    ShowStatusNotice(x.what());
  }
}

std::string unexpectedFailure;

}  // namespace

const std::string& UnexpectedFailure() { return unexpectedFailure; }
void ClearUnexpectedFailure() { unexpectedFailure.clear(); }

void RecoverFromFailure() {
  Editor& e = E();
  ArmF1(true);
  e.horizOffset = 0;
  e.topOffset = 0;
  PutCursor(1, 1);
  RedrawScreen();
}

template <typename F>
void Guard(F&& body) {
  try {
    body();
  } catch (const common::FileError& x) {
    RecoverFromFailure();
    ShowStatusNotice(x.what());
  } catch (const common::CalcError& x) {
    RecoverFromFailure();
    ShowStatusNotice(common::Gb("计算出错 Calculation failed: ") + x.what());
  } catch (const common::F1Interrupt&) {
    SaveAndEndGuarded();
  } catch (const CannotOpen& c) {
    EndCannotOpen(c.name);
  } catch (const std::exception& x) {
    // A command that fails in any other way is abandoned like one whose
    // file failed: ending here would throw the document away.
    unexpectedFailure = x.what();
    if (unexpectedFailure.empty()) unexpectedFailure = "?";
    RecoverFromFailure();
  }
}

void RunGuarded(void (*command)()) { Guard(command); }

PassResult MainLoopPass() {
  PassResult result = PassResult::Continue;
  Guard([&] { result = Pass(); });
  // The command's change is one step, also when the command failed.
  CloseStep();
  return result;
}

void RunMainLoop() {
  for (;;) MainLoopPass();
}

}  // namespace moxi
