#include "moxi/core/keys.h"

#include "common/console.h"
#include "common/failures.h"
#include "moxi/core/state.h"

namespace moxi {

bool IsExtended(const std::string& key) { return key.size() == 2 && key[0] == '\0'; }

int ScanOf(const std::string& key) {
  return IsExtended(key) ? static_cast<unsigned char>(key[1]) : 0;
}

bool IsScan(const std::string& key, int scan) { return IsExtended(key) && ScanOf(key) == scan; }

namespace {

std::string Take(std::string key) {
  if (E().f1Armed && IsScan(key, kScanF1)) throw common::F1Interrupt{};
  return key;
}

std::string Held() {
  std::string key = E().heldKeys.front();
  E().heldKeys.pop_front();
  return key;
}

}  // namespace

std::string PollEditorKey(int waitMs) {
  if (!E().heldKeys.empty()) return Take(Held());
  return Take(common::PollKey(waitMs));
}

std::string WaitEditorKey() {
  if (!E().heldKeys.empty()) return Take(Held());
  return Take(common::WaitKey());
}

void PollF1() {
  if (!E().f1Armed) return;
  std::string key = common::PollKey(0);
  if (key.empty()) return;
  if (IsScan(key, kScanF1)) throw common::F1Interrupt{};
  E().heldKeys.push_back(key);
}

void ArmF1(bool armed) {
  E().f1Armed = armed;
  common::SetInterruptKey(armed ? kScanF1 : 0);  // also inside typed-line dialogues
}

void DropRepeats(const std::string& key) {
  for (int i = 0; i < 2; ++i) {
    std::string next;
    if (!E().heldKeys.empty()) {
      next = E().heldKeys.front();
      if (next != key) return;
      E().heldKeys.pop_front();
      continue;
    }
    next = common::PollKey(0);
    if (next.empty()) return;
    if (next != key) {
      E().heldKeys.push_back(next);
      return;
    }
  }
}

bool KeysIdle() { return E().heldKeys.empty() && common::InputIdle(); }

}  // namespace moxi
