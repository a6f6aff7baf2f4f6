// Waiting for the terminal without waking up: the program blocks until a
// key arrives, a signal wakes it, the terminal hangs up or a time limit
// passes. Signal handlers wake it through a pipe, so no wake-up is lost
// between looking at the flags and going to sleep.
#pragma once

namespace common::term {

enum class Woken { Input, Timeout, Signal, HungUp };

// Blocks on fd; timeoutMs < 0 waits without a limit.
Woken WaitForInput(int fd, int timeoutMs);

// Wakes WaitForInput; async-signal-safe, for signal handlers.
void WakeFromSignal();

// Window-size changes, and the program going on after it was stopped,
// wake the wait as well (after whatever handler was installed before,
// such as curses' own). Undone by RestoreResizeWake.
void InstallResizeWake();
void RestoreResizeWake();
// True once after the program went on after a stop: what the terminal
// shows is then not known any more.
bool TakeContinued();

}  // namespace common::term
