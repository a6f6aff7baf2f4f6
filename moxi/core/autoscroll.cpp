// Ctrl+G: the document rolls past by itself, down to its end and back up,
// at one of ten speeds, until a key other than a digit or the blank ends it.
#include <algorithm>
#include <chrono>

#include "moxi/commands.h"
#include "moxi/core/keys.h"
#include "moxi/core/screen.h"

namespace moxi {

namespace {

// The speed steps are times, not keyboard polls, so that the pace does not
// depend on the machine: digit d waits kBaseMs + (d - 1) * kStepMs per line.
constexpr int kBaseMs = 40;
constexpr int kStepMs = 120;
constexpr int kRestMs = 1500;  // at either end, so that the turn is noticed

enum class Wait { Timeout, Key, Dry };

// Waits ms (for ever when paused: the editor sleeps) or until a key comes.
Wait WaitFor(int ms, bool paused, std::string* key) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point end = Clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    *key = WholeKey(PollEditorKey(0));
    if (!key->empty()) return Wait::Key;
    if (KeysIdle()) return Wait::Dry;
    if (paused) {
      *key = WholeKey(WaitEditorKey());
      return Wait::Key;
    }
    int left = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count());
    if (left <= 0) return Wait::Timeout;
    *key = WholeKey(PollEditorKey(left));
    if (!key->empty()) return Wait::Key;
  }
}

}  // namespace

void CmdAutoScroll() {
  Editor& e = E();
  if (e.lineCount < e.displayRows + 5) return;
  bool down = true, paused = false;
  int speed = 0;  // digit - 1
  for (;;) {
    // One step.
    const int rows = e.displayRows;
    if (CursorLine() <= 1) {
      down = true;
      PutCursor(rows, CursorCol());
    } else if (CursorLine() >= e.lineCount) {
      down = false;
      PutCursor(1, CursorCol());
    }
    if (CursorLine() > e.lineCount) PutCursor(e.lineCount - e.topOffset, CursorCol());
    if (down)
      CmdDown();
    else
      CmdUp();
    ShowPosition();

    // The wait, and what a key does.
    int ms = kBaseMs + speed * kStepMs;
    if (CursorLine() <= 1 || CursorLine() >= e.lineCount) ms += kRestMs;
    std::string key;
    Wait w = WaitFor(ms, paused, &key);
    if (w == Wait::Dry) return;  // a test ran out of keys
    if (w == Wait::Timeout) continue;
    if (key.size() == 1 && key[0] >= '1' && key[0] <= '9') {
      paused = false;
      speed = key[0] - '1';
    } else if (key == " ") {
      paused = !paused;
    } else if (IsExtended(key)) {
      paused = false;
      int scan = ScanOf(key);
      if (scan == 80 || scan == 81) {
        down = true;
        PutCursor(rows, CursorCol());
      } else if (scan == 72 || scan == 73) {
        down = false;
        PutCursor(2, CursorCol());
      }
    } else {
      return;  // the key is used up
    }
  }
}

}  // namespace moxi
