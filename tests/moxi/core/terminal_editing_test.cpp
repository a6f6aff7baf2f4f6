// Typing and moving in the built moxi.exe on a real terminal (tmux), the
// bytes the terminal is sent for small edits, and the pace of Ctrl+G.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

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

// Starts moxi.exe in tmux on file name (argv may wrap it) and waits for
// the status line.
void Open(TmuxSession& t, const std::string& name) {
  ASSERT_TRUE(t.started());
  ASSERT_TRUE(t.WaitForRow(9, "Please input the filename")) << t.ScreenText();
  t.SendText(name);
  t.SendKeys({"Enter"});
  ASSERT_TRUE(t.WaitForRow(24, name)) << t.ScreenText();
}

// One key, then wait until the cursor is where it should be: keys sent
// together would count as a held-down key.
void Key(TmuxSession& t, const std::string& name, int row, int col) {
  t.SendKeys({name});
  ASSERT_TRUE(t.WaitUntil([&](const std::vector<std::string>&) {
    return t.Cursor() == std::make_pair(row, col);
  })) << name << " to " << row << "," << col << "\n" << t.ScreenText();
}

void Text(TmuxSession& t, const std::string& utf8, int row, int col) {
  t.SendText(utf8);
  ASSERT_TRUE(t.WaitUntil([&](const std::vector<std::string>&) {
    return t.Cursor() == std::make_pair(row, col);
  })) << utf8 << "\n" << t.ScreenText();
}

TEST(CoreTerminalEditing, TypedTextReachesTheFileAsGb2312) {
  if (!testing_support::TmuxAvailable()) FAIL() << "tmux is not installed (./suite.sh installs it)";
  testing_support::ScratchDir dir;
  testing_support::CopyProgram("moxi.exe", dir.path());
  TmuxSession t({dir / "moxi.exe"});
  Open(t, "new.txt");
  Text(t, "Hello 世界", 1, 11);
  Key(t, "Enter", 2, 1);
  Text(t, "abcd", 2, 5);
  Key(t, "BSpace", 2, 4);
  Key(t, "Home", 2, 1);
  Key(t, "DC", 2, 1);  // Del
  Key(t, "End", 2, 3);
  Text(t, "中文", 2, 7);
  Key(t, "Up", 1, 7);
  Text(t, "x", 1, 8);
  Key(t, "Left", 1, 7);
  Key(t, "Left", 1, 6);
  Text(t, ",", 1, 7);
  Key(t, "Right", 1, 8);
  Key(t, "Right", 1, 9);  // over x onto 世
  Key(t, "Right", 1, 11);
  Key(t, "Down", 2, 11);
  EXPECT_EQ(t.Row(1), "Hello, x世界");
  EXPECT_EQ(t.Row(2), "bc中文");
  EXPECT_EQ(DisplayColumn(t.Row(1), "世"), 9);
  EXPECT_EQ(DisplayColumn(t.Row(2), "文"), 5);
  t.SendKeys({"F2"});
  ASSERT_TRUE(t.WaitUntil([&](const std::vector<std::string>&) {
    return std::filesystem::exists("new.txt");
  }));
  EXPECT_EQ(ReadFile("new.txt"), Gb("Hello, x世界") + "\r\n" + Gb("bc中文") + "\r\n");
  t.SendKeys({"C-q"});
  EXPECT_EQ(t.WaitExit(15000), std::optional<int>(0));
}

