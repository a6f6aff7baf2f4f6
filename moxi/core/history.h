// The history of the document's changes: every command's change to the
// line table is one step that can be taken back (undo) and done again
// (redo). A step is found by comparing the line table after the command
// with the lines as the history knows them, so that every command that
// changes the document is covered without keeping books of its own.
#pragma once
#include <chrono>
#include <cstddef>
#include <deque>
#include <string>
#include <vector>

#include "common/text.h"

namespace moxi {

using common::Bytes;

// A place in the document: line and byte position, both from 1.
struct DocumentPlace {
  int line = 1;
  int pos = 1;
};

// Lines first .. first + removed.size() - 1 were replaced by inserted.
struct LineChange {
  int first = 1;
  std::vector<Bytes> removed;
  std::vector<Bytes> inserted;
};

// What kind of command a step is: runs of typing (and of erasing) on one
// line merge into one step.
enum class StepKind { Other, Typing, Erasing };

struct UndoStep {
  std::vector<LineChange> changes;  // in the order they were made
  DocumentPlace before, after;      // the cursor
  StepKind kind = StepKind::Other;
  std::chrono::steady_clock::time_point lastKeyAt;
  size_t bytes = 0;            // what the step holds, for the limit
};

struct History {
  // The line table as the history last saw it (slot 0 unused).
  std::vector<Bytes> known;
  std::deque<UndoStep> steps;
  size_t position = 0;  // steps[0 .. position - 1] are done
  long savedAt = 0;     // position of the last save; -1 when none can be reached
  size_t bytes = 0;     // held by all steps
  // The command under way.
  bool open = false;
  StepKind kind = StepKind::Other;
  bool typedBlank = false;
  bool afterBlank = false;  // the command before typed a blank
  DocumentPlace cursorBefore;
};

// At least this many steps are kept unless they hold more than the byte
// limit; the oldest go first.
constexpr size_t kUndoSteps = 10000;
constexpr size_t kUndoBytes = 64u << 20;
// A pause this long between two typed keys ends a typing step.
constexpr int kTypingPauseMs = 1000;

// A fresh history for the document just loaded (the modified flag says
// whether the loaded state counts as saved).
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
// The changes made since the history last looked, taken into what it
// knows (for changes that are no command of their own, such as the blanks
// trimmed while the user pauses). Every change found is also handed to
// the journal.
std::vector<LineChange> TakeChanges();
// Puts change into the line table (the reverse of it with undo = true).
void ApplyChange(const LineChange& change, bool undo);

}  // namespace moxi
