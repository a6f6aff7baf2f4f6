// The text tools typed for real: moxi.exe in tmux marks a mixed paragraph,
// reflows it, centres a heading in a table cell, changes a word
// everywhere, saves, and the file holds exactly the expected bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/linetypes.h"
#include "common/text.h"
#include "tests/harness/scratch.h"
#include "tests/harness/tmux.h"

namespace {

using common::Gb;
using testing_support::ReadFile;
using testing_support::TmuxSession;
using testing_support::WriteFile;

// Both the typed-in table and the expected file take their border pieces from line type 3, so they
// agree byte for byte.
std::string R(int role) { return common::RoleChar(common::LoadLineType(3), role); }

std::string Document(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\r\n";
  return out;
}

// One key, then wait until the cursor is where it should be (keys sent
// together would count as a held-down key).
void Key(TmuxSession& t, const std::string& name, int row, int col) {
  t.SendKeys({name});
  ASSERT_TRUE(t.WaitUntil([&](const std::vector<std::string>&) {
    return t.Cursor() == std::make_pair(row, col);
  })) << name << " to " << row << "," << col << "\n" << t.ScreenText();
}

bool RowHas(const std::vector<std::string>& rows, int row, const std::string& utf8) {
  // Rows count from 1, and the size is checked first so that a shorter capture gives false instead
  // of an access past its end.
  return static_cast<int>(rows.size()) >= row && rows[row - 1].find(utf8) != std::string::npos;
}

TEST(TextToolsTerminal, ReflowCentreAndChangeEverywhereThenSave) {
  if (!testing_support::TmuxAvailable()) FAIL() << "tmux is not installed (./suite.sh installs it)";
  testing_support::ScratchDir dir;
  testing_support::CopyProgram("moxi.exe", dir.path());
  const std::string H5 = R(common::kHorizontal) + R(common::kHorizontal) +
                         R(common::kHorizontal) + R(common::kHorizontal) +
                         R(common::kHorizontal);
  const std::string V = R(common::kVertical);
  const std::string top = R(common::kTopLeft) + H5 + R(common::kTopRight);
  const std::string bottom = R(common::kBottomLeft) + H5 + R(common::kBottomRight);
  WriteFile(dir / "doc.txt", Document({
                                 "The test report",
                                 top,
                                 V + Gb("标题") + "      " + V,
                                 bottom,
                                 Gb("我们用 test 数据检查排版，"),
                                 Gb("看看结果 reflow 正确。"),
                                 "end",
                             }));

  TmuxSession t({dir / "moxi.exe"});
  ASSERT_TRUE(t.started());
  ASSERT_TRUE(t.WaitFor("Please input the filename")) << t.ScreenText();
  t.SendText("doc.txt");
  t.SendKeys({"Enter"});
  // The name in row 24 shows that the document is open; keys sent sooner could still reach the
  // filename prompt.
  ASSERT_TRUE(t.WaitForRow(24, "doc.txt")) << t.ScreenText();

  // Lines 5-6 become the line block.
  for (int row = 2; row <= 5; ++row) Key(t, "Down", row, 1);
  // F8 leaves the cursor where it is, so the place waited for is the current one.
  Key(t, "F8", 5, 1);
  Key(t, "Down", 6, 1);
  Key(t, "F8", 6, 1);

  t.SendKeys({"C-a"});
  ASSERT_TRUE(t.WaitFor("现对行块内容排版,宽度为 76")) << t.ScreenText();
  // The typed 40 takes the place of the offered width 76.
  t.SendText("40");
  t.SendKeys({"Enter"});
  ASSERT_TRUE(t.WaitUntil([](const std::vector<std::string>& rows) {
    return RowHas(rows, 6, "reflow 正确。");
  })) << t.ScreenText();
  ASSERT_EQ(t.Cursor(), std::make_pair(6, 1));

  // The heading cell of line 3.
  Key(t, "Up", 5, 1);
  Key(t, "Up", 4, 1);
  Key(t, "Up", 3, 1);
  // The border piece is two columns wide, so one step to the right goes from column 1 to 3, into
  // the cell.
  Key(t, "Right", 3, 3);
  t.SendKeys({"C-x"});
  ASSERT_TRUE(t.WaitUntil([](const std::vector<std::string>& rows) {
    // The cell has ten columns and 标题 takes four, so the other six are split into three on each
    // side.
    return RowHas(rows, 3, "   标题   ");
  })) << t.ScreenText();

  // "test" in every line from the cursor on.
  Key(t, "Up", 2, 3);
  Key(t, "Up", 1, 3);
  t.SendKeys({"F5"});
  ASSERT_TRUE(t.WaitFor("现找(Look for)?")) << t.ScreenText();
  // The capitals match "test" in the text, and the double slash at the end asks for every
  // occurrence.
  t.SendText("c/TEST/check//");
  t.SendKeys({"Enter"});
  ASSERT_TRUE(t.WaitForRow(1, "The check report")) << t.ScreenText();
  ASSERT_TRUE(t.WaitUntil([](const std::vector<std::string>& rows) {
    return RowHas(rows, 5, "check");
  })) << t.ScreenText();

  t.SendKeys({"F2"});
  const std::string expected = Document({
      "The check report",
      top,
      V + "   " + Gb("标题") + "   " + V,
      bottom,
      Gb("我们用  check  数据检查排版，    看看结果"),
      Gb("reflow 正确。"),
      "end",
  });
  EXPECT_TRUE(t.WaitUntil([&](const std::vector<std::string>&) {
    // The editor saves in its own process, so the file is read repeatedly until the bytes agree.
    return ReadFile(dir / "doc.txt") == expected;
  })) << ReadFile(dir / "doc.txt");
}

}  // namespace