// The bytes that reach the terminal for one typed character in the middle
// of a full row and for one Down at the bottom row are of the order of a
// row, not of the screen (a full redraw of this window is over 3000).
TEST(CoreTerminalEditing, SmallEditsSendLittleToTheTerminal) {
  if (!testing_support::TmuxAvailable()) FAIL() << "tmux is not installed (./suite.sh installs it)";
  if (!std::filesystem::exists("/usr/bin/script")) FAIL() << "script (bsdutils) is not installed";
  testing_support::ScratchDir dir;
  testing_support::CopyProgram("moxi.exe", dir.path());
  std::string doc;
  for (int i = 1; i <= 60; ++i) {
    std::string line = "row " + std::to_string(i) + " ";
    while (line.size() < 70) line += Gb("表格") + "ab";
    doc += line.substr(0, 70) + "\r\n";
  }
  WriteFile("doc.txt", doc);
  const std::string log = dir / "out.log";
  TmuxSession t({"/usr/bin/script", "-qfc", dir / "moxi.exe", log});
  Open(t, "doc.txt");
  auto sent = [&] { return static_cast<long>(std::filesystem::file_size(log)); };
  auto settle = [&] { std::this_thread::sleep_for(std::chrono::milliseconds(300)); };

  while (t.Cursor().second < 35) {
    const std::pair<int, int> from = t.Cursor();
    t.SendKeys({"Right"});
    ASSERT_TRUE(t.WaitUntil([&](const std::vector<std::string>&) { return t.Cursor() != from; }));
  }
  settle();
  long before = sent();
  const std::pair<int, int> at = t.Cursor();
  t.SendText("Z");
  ASSERT_TRUE(t.WaitUntil([&](const std::vector<std::string>&) {
    return t.Cursor() == std::make_pair(at.first, at.second + 1);
  })) << t.ScreenText();
  settle();
  const long typed = sent() - before;

  t.SendKeys({"C-End"});
  ASSERT_TRUE(t.WaitUntil([&](const std::vector<std::string>&) { return t.Cursor().first == 23; }));
  settle();
  before = sent();
  t.SendKeys({"Down"});
  ASSERT_TRUE(t.WaitForRow(23, "row 24 ")) << t.ScreenText();
  settle();
  const long down = sent() - before;

  std::printf("bytes sent: typed character %ld, Down at the bottom row %ld\n", typed, down);
  EXPECT_LT(typed, 600);
  EXPECT_LT(down, 900);
  t.SendKeys({"C-q"});
  ASSERT_TRUE(t.WaitFor("确认退出"));
  t.SendText("y");
}

int StatusLineNumber(const TmuxSession& t) {
  const std::string row = t.Row(24);
  size_t at = row.find("Line ");
  return at == std::string::npos ? -1 : std::atoi(row.c_str() + at + 5);
}

// Ctrl+G: digit 1 rolls many lines a second, digit 9 about one.
TEST(CoreTerminalEditing, AutomaticScrollingSpeeds) {
  if (!testing_support::TmuxAvailable()) FAIL() << "tmux is not installed (./suite.sh installs it)";
  testing_support::ScratchDir dir;
  testing_support::CopyProgram("moxi.exe", dir.path());
  std::string doc;
  for (int i = 1; i <= 400; ++i) doc += "line " + std::to_string(i) + "\r\n";
  WriteFile("doc.txt", doc);
  TmuxSession t({dir / "moxi.exe"});
  Open(t, "doc.txt");
  t.SendKeys({"C-g"});
  t.SendText("1");
  std::this_thread::sleep_for(std::chrono::seconds(1));
  const int fast = StatusLineNumber(t);
  t.SendText("9");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const int from = StatusLineNumber(t);
  std::this_thread::sleep_for(std::chrono::seconds(3));
  const int slow = StatusLineNumber(t) - from;
  EXPECT_GT(fast, 23 + 8) << "speed 1 in a second";
  EXPECT_GE(slow, 2) << "speed 9 in three seconds";
  EXPECT_LE(slow, 4) << "speed 9 in three seconds";
  t.SendText(" ");  // pause
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  const int paused = StatusLineNumber(t);
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  EXPECT_EQ(StatusLineNumber(t), paused);
  t.SendKeys({"Escape"});
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  t.SendKeys({"C-q"});
  EXPECT_EQ(t.WaitExit(15000), std::optional<int>(0));  // unmodified: Esc typed nothing
}

}  // namespace
}  // namespace core_test
