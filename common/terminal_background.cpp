/*
 * Finds out whether the terminal's background is black. AskBackground sends the colour question
 * together with the device-attributes question and collects bytes until the second answer is
 * complete. It then cuts both answers out of the bytes, and what remains was typed by the user.
 * ParseBackgroundReply judges the colour by its brightest component.
 */
#include "common/terminal_background.h"

#include <chrono>
#include <cstdlib>

#include "common/terminal_query.h"

namespace common::term {

namespace {

// The device-attributes answer every terminal gives: ESC [ ? ... c.
bool FindAttributes(const std::string& bytes, size_t* start, size_t* length) {
  for (size_t at = bytes.find("\x1b[?"); at != std::string::npos; at = bytes.find("\x1b[?", at + 1)) {
    size_t i = at + 3;
    while (i < bytes.size() && ((bytes[i] >= '0' && bytes[i] <= '9') || bytes[i] == ';')) ++i;
    // An answer cut off before its "c" does not count, so the caller goes on reading until the
    // rest arrives.
    if (i < bytes.size() && bytes[i] == 'c') {
      *start = at;
      *length = i + 1 - at;
      return true;
    }
  }
  return false;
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
  // The reply's position is already stored at this point, so a reply in another colour format is
  // still removed from the typed-ahead keys.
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
    // The scale follows the number of digits: "0a" is 10 / 255 = 0.039 and still black, "0b" is 11
    // / 255 = 0.043 and is not.
    double full = static_cast<double>((1L << (4 * hex.size())) - 1);
    if (v / full > worst) worst = v / full;
    if (slash == std::string::npos && part < 2) return Background::Other;
    from = slash + 1;
  }
  // Black, or so near it that nobody sees a difference.
  return worst <= 0.04 ? Background::Black : Background::Other;
}

Background AskBackground(int in, int out, std::string* typedAhead) {
  size_t at = 0, length = 0;
  // The colour question, then one that every terminal answers: once that
  // answer is in, a terminal that has not told its colour will not.
  std::optional<std::string> bytes =
      AskTerminal(in, out, "\x1b]11;?\x1b\\\x1b[c", std::chrono::milliseconds(1000),
                  [&](const std::string& b) { return FindAttributes(b, &at, &length); });
  if (!bytes) return Background::Unknown;
  if (FindAttributes(*bytes, &at, &length)) bytes->erase(at, length);
  size_t rs = 0, rl = 0;
  Background b = ParseBackgroundReply(*bytes, &rs, &rl);
  // rl stays 0 when no complete colour reply was found, and then nothing is erased.
  if (rl > 0) bytes->erase(rs, rl);
  *typedAhead = *bytes;
  return b;
}

}  // namespace common::term
