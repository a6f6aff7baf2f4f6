// The built moxi.exe on a real terminal (tmux): the start-up screen, a
// document with a ruled table, saving and ending, patched settings.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <clocale>
#include <cwchar>
#include <filesystem>
#include <set>
#include <thread>

#include "common/blocks.h"
#include "common/text.h"
#include "moxi/core/embedded_blocks.h"
#include "tests/harness/scratch.h"
#include "tests/harness/tmux.h"
#include "tests/moxi/core/terminal_support.h"

namespace core_test {
namespace {

using common::Gb;
using testing_support::ReadFile;
using testing_support::TmuxSession;
using testing_support::WriteFile;

// A heading, a ruled table in line type 3 and a line of text.
std::string TableDocument() {
  const char* rows[] = {
      "中文字表：水果",
      "┌───┬───┐",
      "│ 名称 │ 数量 │",
      "├───┼───┤",
      "│ 苹果 │   12 │",
      "└───┴───┘",
      "合计 12 个。",
  };
  std::string doc;
  for (const char* r : rows) doc += Gb(r) + "\r\n";
  return doc;
}

TEST(CoreTerminal, StartScreenTableAndSave) {
  if (!testing_support::TmuxAvailable()) FAIL() << "tmux is not installed (./suite.sh installs it)";
  testing_support::ScratchDir dir;
  testing_support::CopyProgram("moxi.exe", dir.path());
  const std::string doc = TableDocument();
  WriteFile("doc.txt", doc);
  TmuxSession t({dir / "moxi.exe"});
  ASSERT_TRUE(t.started());
  ASSERT_TRUE(t.WaitForRow(9, "Please input the filename")) << t.ScreenText();

  EXPECT_EQ(DisplayColumn(t.Row(1), "欢迎您使用中文字表编辑软件"), 26);
  EXPECT_EQ(DisplayColumn(t.Row(5), "编辑时请及时用"), 17);
  EXPECT_EQ(DisplayColumn(t.Row(6), "Ver 02-24-1989"), 33);
  EXPECT_EQ(DisplayColumn(t.Row(9), "请输入文件名( Please input the filename )?"), 15);
  EXPECT_EQ(t.Cursor(), std::make_pair(9, 15 + 12 + 2 + 25 + 2 + 2));

  t.SendText("doc.txt");
  t.SendKeys({"Enter"});
  ASSERT_TRUE(t.WaitForRow(24, "doc.txt________Line 1")) << t.ScreenText();
  EXPECT_EQ(t.Row(1), "中文字表：水果");
  // Every vertical stroke of the table in the same terminal column.
  const std::set<std::string> verticals = {"┌", "┬", "┐", "│", "├", "┼", "┤", "└", "┴", "┘"};
  for (int r = 2; r <= 6; ++r)
    EXPECT_EQ(ColumnsOf(t.Row(r), verticals), (std::vector<int>{1, 9, 17})) << t.ScreenText();
  EXPECT_EQ(t.Row(2), "┌───────┬───────┐");
  EXPECT_EQ(t.Row(7), "合计 12 个。");
  EXPECT_EQ(t.Row(8), "");
  EXPECT_EQ(t.Row(24).substr(0, 40), "doc.txt________Line 1  _____Col 1 ______");
  EXPECT_EQ(t.Row(25), "");

  t.SendText("X");
  t.SendKeys({"F2"});
  ASSERT_TRUE(t.WaitUntil([&](const std::vector<std::string>&) {
    return ReadFile("doc.txt") != doc;
  })) << t.ScreenText();
  t.SendText("Y");
  ASSERT_TRUE(t.WaitForRow(1, "XY中文")) << t.ScreenText();
  t.SendKeys({"C-q"});
  ASSERT_TRUE(t.WaitForRow(1, "确认退出?(Y/n)")) << t.ScreenText();
  t.SendText("y");
  EXPECT_EQ(t.WaitExit(15000), std::optional<int>(0));
  EXPECT_EQ(ReadFile("doc.txt"), "X" + doc);
}

// A copy of moxi.exe whose settings block was changed on disk starts with
// the changed values.
TEST(CoreTerminal, PatchedProgramFileShowsThePatchedSettings) {
  if (!testing_support::TmuxAvailable()) FAIL() << "tmux is not installed (./suite.sh installs it)";
  testing_support::ScratchDir dir;
  testing_support::CopyProgram("moxi.exe", dir.path());
  chmod("moxi.exe", 0755);
  const std::string marker(moxi_settings_block, 10);
  const std::string program = ReadFile("moxi.exe");
  auto hit = common::FindBlock(program, 120, marker);
  ASSERT_TRUE(hit);
  std::string block = program.substr(hit->blockOffset, common::kSettingsSize);
  common::WriteLeft(block, common::kDisplayRows, 15);
  common::WriteText(block, common::kLineType, "4");
  common::WriteRight(block, common::kTextColour, 3);
  common::WriteRight(block, common::kBackColour, 1);
  common::RewriteFileBytes("moxi.exe", hit->blockOffset, block);

  WriteFile("doc.txt", "abc\r\n");
  TmuxSession t({dir / "moxi.exe"});
  ASSERT_TRUE(t.WaitForRow(9, "Please input the filename")) << t.ScreenText();
  EXPECT_NE(t.Row(2).find("┏"), std::string::npos) << t.ScreenText();  // type 4 corners
  EXPECT_EQ(t.Row(2).find("┌"), std::string::npos);
  t.SendText("doc.txt");
  t.SendKeys({"Enter"});
  ASSERT_TRUE(t.WaitForRow(16, "doc.txt____")) << t.ScreenText();
  EXPECT_EQ(t.Row(24), "");
  // Text in cyan (3) on blue (1); the status line swaps them.
  const std::string text = t.Capture(true)[0], status = t.Capture(true)[15];
  EXPECT_NE(text.find("36"), std::string::npos) << text;
  EXPECT_NE(text.find("44"), std::string::npos) << text;
  EXPECT_NE(status.find("34"), std::string::npos) << status;
  EXPECT_NE(status.find("46"), std::string::npos) << status;
  t.SendKeys({"C-q"});
  EXPECT_EQ(t.WaitExit(15000), std::optional<int>(0));
}

// Waiting for a key costs (almost) no processor time.
TEST(CoreTerminal, IdleEditorUsesNoProcessor) {
  if (!testing_support::TmuxAvailable()) FAIL() << "tmux is not installed (./suite.sh installs it)";
  Editor e("abc   \r\n");
  TmuxSession& t = *e.t;
  ASSERT_TRUE(t.WaitForRow(9, "Please input the filename"));
  t.SendText("doc.txt");
  t.SendKeys({"Enter"});
  ASSERT_TRUE(t.WaitForRow(24, "doc.txt"));
  const int pid = ProcessIn(e.dir.path(), "moxi.exe");
  ASSERT_GT(pid, 0);
  const double before = CpuSeconds(pid);
  std::this_thread::sleep_for(std::chrono::seconds(6));
  const double used = CpuSeconds(pid) - before;
  EXPECT_LT(used * 10, 1.0) << "an idle minute costs " << used * 10 << " s";
  t.SendKeys({"C-q"});
  EXPECT_EQ(t.WaitExit(15000), std::optional<int>(0));
}

}  // namespace
}  // namespace core_test

