// How a presenter shows the screen model and supplies keys (internal to
// common/console).
#pragma once
#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "common/console.h"

namespace common {

class Presenter {
 public:
  virtual ~Presenter() = default;
  // Bring what the user sees up to date with the model.
  virtual void Update(ScreenModel& screen) = 0;
  // Next key text; timeoutMs < 0 waits for ever. nullopt on time-out.
  // Throws InputEnded when no more input can come.
  virtual std::optional<std::string> ReadKey(ScreenModel& screen, int timeoutMs) = 0;
  // When the bytes of the key ReadKey last returned were read from the
  // input; the epoch when the presenter cannot tell (the key counts as
  // read when it was returned).
  virtual std::chrono::steady_clock::time_point LastKeyReadAt() const { return {}; }
  // Presenters that read whole lines (the stream) return the line's bytes
  // in GB2312 without its ending; others return nullopt and lines are
  // built from keys.
  virtual std::optional<std::string> ReadLine(ScreenModel& screen) = 0;
  virtual bool Idle() const { return false; }
  // The size of what the screen is shown on.
  virtual TerminalSize Size() const { return TerminalSize{}; }
  // Asks the terminal to report the mouse (and to stop again at the end).
  virtual void ReportMouse(bool) {}
  virtual void Bell() = 0;
  virtual void Finish(ScreenModel& screen, bool printLastScreen) = 0;
};

// For a presenter inside ReadKey: the terminal has a new size (the
// program's handler may resize and redraw the model before the next key).
void NotifyResized();

std::unique_ptr<Presenter> MakeTerminalPresenter(bool printLastScreenAtEnd);
std::unique_ptr<Presenter> MakeStreamPresenter();
std::unique_ptr<Presenter> MakeScriptedPresenter();

}  // namespace common
