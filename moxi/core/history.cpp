#include "moxi/core/history.h"

#include <algorithm>
#include <utility>

#include "common/console.h"
#include "moxi/core/editing.h"
#include "moxi/core/journal.h"
#include "moxi/core/keys.h"
#include "moxi/core/lines.h"
#include "moxi/core/screen.h"
#include "moxi/core/state.h"

namespace moxi {

namespace {

using Clock = std::chrono::steady_clock;

History& H() { return E().history; }

constexpr size_t kLineOverhead = sizeof(Bytes);

size_t SizeOf(const LineChange& c) {
  size_t n = sizeof(LineChange);
  for (const Bytes& b : c.removed) n += b.size() + kLineOverhead;
  for (const Bytes& b : c.inserted) n += b.size() + kLineOverhead;
  return n;
}

DocumentPlace CursorPlace() { return {CursorLine(), CursorPos()}; }

// Every change of the lines: the journal gets it; within a command it
// belongs to the command's step, between commands it waits for the next.
void Changed(LineChange&& change) {
  History& h = H();
  JournalChange(change, h.open);
  if (h.applying) return;
  if (!h.open) {
    h.between.push_back(std::move(change));
    return;
  }
  std::vector<LineChange>& changes = h.current.changes;
  // A command that rewrites line after line (change-all, reflow) keeps one
  // record of the run: the lines are what the history holds, not records.
  if (!changes.empty() && change.removed.size() == 1 && change.inserted.size() == 1) {
    LineChange& last = changes.back();
    if (changes.size() > h.carried && last.removed.size() == last.inserted.size() &&
        change.first == last.first + static_cast<int>(last.inserted.size())) {
      h.current.bytes += change.removed[0].size() + change.inserted[0].size() + 2 * kLineOverhead;
      last.removed.push_back(std::move(change.removed[0]));
      last.inserted.push_back(std::move(change.inserted[0]));
      return;
    }
  }
  h.current.bytes += SizeOf(change);
  changes.push_back(std::move(change));
}

void DropOldest() {
  History& h = H();
  while (h.steps.size() > 1 && (h.steps.size() > kUndoSteps || h.bytes > kUndoBytes)) {
    h.bytes -= h.steps.front().bytes;
    h.steps.pop_front();
    if (h.position > 0) --h.position;
    h.savedAt = h.savedAt > 0 ? h.savedAt - 1 : -1;
  }
}

StepKind KindOf(const std::string& key, bool* blank) {
  *blank = false;
  if (E().drawMode) return StepKind::Other;
  if (key.size() == 1) {
    const unsigned char c = static_cast<unsigned char>(key[0]);
    if (c == 8) return StepKind::Erasing;
    if (c == 25 || (c >= 27 && c != 127)) {  // 127: Ctrl+Backspace, a command
      *blank = c == ' ';
      return StepKind::Typing;
    }
    return StepKind::Other;
  }
  return IsScan(key, 83) ? StepKind::Erasing : StepKind::Other;
}

// All of a step's records replace one line by one line, the same line.
bool OnOneLine(const UndoStep& s, int* line) {
  for (const LineChange& c : s.changes)
    if (c.removed.size() != 1 || c.inserted.size() != 1 || c.first != s.changes.front().first)
      return false;
  *line = s.changes.front().first;
  return true;
}

// Whether the command just ended continues the last step: typing (or
// erasing) on the same line from where the last one left the cursor,
// without a pause, and a typed word not yet ended by a blank.
bool Continues(const UndoStep& last, const UndoStep& now) {
  const History& h = H();
  if (now.kind == StepKind::Other || last.kind != now.kind) return false;
  if (h.position != h.steps.size() || static_cast<long>(h.position) == h.savedAt) return false;
  if (now.lastKeyAt - last.lastKeyAt > std::chrono::milliseconds(kTypingPauseMs)) return false;
  if (now.kind == StepKind::Typing && h.afterBlank && !h.typedBlank) return false;
  int lastLine = 0, nowLine = 0;
  return OnOneLine(last, &lastLine) && OnOneLine(now, &nowLine) && lastLine == nowLine &&
         last.after.line == now.before.line && last.after.column == now.before.column;
}

void Record(UndoStep&& step) {
  History& h = H();
  if (!h.steps.empty() && Continues(h.steps.back(), step)) {
    // One line changed again: its first state and its last are enough.
    UndoStep& last = h.steps.back();
    LineChange& kept = last.changes.front();
    kept.inserted = std::move(step.changes.back().inserted);
    last.changes.resize(1);
    h.bytes -= last.bytes;
    last.bytes = SizeOf(kept);
    h.bytes += last.bytes;
    last.after = step.after;
    last.lastKeyAt = step.lastKeyAt;
    return;
  }
  // A new step: what was undone cannot be done again any more.
  while (h.steps.size() > h.position) {
    h.bytes -= h.steps.back().bytes;
    h.steps.pop_back();
  }
  if (h.savedAt > static_cast<long>(h.position)) h.savedAt = -1;
  h.bytes += step.bytes;
  h.steps.push_back(std::move(step));
  ++h.position;
  DropOldest();
}

void FollowSavedPosition() {
  const History& h = H();
  E().modified = static_cast<long>(h.position) != h.savedAt;
}

void ShowPlace(const DocumentPlace& place) {
  const Editor& e = E();
  GotoPosition(std::clamp(place.line, 1, e.lineCount), std::max(place.column, 1));
  RedrawScreen();
}

}  // namespace

void ResetHistory() {
  Editor& e = E();
  History& h = e.history;
  h = History();
  h.savedAt = e.modified ? -1 : 0;
  SetChangeObserver({Changed, nullptr});
}

void OpenStep(const std::string& key) {
  History& h = H();
  if (h.open) CloseStep();
  h.open = true;
  h.current = UndoStep();
  h.current.changes = std::move(h.between);
  h.between.clear();
  h.carried = h.current.changes.size();
  for (const LineChange& c : h.current.changes) h.current.bytes += SizeOf(c);
  h.current.kind = KindOf(key, &h.typedBlank);
  h.current.before = CursorPlace();
  h.current.lastKeyAt = E().keyReadAt;
}

void CloseStep() {
  History& h = H();
  if (!h.open) return;
  h.open = false;
  if (h.current.changes.size() > h.carried) {
    h.current.after = CursorPlace();
    Record(std::move(h.current));
    FollowSavedPosition();
  } else {
    h.between = std::move(h.current.changes);  // still waiting for a step
  }
  h.current = UndoStep();
  // A blank typed at the end of a line changes nothing, but ends a word.
  h.afterBlank = h.typedBlank;
}

void MarkSaved() {
  History& h = H();
  h.savedAt = static_cast<long>(h.position);
}

void ApplyChange(const LineChange& change, bool undo) {
  const std::vector<Bytes>& from = undo ? change.inserted : change.removed;
  const std::vector<Bytes>& to = undo ? change.removed : change.inserted;
  // Empty last lines that the main loop dropped since come back first.
  const int last = change.first + static_cast<int>(from.size()) - 1;
  if (last > E().lineCount) SetLine(last, Bytes());
  ReplaceLines(change.first, static_cast<int>(from.size()), to);
}

namespace {

// Takes back the changes made since the last step (they are no step).
void RevertLoose() {
  History& h = H();
  std::vector<LineChange>& loose = h.open ? h.current.changes : h.between;
  for (auto c = loose.rbegin(); c != loose.rend(); ++c) ApplyChange(*c, true);
  loose.clear();
  h.current.bytes = 0;
  h.carried = 0;
}

// Puts a step's records back (undo) or again (redo).
void Apply(const UndoStep& step, bool undo) {
  History& h = H();
  h.applying = true;
  RevertLoose();
  if (undo) {
    for (auto c = step.changes.rbegin(); c != step.changes.rend(); ++c) ApplyChange(*c, true);
  } else {
    for (const LineChange& c : step.changes) ApplyChange(c, false);
  }
  h.applying = false;
  FollowSavedPosition();
  ShowPlace(undo ? step.before : step.after);
}

}  // namespace

void CmdUndo() {
  History& h = H();
  if (h.position == 0) {
    // Only what was trimmed since the load can still be taken back.
    const bool loose = !(h.open ? h.current.changes : h.between).empty();
    h.applying = true;
    RevertLoose();
    h.applying = false;
    if (!loose) common::Beep();
    if (loose) RedrawScreen();
    return;
  }
  Apply(h.steps[--h.position], true);
}

void CmdRedo() {
  History& h = H();
  if (h.position == h.steps.size()) {
    common::Beep();
    return;
  }
  Apply(h.steps[h.position++], false);
}

}  // namespace moxi
