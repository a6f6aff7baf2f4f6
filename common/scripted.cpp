/*
 * Stands in for a terminal with a queue that tests fill and the program empties. The functions in
 * scripted push entries into one static ScriptState; ScriptedPresenter takes them out through
 * ReadKey and records bells and size there. As that state outlives any one presenter, Start has to
 * come before the pushes: it clears the queue and the bell count.
 */
#include "common/scripted.h"

#include <chrono>
#include <deque>

#include "common/console.h"
#include "common/failures.h"
#include "common/gb2312_conversion.h"
#include "common/keys.h"
#include "common/presenter.h"
#include "common/text.h"

namespace common {

namespace {

struct ScriptState {
  struct Key {
    std::string text;
    int waitedMs;  // how long before being taken it counts as read
    // resizeRows above 0 is what marks a resize; an entry with 0 rows is handed out as a key.
    int resizeRows = 0, resizeCols = 0;  // a resize instead of a key
  };
  std::deque<Key> keys;
  int bells = 0;
  TerminalSize size;
};

ScriptState& S() {
  static ScriptState state;
  return state;
}

// Keys come from the queue; an empty queue hands control back to the test
// (a poll times out at once, a blocking wait ends the input).
class ScriptedPresenter : public Presenter {
 public:
  void Update(ScreenModel& screen) override { screen.scrolledOut.clear(); }
  std::optional<std::string> ReadKey(ScreenModel&, int timeoutMs) override {
    // Resizes at the front are carried out before the queue is tested for being empty, so one
    // queued last still takes effect. The new size is stored before NotifyResized runs, so Size()
    // already answers with it.
    while (!S().keys.empty() && S().keys.front().resizeRows > 0) {
      S().size = TerminalSize{S().keys.front().resizeRows, S().keys.front().resizeCols};
      S().keys.pop_front();
      NotifyResized();
    }
    if (S().keys.empty()) {
      if (timeoutMs < 0) throw InputEnded{};
      return std::nullopt;
    }
    ScriptState::Key key = S().keys.front();
    S().keys.pop_front();
    // Backdates the reading: a key with waitedMs 200 reports a time 200 ms before now.
    readAt_ = std::chrono::steady_clock::now() - std::chrono::milliseconds(key.waitedMs);
    return key.text;
  }
  std::chrono::steady_clock::time_point LastKeyReadAt() const override { return readAt_; }
  std::optional<std::string> ReadLine(ScreenModel&) override { return std::nullopt; }
  bool Idle() const override { return S().keys.empty(); }
  TerminalSize Size() const override { return S().size; }
  void Bell() override { ++S().bells; }
  void Finish(ScreenModel&, bool) override {}

 private:
  std::chrono::steady_clock::time_point readAt_;
};

}  // namespace

std::unique_ptr<Presenter> MakeScriptedPresenter() { return std::make_unique<ScriptedPresenter>(); }

namespace scripted {

void Start() {
  S().keys.clear();
  S().bells = 0;
  S().size = TerminalSize{};
  InitConsole(ConsoleKind::Scripted);
}

void PushKeys(std::string_view bytes) { PushKeysWaited(bytes, 0); }

void PushKeysWaited(std::string_view bytes, int waitedMs) {
  // Each byte is an entry of its own, so a two-byte character takes two ReadKey calls.
  for (char c : bytes) S().keys.push_back({std::string(1, c), waitedMs});
}

void PushText(std::string_view utf8) { PushKeys(SuiteText(utf8)); }

void PushScan(int scan, int waitedMs) {
  std::string key(1, '\0');
  key.push_back(static_cast<char>(scan));
  S().keys.push_back({key, waitedMs});
}

void SetTerminalSize(int rows, int cols) { S().size = TerminalSize{rows, cols}; }

void PushResize(int rows, int cols) { S().keys.push_back({std::string(), 0, rows, cols}); }

void PushMouse(char kind, int row, int col) {
  keys::MouseEvent e;
  e.kind = static_cast<keys::MouseEvent::Kind>(kind);
  e.row = row;
  e.col = col;
  S().keys.push_back({keys::MouseText(e), 0});
}

void PushPaste(std::string_view utf8) {
  // Only receives the conversion's count; BellCount() does not include it.
  int bells = 0;
  S().keys.push_back({keys::PasteKey(keys::PasteFromUtf8(utf8, &bells)), 0});
}

// Counts entries: a pending resize counts too, and a whole paste is one.
int QueuedKeys() { return static_cast<int>(S().keys.size()); }
int BellCount() { return S().bells; }

std::string RowBytes(int r) {
  std::string row;
  for (int c = 1; c <= Screen().cols; ++c) row.push_back(static_cast<char>(ScreenByte(r, c)));
  return row;
}

std::string RowText(int r) { return Utf8(TrimRight(RowBytes(r))); }

}  // namespace scripted
}  // namespace common
