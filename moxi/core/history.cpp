#include "moxi/core/history.h"

#include <algorithm>

#include "common/console.h"
#include "common/keys.h"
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

// The one change between the line table and what the history knows: the
// lines between the equal ones at the top and at the bottom.
bool FindChange(LineChange* change) {
  const Editor& e = E();
  std::vector<Bytes>& known = H().known;
  const int now = e.lineCount;
  const int was = static_cast<int>(known.size()) - 1;
  int top = 0;
  while (top < now && top < was && e.lines[top + 1] == known[top + 1]) ++top;
  if (top == now && top == was) return false;
  int bottom = 0;
  while (bottom < now - top && bottom < was - top &&
         e.lines[now - bottom] == known[was - bottom])
    ++bottom;
  change->first = top + 1;
  change->removed.assign(std::make_move_iterator(known.begin() + top + 1),
                         std::make_move_iterator(known.begin() + was - bottom + 1));
  change->inserted.assign(e.lines.begin() + top + 1, e.lines.begin() + now - bottom + 1);
  known.erase(known.begin() + top + 1, known.begin() + was - bottom + 1);
  known.insert(known.begin() + top + 1, change->inserted.begin(), change->inserted.end());
  return true;
}

// Lines first .. first + count - 1 of the line table become lines. Lines
// past the end (empty last lines that the main loop dropped) come back
// empty first.
void ReplaceLines(int first, int count, const std::vector<Bytes>& lines) {
  Editor& e = E();
  while (e.lineCount < first + count - 1) {
    ++e.lineCount;
    Line(e.lineCount).clear();
  }
  const int now = static_cast<int>(lines.size());
  if (now > count) InsertLines(first + count, now - count);
  if (now < count) {
    if (now == 0 && count == e.lineCount) {
      // Nothing may remain: the line table keeps one empty line.
      DeleteLines(first, count);
    } else {
      DeleteLines(first + now, count - now);
    }
  }
  for (int i = 0; i < now; ++i) Line(first + i) = lines[i];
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
  if (key.size() == 1) {
    const unsigned char c = static_cast<unsigned char>(key[0]);
    if (c == 8) return StepKind::Erasing;
    if (c == 25 || c >= 27) {
      *blank = c == ' ';
      return E().drawMode ? StepKind::Other : StepKind::Typing;
    }
    return StepKind::Other;
  }
  if (IsScan(key, 83) && !E().drawMode) return StepKind::Erasing;
  return StepKind::Other;
}

bool OnOneLine(const LineChange& c) { return c.removed.size() == 1 && c.inserted.size() == 1; }

// Whether the command's change continues the last step: typing (or
// erasing) on the same line without a pause, a typed word not yet ended.
bool Continues(const UndoStep& last, const LineChange& change, Clock::time_point keyAt) {
  const History& h = H();
  if (h.kind == StepKind::Other || last.kind != h.kind) return false;
  if (h.position != h.steps.size() || static_cast<long>(h.position) == h.savedAt) return false;
  if (keyAt - last.lastKeyAt > std::chrono::milliseconds(kTypingPauseMs)) return false;
  if (h.kind == StepKind::Typing && h.afterBlank && !h.typedBlank) return false;
  const LineChange& previous = last.changes.back();
  return OnOneLine(previous) && OnOneLine(change) && previous.first == change.first &&
         last.after.line == h.cursorBefore.line && last.after.pos == h.cursorBefore.pos;
}

void Record(LineChange change) {
  History& h = H();
  JournalChange(change);
  const Clock::time_point keyAt = E().keyReadAt;
  if (!h.steps.empty() && Continues(h.steps.back(), change, keyAt)) {
    UndoStep& last = h.steps.back();
    // One line changed again: its first state and its last are enough.
    LineChange& previous = last.changes.back();
    h.bytes -= last.bytes;
    previous.inserted = std::move(change.inserted);
    last.bytes = SizeOf(previous);
    h.bytes += last.bytes;
    last.after = CursorPlace();
    last.lastKeyAt = keyAt;
    return;
  }
  // A new step: what was undone cannot be done again any more.
  while (h.steps.size() > h.position) {
    h.bytes -= h.steps.back().bytes;
    h.steps.pop_back();
  }
  if (h.savedAt > static_cast<long>(h.position)) h.savedAt = -1;
  UndoStep step;
  step.bytes = SizeOf(change);
  step.changes.push_back(std::move(change));
  step.before = h.cursorBefore;
  step.after = CursorPlace();
  step.kind = h.kind;
  step.lastKeyAt = keyAt;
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
  const int line = std::clamp(place.line, 1, e.lineCount);
  GotoPosition(line, std::max(place.pos, 1));
  RedrawScreen();
}

}  // namespace

std::vector<LineChange> TakeChanges() {
  std::vector<LineChange> found;
  LineChange change;
  if (FindChange(&change)) {
    JournalChange(change);
    found.push_back(std::move(change));
  }
  return found;
}

void ResetHistory() {
  Editor& e = E();
  History& h = e.history;
  h.known.assign(e.lines.begin(), e.lines.begin() + e.lineCount + 1);
  h.steps.clear();
  h.position = 0;
  h.bytes = 0;
  h.savedAt = e.modified ? -1 : 0;
  h.open = false;
}

void OpenStep(const std::string& key) {
  History& h = H();
  if (h.open) CloseStep();
  // Changes made between commands (the trimmed blanks, the dropped empty
  // last line) are no step of their own: nothing to take back.
  TakeChanges();
  h.open = true;
  h.kind = KindOf(key, &h.typedBlank);
  h.cursorBefore = CursorPlace();
}

void CloseStep() {
  History& h = H();
  if (!h.open) return;
  h.open = false;
  LineChange change;
  if (FindChange(&change)) {
    Record(std::move(change));
    FollowSavedPosition();
  }
  // A blank typed at the end of a line changes nothing, but ends a word.
  h.afterBlank = h.kind == StepKind::Typing && h.typedBlank;
}

void MarkSaved() {
  History& h = H();
  h.savedAt = static_cast<long>(h.position);
}

void ApplyChange(const LineChange& change, bool undo) {
  const std::vector<Bytes>& from = undo ? change.inserted : change.removed;
  const std::vector<Bytes>& to = undo ? change.removed : change.inserted;
  ReplaceLines(change.first, static_cast<int>(from.size()), to);
}

void CmdUndo() {
  History& h = H();
  TakeChanges();
  if (h.position == 0) {
    common::Beep();
    return;
  }
  const UndoStep& step = h.steps[--h.position];
  for (auto c = step.changes.rbegin(); c != step.changes.rend(); ++c) ApplyChange(*c, true);
  TakeChanges();  // the journal gets the lines as they are now
  FollowSavedPosition();
  ShowPlace(step.before);
}

void CmdRedo() {
  History& h = H();
  TakeChanges();
  if (h.position == h.steps.size()) {
    common::Beep();
    return;
  }
  const UndoStep& step = h.steps[h.position++];
  for (const LineChange& c : step.changes) ApplyChange(c, false);
  TakeChanges();
  FollowSavedPosition();
  ShowPlace(step.after);
}

}  // namespace moxi
