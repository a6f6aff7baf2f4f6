// The history of the document's changes: the records of one command
// (moxi/core/change_record.h) make one step that can be taken back
// (undo) and done again (redo). Runs of typing, and of erasing, on one
// line merge into one step.
#pragma once
#include <chrono>
#include <cstddef>
#include <deque>
#include <string>
#include <vector>

#include "moxi/core/change_record.h"

namespace moxi {

enum class StepKind { Other, Typing, Erasing };

struct UndoStep {
  std::vector<LineChange> changes;  // in the order they were made
  DocumentPlace before, after;      // the cursor
  StepKind kind = StepKind::Other;
  std::chrono::steady_clock::time_point lastKeyAt;
  size_t bytes = 0;  // what the step holds, for the limit
};

struct History {
  std::deque<UndoStep> steps;
  size_t position = 0;  // steps[0 .. position - 1] are done
  long savedAt = 0;     // position of the last save; -1 when none can be reached
  size_t bytes = 0;     // held by all steps
  // Changes made between commands (the blanks trimmed while the user
  // pauses, the empty last line dropped): no step of their own, they go
  // with the next step, and undo takes them back first.
  std::vector<LineChange> between;
  // The command under way and what it changed so far (after the
  // carried changes between commands).
  bool open = false;
  UndoStep current;
  size_t carried = 0;
  bool typedBlank = false;
  bool afterBlank = false;  // the command before typed a blank
  bool applying = false;    // undo or redo is putting records back
};

// At least this many steps are kept unless they hold more than the byte
// limit; the oldest go first.
constexpr size_t kUndoSteps = 10000;
constexpr size_t kUndoBytes = 64u << 20;
// A pause this long between two typed keys ends a typing step.
constexpr int kTypingPauseMs = 1000;

// A fresh history for the document just loaded (the modified flag says
// whether the loaded state counts as saved); from now on every change of
// the lines comes to the history and the journal.
void ResetHistory();
// The main loop around each key: a step opens before its command and
// closes after it (also when the command failed).
void OpenStep(const std::string& key);
void CloseStep();
// A save wrote the current state.
void MarkSaved();
// Undo and redo (Alt+Backspace, Alt+U; Alt+R); the bell when there is
// nothing to take back or do again.
void CmdUndo();
void CmdRedo();
// Puts change into the lines (its reverse with undo = true).
void ApplyChange(const LineChange& change, bool undo);

}  // namespace moxi
