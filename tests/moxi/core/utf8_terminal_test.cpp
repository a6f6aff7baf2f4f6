// The built moxi.exe on a real terminal with UTF-8 documents: a refused
// file, then a UTF-8 table edited and saved.
#include <gtest/gtest.h>

#include <set>

#include "common/text.h"
#include "tests/harness/codecs.h"
#include "tests/harness/scratch.h"
#include "tests/harness/tmux.h"
#include "tests/moxi/core/terminal_support.h"

namespace core_test {
namespace {

using testing_support::ReadFile;
using testing_support::TmuxSession;
using testing_support::WriteFile;

// One session carries both halves: the program starts without a file name, turns down bad.txt at
// its prompt, then takes doc.txt at the same prompt. Each key is sent only after the screen shows
// the effect of the one before, and those waits are ASSERTs because later keys would land in an
// unknown state.
TEST(Utf8Terminal, RefusedFileThenUtf8TableEditedAndSaved) {
  if (!testing_support::TmuxAvailable()) FAIL() << "tmux is not installed (./suite.sh installs it)";
  // Declared before the session, so it is destroyed after it and the directory outlives the
  // session object.
  testing_support::ScratchDir dir;
  testing_support::CopyProgram("moxi.exe", dir.path());
  const std::string doc =
      "水果表\n"
      "┌──┬──┐\n"
      "│名称│数量│\n"
      "├──┼──┤\n"
      "│苹果│  12│\n"
      "└──┴──┘\n";
  WriteFile("doc.txt", doc);
  WriteFile("bad.txt", "价格\n\n单价 ｱ 12\n");  // halfwidth katakana: half a cell
  TmuxSession t({dir / "moxi.exe"});
  ASSERT_TRUE(t.started());
  ASSERT_TRUE(t.WaitForRow(9, "Please input the filename")) << t.ScreenText();

  t.SendText("bad.txt");
  t.SendKeys({"Enter"});
  ASSERT_TRUE(t.WaitForRow(11, "UTF-8 文件第 3 行第 6 列: 字符 U+FF71 不能作双字节字符")) << t.ScreenText();
  EXPECT_EQ(t.Row(12), "(Line 3, column 6: U+FF71 fits no double-byte character; not opened)");
  // The sum is column 58 on row 9: the cursor is back on the prompt's row, ready for another name.
  EXPECT_EQ(t.Cursor(), std::make_pair(9, 15 + 12 + 2 + 25 + 2 + 2));

  t.SendText("doc.txt");
  t.SendKeys({"Enter"});
  ASSERT_TRUE(t.WaitForRow(24, "doc.txt___UTF8_Line 1")) << t.ScreenText();
  EXPECT_EQ(t.Row(1), "水果表");
  const std::set<std::string> verticals = {"┌", "┬", "┐", "│", "├", "┼", "┤", "└", "┴", "┘"};
  // Box characters and Chinese characters take two columns each: the first edge is on 1-2, four
  // columns of content follow on 3-6, so the next edges start at 7 and 13 on every table row.
  for (int r = 2; r <= 6; ++r)
    EXPECT_EQ(ColumnsOf(t.Row(r), verticals), (std::vector<int>{1, 7, 13})) << t.ScreenText();

  // "12" becomes "13" in overwrite mode, a word goes before the heading.
  // One key at a time: queued repeats of a held key are dropped.
  const std::pair<const char*, const char*> moves[] = {
      {"Down", "Line 2  _____Col 1 "}, {"Down", "Line 3  _____Col 1 "},
      {"Down", "Line 4  _____Col 1 "}, {"Down", "Line 5  _____Col 1 "},
      {"Right", "Col 3 "}, {"Right", "Col 5 "}, {"Right", "Col 7 "}, {"Right", "Col 9 "},
      {"Right", "Col 10 "}, {"Right", "Col 11 "}, {"Right", "Line 5  _____Col 12 "},
  };
  // The blank ending each status text keeps "Col 1 " from matching "Col 10 " or "Col 12 ". Right
  // steps by two over wide characters and by one over "  12", which ends with the 2 in column 12.
  for (const auto& [key, status] : moves) {
    t.SendKeys({key});
    ASSERT_TRUE(t.WaitForRow(24, status)) << key << t.ScreenText();
  }
  // With insert mode left on, the 3 would push the 2 along and give "132" instead of "13".
  t.SendKeys({"Insert"});
  ASSERT_TRUE(t.WaitForRow(24, "Ins OFF")) << t.ScreenText();
  t.SendText("3");
  t.SendKeys({"C-Home"});
  ASSERT_TRUE(t.WaitForRow(24, "Line 1  _____Col 1 ")) << t.ScreenText();
  // Insert mode must be back on, or 新 would overwrite text of the heading instead of going before
  // it.
  t.SendKeys({"Insert"});
  ASSERT_TRUE(t.WaitForRow(24, "Ins ON")) << t.ScreenText();
  t.SendText("新");
  ASSERT_TRUE(t.WaitForRow(1, "新水果表")) << t.ScreenText();
  t.SendKeys({"F2"});
  std::string expected = doc;
  expected.replace(expected.find("12"), 2, "13");
  expected = "新" + expected;
  // The file itself is polled, not the screen. Comparing bytes also checks that the save keeps
  // UTF-8 and the bare \n line ends.
  EXPECT_TRUE(t.WaitUntil([&](const std::vector<std::string>&) { return ReadFile("doc.txt") == expected; },
                          15000))
      << ReadFile("doc.txt") << t.ScreenText();
  t.SendKeys({"C-q"});
  EXPECT_EQ(t.WaitExit(15000), std::optional<int>(0));
  // Read again after the exit, since quitting must not change what F2 saved.
  EXPECT_EQ(ReadFile("doc.txt"), expected);
}

// A refused file named on the command line: the start-up screen says why
// and asks for a name.
TEST(Utf8Terminal, RefusedFileFromTheCommandLineAsksForAName) {
  if (!testing_support::TmuxAvailable()) FAIL() << "tmux is not installed (./suite.sh installs it)";
  testing_support::ScratchDir dir;
  testing_support::CopyProgram("moxi.exe", dir.path());
  // 中文 fills columns 1-4, so the stray byte is reported at column 5.
  WriteFile("bad.txt", "中文\xFF\n");
  WriteFile("doc.txt", "好\r\n");
  TmuxSession t({dir / "moxi.exe", "bad.txt"});
  ASSERT_TRUE(t.WaitForRow(11, "UTF-8 文件第 1 行第 5 列: 字节 FF 不是 UTF-8 字符, 未打开。"))
      << t.ScreenText();
  EXPECT_NE(t.Row(9).find("Please input the filename )?"), std::string::npos) << t.ScreenText();
  t.SendText("doc.txt");
  t.SendKeys({"Enter"});
  ASSERT_TRUE(t.WaitForRow(24, "doc.txt___UTF8_Line 1")) << t.ScreenText();
  EXPECT_EQ(t.Row(1), "好");
  t.SendKeys({"C-q"});
  EXPECT_EQ(t.WaitExit(15000), std::optional<int>(0));
  // The refused file must keep its bytes, the invalid one included.
  EXPECT_EQ(ReadFile("bad.txt"), "中文\xFF\n");
}

// 堃 typed on the terminal (as an input method sends it) goes into a GB2312
// document like any Chinese character; the file becomes GBK.
TEST(Utf8Terminal, CharacterBeyondGb2312TypedIntoAGb2312Document) {
  if (!testing_support::TmuxAvailable()) FAIL() << "tmux is not installed (./suite.sh installs it)";
  testing_support::ScratchDir dir;
  testing_support::CopyProgram("moxi.exe", dir.path());
  WriteFile("doc.txt", common::Gb("王先生") + "\r\n");
  TmuxSession t({dir / "moxi.exe", "doc.txt"});
  // GB2312 has no label: eight underscores stand where the other encodings show "___UTF8_" or
  // "____GBK_".
  ASSERT_TRUE(t.WaitForRow(24, "doc.txt________Line 1")) << t.ScreenText();
  EXPECT_EQ(t.Row(1), "王先生");
  // One step passes the two columns of 王, so 堃 goes in at column 3.
  t.SendKeys({"Right"});
  ASSERT_TRUE(t.WaitForRow(24, "Line 1  _____Col 3 ")) << t.ScreenText();
  t.SendText("堃");
  ASSERT_TRUE(t.WaitForRow(1, "王堃先生")) << t.ScreenText();
  // Typing alone leaves the label blank; GBK is expected only after F2.
  EXPECT_TRUE(t.WaitForRow(24, "doc.txt________Line 1  _____Col 5 ")) << t.ScreenText();
  t.SendKeys({"F2"});
  ASSERT_TRUE(t.WaitForRow(24, "doc.txt____GBK_Line 1")) << t.ScreenText();
  // Python's encoder supplies the expected bytes independently of the editor. The file is read
  // once without polling, which relies on the GBK label appearing no sooner than the write.
  EXPECT_EQ(ReadFile("doc.txt"), testing_support::PythonEncoded("王堃先生\r\n", "gbk"));
  t.SendKeys({"C-q"});
  EXPECT_EQ(t.WaitExit(15000), std::optional<int>(0));
}

}  // namespace
}  // namespace core_test
