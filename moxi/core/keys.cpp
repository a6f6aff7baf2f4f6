/*
 * Hands editor commands one key at a time, first from a queue of held keys in the editor state,
 * then from the console. Keys go out through Take, which records the read time and throws on F1
 * while the trap is armed. PollF1 adds to the back of that queue and WholeKey returns a key to its
 * front. DropRepeats compares the recorded time with the run noted by NoteDispatchedKey, which has
 * to come before the command runs.
 */
#include "moxi/core/keys.h"

#include <chrono>

#include "common/console.h"
#include "common/failures.h"
#include "common/text.h"
#include "moxi/core/state.h"

namespace moxi {

bool IsExtended(const std::string& key) { return key.size() == 2 && key[0] == '\0'; }

int ScanOf(const std::string& key) {
  return IsExtended(key) ? static_cast<unsigned char>(key[1]) : 0;
}

bool IsScan(const std::string& key, int scan) { return IsExtended(key) && ScanOf(key) == scan; }

namespace {

using Clock = std::chrono::steady_clock;

std::string Take(std::string key, Clock::time_point readAt) {
  E().keyReadAt = readAt;
  if (E().f1Armed && IsScan(key, kScanF1)) throw common::F1Interrupt{};
  return key;
}

std::string Held() {
  Editor::HeldKey key = E().heldKeys.front();
  // Popped before Take can throw, so that a queued F1 interrupts once and is not met again.
  E().heldKeys.pop_front();
  return Take(key.text, key.readAt);
}

bool IsHigh(const std::string& key) {
  return key.size() == 1 && common::IsHighByte(static_cast<unsigned char>(key[0]));
}

}  // namespace

std::string PollEditorKey(int waitMs) {
  if (!E().heldKeys.empty()) return Held();
  std::string key = common::PollKey(waitMs);
  return Take(key, common::KeyReadAt());
}

std::string WaitEditorKey() {
  if (!E().heldKeys.empty()) return Held();
  std::string key = common::WaitKey();
  return Take(key, common::KeyReadAt());
}

std::string WholeKey(std::string key) {
  if (!IsHigh(key)) return key;
  const Clock::time_point readAt = E().keyReadAt;
  // Both bytes come from one keystroke: the second is already there.
  std::string second = PollEditorKey(0);
  if (IsHigh(second)) {
    key += second;
  } else if (!second.empty()) {
    E().heldKeys.push_front({second, E().keyReadAt});
  }
  // The poll above replaced the read time; DropRepeats must measure the wait of the first byte.
  E().keyReadAt = readAt;
  return key;
}

std::string WaitEditorAnswer() { return WholeKey(WaitEditorKey()); }

void PollF1() {
  if (!E().f1Armed) return;
  std::string key = common::PollKey(0);
  if (key.empty()) return;
  if (IsScan(key, kScanF1)) throw common::F1Interrupt{};
  // Keeps its own read time, so that time spent in the queue counts as waiting.
  E().heldKeys.push_back({key, common::KeyReadAt()});
}

void ArmF1(bool armed) {
  E().f1Armed = armed;
  common::SetInterruptKey(armed ? kScanF1 : 0);  // also inside typed-line dialogues
}

void NoteDispatchedKey(const std::string& key) {
  // A repeat of the same key leaves runSince at the start of the run.
  if (key == E().runKey) return;
  E().runKey = key;
  E().runSince = Clock::now();
}

void DropRepeats(const std::string& key) {
  if (Clock::now() - E().keyReadAt <= std::chrono::milliseconds(kFallenBehindMs)) return;
  // Read before the run of this key began: it waited behind another
  // command (a paste, a long one), typed ahead.
  if (key != E().runKey || E().keyReadAt < E().runSince) return;
  for (int i = 0; i < 2; ++i) {
    Editor::HeldKey next;
    if (!E().heldKeys.empty()) {
      next = E().heldKeys.front();
    } else {
      std::string text = common::PollKey(0);
      if (text.empty()) return;
      next = {text, common::KeyReadAt()};
      // Queued before it is compared, so that a key that is not dropped stays for the next read.
      E().heldKeys.push_back(next);
    }
    if (next.text != key || next.readAt < E().runSince) return;
    E().heldKeys.pop_front();
  }
}

bool KeysIdle() { return E().heldKeys.empty() && common::InputIdle(); }

}  // namespace moxi
