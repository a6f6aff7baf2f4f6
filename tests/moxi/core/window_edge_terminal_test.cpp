// Characters cut by the edges of the document window on a real terminal.
#include <gtest/gtest.h>

#include <string>

#include "common/text.h"
#include "tests/harness/scratch.h"
#include "tests/harness/tmux.h"
#include "tests/moxi/core/terminal_support.h"

namespace core_test {
namespace {

using common::Gb;
using testing_support::TmuxSession;
using testing_support::WriteFile;

TEST(WindowEdgeTerminal, CharacterCutByEitherEdgeShowsABlank) {
  if (!testing_support::TmuxAvailable()) FAIL() << "tmux is not installed (./suite.sh installs it)";
  // 中 on bytes 78-79 of line 1: the right edge cuts it after column 78.
  // 文 on bytes 20-21 of line 2: the left edge cuts it once the view moves
  // 20 columns right.
  Editor e(std::string(77, 'a') + Gb("中") + "z\r\n" + std::string(19, 'b') +
           Gb("文") + "cd\r\n");
  TmuxSession& t = *e.t;
  ASSERT_TRUE(t.started());
  ASSERT_TRUE(t.WaitForRow(9, "Please input the filename")) << t.ScreenText();
  t.SendText("doc.txt");
  t.SendKeys({"Enter"});
  ASSERT_TRUE(t.WaitForRow(24, "doc.txt________Line 1")) << t.ScreenText();
  EXPECT_EQ(t.Row(1), std::string(77, 'a')) << t.ScreenText();
  EXPECT_EQ(t.Row(2), std::string(19, 'b') + "文cd") << t.ScreenText();

  // The end of line 1 lies beyond column 76: the view moves right by 20.
  t.SendKeys({"End"});
  ASSERT_TRUE(t.WaitUntil([](const std::vector<std::string>& rows) {
    return rows[1] == " cd";
  })) << t.ScreenText();
  EXPECT_EQ(t.Row(1), std::string(57, 'a') + "中z") << t.ScreenText();
}

}  // namespace
}  // namespace core_test
