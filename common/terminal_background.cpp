#include "common/terminal_background.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>

namespace common::term {

namespace {

// The device-attributes answer every terminal gives: ESC [ ? ... c.
bool FindAttributes(const std::string& bytes, size_t* start, size_t* length) {
  for (size_t at = bytes.find("\x1b[?"); at != std::string::npos; at = bytes.find("\x1b[?", at + 1)) {
    size_t i = at + 3;
    while (i < bytes.size() && ((bytes[i] >= '0' && bytes[i] <= '9') || bytes[i] == ';')) ++i;
    if (i < bytes.size() && bytes[i] == 'c') {
      *start = at;
      *length = i + 1 - at;
      return true;
    }
  }
  return false;
}

void WriteAll(int fd, const std::string& s) {
  size_t done = 0;
  while (done < s.size()) {
    ssize_t n = write(fd, s.data() + done, s.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

}  // namespace

Background ParseBackgroundReply(const std::string& bytes, size_t* replyStart, size_t* replyLength) {
  size_t at = bytes.find("\x1b]11;");
  if (at == std::string::npos) return Background::Unknown;
  size_t end = bytes.find_first_of("\x07\x1b", at + 5);
  if (end == std::string::npos) return Background::Unknown;
  size_t stop = end + (bytes[end] == '\x1b' && end + 1 < bytes.size() && bytes[end + 1] == '\\' ? 2 : 1);
  *replyStart = at;
  *replyLength = stop - at;
  std::string value = bytes.substr(at + 5, end - at - 5);
  if (value.rfind("rgb:", 0) != 0) return Background::Other;
  double worst = 0;
  size_t from = 4;
  for (int part = 0; part < 3; ++part) {
    size_t slash = value.find('/', from);
    std::string hex = value.substr(from, slash == std::string::npos ? std::string::npos : slash - from);
    if (hex.empty() || hex.size() > 4) return Background::Other;
    char* rest = nullptr;
    long v = std::strtol(hex.c_str(), &rest, 16);
    if (*rest != '\0') return Background::Other;
    double full = static_cast<double>((1L << (4 * hex.size())) - 1);
    if (v / full > worst) worst = v / full;
    if (slash == std::string::npos && part < 2) return Background::Other;
    from = slash + 1;
  }
  // Black, or so near it that nobody sees a difference.
  return worst <= 0.04 ? Background::Black : Background::Other;
}

Background AskBackground(int in, int out, std::string* typedAhead) {
  termios old{};
  if (tcgetattr(in, &old) != 0) return Background::Unknown;
  termios raw = old;
  raw.c_lflag &= ~(ICANON | ECHO);
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  if (tcsetattr(in, TCSANOW, &raw) != 0) return Background::Unknown;
  // The colour question, then one that every terminal answers: once that
  // answer is in, a terminal that has not told its colour will not.
  WriteAll(out, "\x1b]11;?\x1b\\\x1b[c");
  std::string bytes;
  size_t at = 0, length = 0;
  using Clock = std::chrono::steady_clock;
  Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(1000);
  while (!FindAttributes(bytes, &at, &length)) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) break;
    pollfd p{in, POLLIN, 0};
    int r = poll(&p, 1, static_cast<int>(left));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    char buf[256];
    ssize_t n = read(in, buf, sizeof buf);
    if (n <= 0) break;
    bytes.append(buf, static_cast<size_t>(n));
  }
  tcsetattr(in, TCSANOW, &old);
  if (FindAttributes(bytes, &at, &length)) bytes.erase(at, length);
  size_t rs = 0, rl = 0;
  Background b = ParseBackgroundReply(bytes, &rs, &rl);
  if (rl > 0) bytes.erase(rs, rl);
  if (old.c_iflag & ICRNL) {
    for (char& c : bytes)
      if (c == '\n') c = '\r';
  }
  *typedAhead = bytes;
  return b;
}

}  // namespace common::term
