// The terminal's answer about its background: black only when it is black.
#include <gtest/gtest.h>

#include "common/terminal_background.h"

namespace {

using common::term::Background;

TEST(TerminalBackground, RepliesAreReadAsBlackOnlyWhenBlack) {
  const struct {
    const char* bytes;
    Background want;
  } cases[] = {
      {"\x1b]11;rgb:0000/0000/0000\x1b\\", Background::Black},
      {"\x1b]11;rgb:00/00/00\x07", Background::Black},
      {"ab\x1b]11;rgb:0101/0202/0000\x1b\\cd", Background::Black},  // keys typed around it
      {"\x1b]11;rgb:ffff/ffff/ffff\x1b\\", Background::Other},
      {"\x1b]11;rgb:1e1e/1e1e/1e1e\x1b\\", Background::Other},  // a dark grey is not black
      {"\x1b]11;rgb:0000/0000\x1b\\", Background::Other},
      {"\x1b]11;#000000\x07", Background::Other},
      {"\x1b[?1;2c", Background::Unknown},
      {"\x1b]11;rgb:0000/0000/00", Background::Unknown},  // cut short
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes + 1);
    size_t at = 0, length = 0;
    EXPECT_EQ(common::term::ParseBackgroundReply(c.bytes, &at, &length), c.want);
  }
  size_t at = 0, length = 0;
  std::string typed = "ab\x1b]11;rgb:0/0/0\x07" "cd";
  common::term::ParseBackgroundReply(typed, &at, &length);
  EXPECT_EQ(typed.erase(at, length), "abcd");
}

}  // namespace
