// moxi.exe FILE on a real terminal: the file opens at once, under its name
// as typed in the shell, and a failure is told on standard error.
#include <gtest/gtest.h>

#include <filesystem>

#include "common/text.h"
#include "tests/harness/scratch.h"
#include "tests/harness/tmux.h"
#include "tests/moxi/core/terminal_support.h"

namespace core_test {
namespace {

using common::Gb;
using testing_support::ReadFile;
using testing_support::TmuxSession;
using testing_support::WriteFile;

TEST(CoreCommandLine, AFileNamedOnTheCommandLineOpensAtOnce) {
  if (!testing_support::TmuxAvailable()) FAIL() << "tmux is not installed (./suite.sh installs it)";
  Editor e(Gb("第一行") + "\r\nabc\r\n", {}, {"doc.txt"});
  TmuxSession& t = *e.t;
  ASSERT_TRUE(t.started());
  ASSERT_TRUE(t.WaitForRow(24, "doc.txt________Line 1  _____Col 1")) << t.ScreenText();
  EXPECT_EQ(t.Row(1), "第一行");
  EXPECT_EQ(t.Row(2), "abc");
  EXPECT_EQ(t.ScreenText().find("Please input the filename"), std::string::npos) << t.ScreenText();
  EXPECT_EQ(t.Row(24).substr(40), "Ins ON_______Lcp OFF______Draw OFF_____");
  EXPECT_EQ(t.Cursor(), std::make_pair(1, 1));
  t.SendText("X");
  ASSERT_TRUE(t.WaitForRow(1, "X第一行")) << t.ScreenText();
  t.SendKeys({"F1"});
  EXPECT_EQ(t.WaitExit(15000), std::optional<int>(0));
  EXPECT_EQ(ReadFile("doc.txt"), "X" + Gb("第一行") + "\r\nabc\r\n");
}

// A Chinese name typed in the shell (UTF-8) is the document's name in
// GB2312 on the status line and the same file on disk.
TEST(CoreCommandLine, AChineseNameFromTheShellIsTheSameFileOnDisk) {
  if (!testing_support::TmuxAvailable()) FAIL() << "tmux is not installed (./suite.sh installs it)";
  testing_support::ScratchDir dir;
  testing_support::CopyProgram("moxi.exe", dir.path());
  TmuxSession t({dir / "moxi.exe", "文档.txt"});
  ASSERT_TRUE(t.WaitForRow(24, "文档.txt_______Line 1")) << t.ScreenText();
  EXPECT_FALSE(std::filesystem::exists("文档.txt"));  // a new document, nothing written yet
  t.SendText("abc");
  ASSERT_TRUE(t.WaitForRow(1, "abc")) << t.ScreenText();
  t.SendKeys({"F1"});
  EXPECT_EQ(t.WaitExit(15000), std::optional<int>(0));
  EXPECT_EQ(ReadFile("文档.txt"), "abc\r\n");
}

TEST(CoreCommandLine, AFileThatCannotBeOpenedIsToldOnStandardError) {
  if (!testing_support::TmuxAvailable()) FAIL() << "tmux is not installed (./suite.sh installs it)";
  testing_support::ScratchDir dir;
  testing_support::CopyProgram("moxi.exe", dir.path());
  TmuxSession t({"/bin/sh", "-c", "\"$0\" no/such/dir.txt 2>err.txt", dir / "moxi.exe"});
  EXPECT_EQ(t.WaitExit(15000), std::optional<int>(1)) << t.ScreenText();
  EXPECT_EQ(ReadFile("err.txt"), "moxi: 文件不能打开: no/such/dir.txt\n");
}

// Control characters in a name are shown escaped: a name can never
// retitle or otherwise drive the terminal that shows the message.
TEST(CoreCommandLine, ControlCharactersInANameAreShownEscaped) {
  if (!testing_support::TmuxAvailable()) FAIL() << "tmux is not installed (./suite.sh installs it)";
  testing_support::ScratchDir dir;
  testing_support::CopyProgram("moxi.exe", dir.path());
  TmuxSession t({"/bin/sh", "-c", "\"$0\" \"$1\" 2>err.txt", dir / "moxi.exe",
                 "nofolder\x1b]2;X\a/x\tz.txt"});
  EXPECT_EQ(t.WaitExit(15000), std::optional<int>(1)) << t.ScreenText();
  EXPECT_EQ(ReadFile("err.txt"), "moxi: 文件不能打开: nofolder\\e]2;X\\a/x\\tz.txt\n");
}

// A terminal that cannot place the cursor is refused like an unknown one:
// one line on standard error, status 1, nothing drawn.
TEST(CoreCommandLine, ATerminalWithoutCursorAddressingIsRefused) {
  if (!testing_support::TmuxAvailable()) FAIL() << "tmux is not installed (./suite.sh installs it)";
  const std::pair<const char*, const char*> cases[] = {
      {"dumb", "The terminal type \"dumb\" cannot place the cursor: set TERM to the terminal in use.\n"},
      {"no-such-terminal",
       "Unknown terminal type \"no-such-terminal\": set TERM to the terminal in use.\n"},
  };
  for (const auto& [term, message] : cases) {
    SCOPED_TRACE(term);
    testing_support::ScratchDir dir;
    testing_support::CopyProgram("moxi.exe", dir.path());
    TmuxSession::Options options;
    options.dir = dir.path();
    TmuxSession t({"/bin/sh", "-c", "TERM=\"$1\" \"$0\" doc.txt 2>err.txt", dir / "moxi.exe", term},
                  options);
    EXPECT_EQ(t.WaitExit(15000), std::optional<int>(1)) << t.ScreenText();
    EXPECT_EQ(ReadFile("err.txt"), message);
    EXPECT_FALSE(std::filesystem::exists("doc.txt"));
  }
}

}  // namespace
}  // namespace core_test
