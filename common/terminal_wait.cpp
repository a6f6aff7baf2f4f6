/*
 * Lets the program sleep until input or a signal arrives. The handlers for SIGWINCH and SIGCONT
 * first call the handler they replaced and then write a byte to a pipe, which WaitForInput polls
 * beside the terminal. SIGCONT also sets a flag that TakeContinued reads and clears.
 */
#include "common/terminal_wait.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace common::term {

namespace {

int g_wake[2] = {-1, -1};
struct sigaction g_previousWinch, g_previousCont;
bool g_winchInstalled = false;
volatile sig_atomic_t g_continued = 0;

bool WakePipe() {
  if (g_wake[0] >= 0) return true;
  // O_NONBLOCK lets Drain stop once the pipe is empty and keeps a signal handler from hanging on a
  // full one.
  if (pipe2(g_wake, O_NONBLOCK | O_CLOEXEC) != 0) {
    g_wake[0] = g_wake[1] = -1;
    return false;
  }
  return true;
}

void Drain() {
  char buf[64];
  while (read(g_wake[0], buf, sizeof buf) > 0) {
  }
}

void Chain(const struct sigaction& p, int sig, siginfo_t* info, void* context) {
  // The flag tells which of the two handler members is valid; calling the other would pass the
  // wrong arguments.
  if (p.sa_flags & SA_SIGINFO) {
    if (p.sa_sigaction) p.sa_sigaction(sig, info, context);
  } else if (p.sa_handler != SIG_DFL && p.sa_handler != SIG_IGN && p.sa_handler) {
    p.sa_handler(sig);
  }
}

void OnWinch(int sig, siginfo_t* info, void* context) {
  Chain(g_previousWinch, sig, info, context);
  WakeFromSignal();
}

void OnCont(int sig, siginfo_t* info, void* context) {
  Chain(g_previousCont, sig, info, context);
  g_continued = 1;
  WakeFromSignal();
}

}  // namespace

void WakeFromSignal() {
  if (g_wake[1] < 0) return;
  // The handler may run between a failed call and the test of its errno, so write must not leave
  // its own value there.
  int saved = errno;
  ssize_t n = write(g_wake[1], "w", 1);
  (void)n;  // a full pipe is awake already
  errno = saved;
}

Woken WaitForInput(int fd, int timeoutMs) {
  bool pipeOk = WakePipe();
  // poll ignores an entry with a negative descriptor, so the wait still works without the pipe.
  pollfd p[2] = {{fd, POLLIN, 0}, {pipeOk ? g_wake[0] : -1, POLLIN, 0}};
  int r = poll(p, 2, timeoutMs < 0 ? -1 : timeoutMs);
  // The handler's byte stays in the pipe on this path, so the next call may report Signal once
  // more.
  if (r < 0) return errno == EINTR ? Woken::Signal : Woken::HungUp;
  if (r == 0) return Woken::Timeout;
  // A signal goes before a key that is also ready; the key stays unread for the next call.
  if (p[1].revents & POLLIN) {
    Drain();
    return Woken::Signal;
  }
  // Input that came with the hang-up is still read first.
  if (p[0].revents & POLLIN) return Woken::Input;
  return Woken::HungUp;  // POLLHUP, POLLERR or POLLNVAL
}

void InstallResizeWake() {
  if (g_winchInstalled || !WakePipe()) return;
  struct sigaction sa{};
  sa.sa_sigaction = OnWinch;
  sa.sa_flags = SA_SIGINFO | SA_RESTART;
  sigemptyset(&sa.sa_mask);
  if (sigaction(SIGWINCH, &sa, &g_previousWinch) != 0) return;
  sa.sa_sigaction = OnCont;
  if (sigaction(SIGCONT, &sa, &g_previousCont) != 0) {
    // Both handlers are installed or neither, as one flag stands for the pair.
    sigaction(SIGWINCH, &g_previousWinch, nullptr);
    return;
  }
  g_winchInstalled = true;
}

void RestoreResizeWake() {
  if (!g_winchInstalled) return;
  sigaction(SIGWINCH, &g_previousWinch, nullptr);
  sigaction(SIGCONT, &g_previousCont, nullptr);
  g_winchInstalled = false;
}

bool TakeContinued() {
  if (!g_continued) return false;
  g_continued = 0;
  return true;
}

}  // namespace common::term