namespace core_test {
namespace {

// Closing the terminal with unsaved changes keeps them beside the file,
// which itself stays as it was.
TEST(CoreTerminal, HangupKeepsTheChangedDocumentBesideTheFile) {
  if (!testing_support::TmuxAvailable()) FAIL() << "tmux is not installed (./suite.sh installs it)";
  Editor e("abc\r\n");
  TmuxSession& t = *e.t;
  ASSERT_TRUE(t.started());
  ASSERT_TRUE(t.WaitForRow(9, "Please input the filename")) << t.ScreenText();
  t.SendText("doc.txt");
  t.SendKeys({"Enter"});
  ASSERT_TRUE(t.WaitForRow(24, "doc.txt")) << t.ScreenText();
  t.SendText("新");
  ASSERT_TRUE(t.WaitForRow(1, "新abc")) << t.ScreenText();
  t.Command({"kill-server"});  // the terminal goes away: SIGHUP
  bool kept = false;
  for (int i = 0; i < 100 && !kept; ++i) {
    kept = std::filesystem::exists("doc.txt.save");
    if (!kept) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_TRUE(kept);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the rename is atomic; let the program end
  EXPECT_EQ(ReadFile("doc.txt.save"), Gb("新") + "abc\r\n");
  EXPECT_EQ(ReadFile("doc.txt"), "abc\r\n");
}

// A test that ends while the editor still holds changes takes the editor
// with it: no rescue file written into the test's folder afterwards, no
// status file of the session left in /tmp.
TEST(CoreTerminal, AnEndedSessionLeavesNoEditorAndNoFilesBehind) {
  if (!testing_support::TmuxAvailable()) FAIL() << "tmux is not installed (./suite.sh installs it)";
  testing_support::ScratchDir dir;
  testing_support::CopyProgram("moxi.exe", dir.path());
  WriteFile("doc.txt", "abc\r\n");
  {
    TmuxSession t({dir / "moxi.exe", "doc.txt"});
    ASSERT_TRUE(t.started());
    ASSERT_TRUE(t.WaitForRow(24, "doc.txt")) << t.ScreenText();
    t.SendText("新");
    ASSERT_TRUE(t.WaitForRow(1, "新abc")) << t.ScreenText();
  }
  std::this_thread::sleep_for(std::chrono::seconds(1));  // time a surviving editor would take
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir.path()))
    names.insert(e.path().filename().string());
  // The journal of the editor that was taken along is all that stays.
  EXPECT_EQ(names, (std::set<std::string>{".doc.txt.mxj", "doc.txt", "moxi.exe"}));
  EXPECT_EQ(ReadFile("doc.txt"), "abc\r\n");
  std::string ours = "moxi-test-" + std::to_string(getpid()) + "-";
  for (const auto& e : std::filesystem::directory_iterator("/tmp")) {
    std::string name = e.path().filename().string();
    EXPECT_FALSE(name.rfind(ours, 0) == 0 && e.path().extension() == ".status") << name;
  }
}

}  // namespace
}  // namespace core_test
