// moxi.exe on a real terminal: a block deleted into the block file and
// inserted elsewhere, a table column widened, and the saved file's bytes.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "common/linetypes.h"
#include "common/text.h"
#include "tests/harness/scratch.h"
#include "tests/harness/tmux.h"

using testing_support::ReadFile;
using testing_support::ScratchDir;
using testing_support::TmuxSession;
using testing_support::WriteFile;

namespace {

// Rulings of line type 3, the shipped line type.
std::string R(int role) { return common::RoleChar(common::LoadLineType(3), role); }

std::string Document(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\r\n";
  return out;
}

// The file once it holds what is expected, or what it holds after a while.
std::string WaitForFile(const std::string& path, const std::string& expected) {
  std::string content;
  for (int i = 0; i < 100; ++i) {
    content = ReadFile(path);
    if (content == expected) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return content;
}

TEST(BlockTerminal, DeleteInsertWidenAndSave) {
  ASSERT_TRUE(testing_support::TmuxAvailable()) << "tmux is needed for the terminal tests";
  using namespace common;
  const std::string h = R(kHorizontal), v = R(kVertical);
  const std::vector<std::string> table = {
      R(kTopLeft) + h + h + R(kTopT) + h + h + R(kTopRight),
      v + "ab  " + v + "cd  " + v,
      R(kBottomLeft) + h + h + R(kBottomT) + h + h + R(kBottomRight),
  };
  ScratchDir dir;
  WriteFile(dir / "doc.txt",
            Document({"Title", "alpha", "beta", "gamma", table[0], table[1], table[2], "end"}));

  TmuxSession::Options o;
  o.dir = dir.path();
  TmuxSession t({std::string(SUITE_DIR) + "/moxi.exe"}, o);
  ASSERT_TRUE(t.started());
  ASSERT_TRUE(t.WaitFor("请输入文件名")) << t.ScreenText();
  t.SendText("doc.txt");
  t.SendKeys({"Enter"});
  ASSERT_TRUE(t.WaitForRow(8, "end")) << t.ScreenText();

  // Lines 2-3 as the block, deleted into moxi.blk.
  t.SendKeys({"Down", "F8", "Down", "F8"});
  ASSERT_TRUE(t.WaitUntil([](const std::vector<std::string>& rows) {
    return rows[1].size() > 2 && rows[1].back() == '<' && rows[2].back() == '<';
  })) << t.ScreenText();
  t.SendKeys({"S-F5"});
  ASSERT_TRUE(t.WaitForRow(2, "gamma")) << t.ScreenText();
  EXPECT_EQ(ReadFile(dir / "moxi.blk"), "alpha\r\nbeta\r\n");

  // Inserted below the last line.
  t.SendKeys({"C-NPage", "F7"});
  ASSERT_TRUE(t.WaitForRow(8, "beta")) << t.ScreenText();

  // The left column of the table two bytes wider, from its text row.
  t.SendKeys({"C-PPage", "Down", "Down", "Down", "Right", "F6"});
  // (The terminal shows a ruling as its glyph followed by a blank.)
  ASSERT_TRUE(t.WaitForRow(4, "ab    ")) << t.ScreenText();

  t.SendKeys({"F2"});
  const std::string expected = Document({
      "Title", "gamma", R(kTopLeft) + h + h + h + R(kTopT) + h + h + R(kTopRight),
      v + "ab    " + v + "cd  " + v,
      R(kBottomLeft) + h + h + h + R(kBottomT) + h + h + R(kBottomRight), "end", "alpha", "beta"});
  EXPECT_EQ(WaitForFile(dir / "doc.txt", expected), expected);

  t.SendKeys({"C-q"});
  EXPECT_TRUE(t.WaitExit().has_value()) << t.ScreenText();
}

}  // namespace
