// A document of 1 200 000 lines in the built editor on a real terminal:
// the end reached, its number on the status line, an edit saved.
#include <gtest/gtest.h>

#include <string>

#include "tests/harness/scratch.h"
#include "tests/harness/tmux.h"
#include "tests/moxi/core/terminal_support.h"

namespace core_test {
namespace {

TEST(LongDocumentTerminal, TheLastOfAMillionLinesIsReachedEditedAndSaved) {
  if (!testing_support::TmuxAvailable()) FAIL() << "tmux is not installed (./suite.sh installs it)";
  std::string doc;
  for (int i = 1; i <= 1200000; ++i) doc += "line " + std::to_string(i) + "\r\n";
  Editor e(doc, {}, {"doc.txt"});
  testing_support::TmuxSession& t = *e.t;
  ASSERT_TRUE(t.WaitForRow(24, "doc.txt________Line 1  _____Col 1", 20000)) << t.ScreenText();
  EXPECT_EQ(t.Row(1), "line 1");
  t.SendKeys({"C-PageDown"});
  ASSERT_TRUE(t.WaitForRow(24, "doc.txt________Line 1200000 Col 1 ", 20000)) << t.ScreenText();
  EXPECT_EQ(t.Row(t.Cursor().first), "line 1200000");
  t.SendText("end of ");
  ASSERT_TRUE(t.WaitForRow(t.Cursor().first, "end of line 1200000", 20000)) << t.ScreenText();
  t.SendKeys({"F1"});
  EXPECT_EQ(t.WaitExit(20000), std::optional<int>(0));
  doc.insert(doc.rfind("line 1200000"), "end of ");
  EXPECT_EQ(testing_support::ReadFile("doc.txt"), doc);
}

}  // namespace
}  // namespace core_test
