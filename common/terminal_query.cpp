/*
 * Sends a question to the terminal and gathers whatever comes in until the caller's test accepts
 * it or time runs out. Line editing and echo are off only for that exchange, and the bytes are
 * returned even when no answer came, so that keys among them are not lost.
 */
#include "common/terminal_query.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

namespace common::term {

void WriteAll(int fd, std::string_view s) {
  while (!s.empty()) {
    ssize_t n = write(fd, s.data(), s.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    s.remove_prefix(static_cast<size_t>(n));
  }
}

std::optional<std::string> AskTerminal(int in, int out, std::string_view question,
                                       std::chrono::milliseconds limit,
                                       const std::function<bool(const std::string&)>& answered,
                                       std::string_view after) {
  termios old{};
  if (tcgetattr(in, &old) != 0) return std::nullopt;
  termios raw = old;
  raw.c_lflag &= ~(ICANON | ECHO);
  // With both at 0, read never blocks; the waiting is left to poll, which knows the time limit.
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  if (tcsetattr(in, TCSANOW, &raw) != 0) return std::nullopt;
  WriteAll(out, question);
  std::string bytes;
  bool done = false;
  using Clock = std::chrono::steady_clock;
  // Fixed once, so that keys arriving one by one cannot stretch the wait.
  const Clock::time_point deadline = Clock::now() + limit;
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    // Once the answer is in, only what is already there is taken.
    if (left <= 0 && !done) break;
    pollfd p{in, POLLIN, 0};
    int r = poll(&p, 1, done ? 0 : static_cast<int>(left));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    char buf[256];
    ssize_t n = read(in, buf, sizeof buf);
    if (n <= 0) break;
    bytes.append(buf, static_cast<size_t>(n));
    if (!done) done = answered(bytes);
  }
  WriteAll(out, after);
  tcsetattr(in, TCSANOW, &old);
  // The input flags were not changed for the question, so with ICRNL set an Enter has arrived as
  // "\n".
  if (old.c_iflag & ICRNL) {
    for (char& c : bytes)
      if (c == '\n') c = '\r';
  }
  return bytes;
}

}  // namespace common::term
