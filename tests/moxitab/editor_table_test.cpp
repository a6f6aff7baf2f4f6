// A table made in the editor on a real terminal: generated with Shift+F8,
// head cells merged by erasing rulings in draw mode, text typed in Lcp
// mode, saved; moxitab reads the merged cells as colspan and rowspan.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "common/text.h"
#include "tests/harness/scratch.h"
#include "tests/harness/tmux.h"
#include "tests/moxitab/tool.h"

namespace moxitab_test {
namespace {

class EditorTable : public ::testing::Test {
 protected:
  // One key, then wait for the cursor (1-based row and column).
  void Key(const std::string& name, int row, int col) {
    t_->SendKeys({name});
    ASSERT_TRUE(t_->WaitUntil([&](const std::vector<std::string>&) {
      return t_->Cursor() == std::make_pair(row, col);
    }, 20000)) << name << " to " << row << "," << col << "\n" << t_->ScreenText();
  }
  void Type(const std::string& utf8, int row, int col) {
    t_->SendText(utf8);
    ASSERT_TRUE(t_->WaitUntil([&](const std::vector<std::string>&) {
      return t_->Cursor() == std::make_pair(row, col);
    }, 20000)) << utf8 << "\n" << t_->ScreenText();
  }
  void Answer(const std::string& prompt, const std::string& answer) {
    ASSERT_TRUE(t_->WaitForRow(24, prompt, 20000)) << t_->ScreenText();
    if (!answer.empty()) t_->SendText(answer);
    t_->SendKeys({"Enter"});
  }
  void Draw(bool on) {
    t_->SendKeys({"C-d"});
    ASSERT_TRUE(t_->WaitUntil([&](const std::vector<std::string>& rows) {
      return rows[23].find(on ? "Draw ON" : "Draw OFF") != std::string::npos;
    }, 20000)) << t_->ScreenText();
  }

  testing_support::ScratchDir dir_;
  std::unique_ptr<testing_support::TmuxSession> t_;
};

TEST_F(EditorTable, MergedHeadCellsDrawnInTheEditorBecomeColspanAndRowspan) {
  if (!testing_support::TmuxAvailable()) FAIL() << "tmux is not installed (./suite.sh installs it)";
  testing_support::CopyProgram("moxi.exe", dir_.path());
  t_ = std::make_unique<testing_support::TmuxSession>(std::vector<std::string>{dir_ / "moxi.exe"});
  ASSERT_TRUE(t_->started());
  ASSERT_TRUE(t_->WaitForRow(9, "Please input the filename", 20000)) << t_->ScreenText();
  t_->SendText("sales.txt");
  t_->SendKeys({"Enter"});
  ASSERT_TRUE(t_->WaitForRow(24, "sales.txt", 20000)) << t_->ScreenText();

  // Three columns two characters wide, three rows, below line 1.
  t_->SendKeys({"S-F8"});
  Answer("表的第 1 列", "2");
  Answer("表的第 2 列", "2");
  Answer("表的第 3 列", "2");
  Answer("表的第 4 列", "");
  Answer("每行表线内要几行汉字", "");
  Answer("该表总共需要多少行", "3");
  ASSERT_TRUE(t_->WaitForRow(8, "└", 20000)) << t_->ScreenText();

  // The vertical between the first two head cells goes: one cell across
  // two columns.
  Key("Down", 2, 1);
  Key("Right", 2, 3);
  Key("Right", 2, 5);
  Key("Right", 2, 7);
  Draw(true);
  Key("C-Down", 3, 7);  // the top junction becomes a horizontal line
  Key("C-Down", 4, 7);  // the vertical is blanked
  Key("C-Up", 3, 7);    // the cross below becomes a top junction
  // The rule under the third head cell goes: one cell down two rows.
  Draw(false);
  Key("Down", 4, 7);
  for (int col = 9; col <= 19; col += 2) Key("Right", 4, col);
  Draw(true);
  Key("C-Left", 4, 17);
  Key("C-Left", 4, 15);
  Key("C-Left", 4, 13);
  Key("C-Right", 4, 15);  // the cross becomes a right junction
  Draw(false);

  Key("Up", 3, 15);
  Key("Home", 3, 1);
  Key("Right", 3, 3);
  Type("销售", 3, 7);
  Key("Tab", 3, 15);
  Type("地区", 3, 19);
  Key("Down", 4, 19);
  Key("Down", 5, 19);
  Key("Home", 5, 1);
  Key("Right", 5, 3);
  Type("一月", 5, 7);
  Key("Tab", 5, 9);
  Type("二月", 5, 13);
  Key("Down", 6, 13);
  Key("Down", 7, 13);
  Key("Home", 7, 1);
  Key("Right", 7, 3);
  Type("1", 7, 4);
  Key("Tab", 7, 9);
  Type("2", 7, 10);
  Key("Tab", 7, 15);
  Type("x", 7, 16);
  t_->SendKeys({"F2"});
  ASSERT_TRUE(t_->WaitUntil([&](const std::vector<std::string>&) {
    return std::filesystem::exists("sales.txt");
  }, 20000)) << t_->ScreenText();
  t_->SendKeys({"C-q"});
  EXPECT_EQ(t_->WaitExit(20000), std::optional<int>(0));

  ToolResult html = RunTool({"html", "sales.txt"});
  ASSERT_EQ(html.status, 0) << html.err;
  EXPECT_NE(html.out.find("<table>\n"
                          "<tr><th colspan=\"2\">销售</th><th rowspan=\"2\">地区</th></tr>\n"
                          "<tr><th>一月</th><th>二月</th></tr>\n"
                          "<tr><td>1</td><td>2</td><td>x</td></tr>\n"
                          "</table>\n"),
            std::string::npos)
      << html.out << common::Utf8(testing_support::ReadFile("sales.txt"));
}

}  // namespace
}  // namespace moxitab_test
