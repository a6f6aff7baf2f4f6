// The window on a real terminal: its size taken whole, live resizing, the
// mouse in the terminal's SGR mode.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "tests/harness/scratch.h"
#include "tests/harness/tmux.h"
#include "tests/moxi/core/long_lines.h"
#include "tests/moxi/core/terminal_support.h"

namespace core_test {
namespace {

using testing_support::ReadFile;
using testing_support::TmuxSession;
using testing_support::WriteFile;

constexpr int kWaitMs = 15000;  // generous: the machine is shared

std::string LineOf(const std::string& doc, int n) {
  size_t at = 0;
  for (int i = 1; i < n; ++i) at = doc.find("\r\n", at) + 2;
  return doc.substr(at, doc.find("\r\n", at) - at);
}

TmuxSession::Options Size(int cols, int rows) {
  TmuxSession::Options o;
  o.cols = cols;
  o.rows = rows;
  return o;
}

bool StatusShows(const TmuxSession& t, int row, const std::string& text) {
  return t.Row(row).find(text) != std::string::npos;
}

TEST(WindowTerminal, AWideTallTerminalIsUsedWhole) {
  ASSERT_TRUE(testing_support::TmuxAvailable()) << "tmux is needed for the terminal tests";
  const std::string doc = LongLines(60, 120);
  Editor e(doc, Size(132, 40), {"doc.txt"});
  TmuxSession& t = *e.t;
  ASSERT_TRUE(t.WaitForRow(40, "doc.txt________Line 1 ", kWaitMs)) << t.ScreenText();
  EXPECT_EQ(t.Row(1), LineOf(doc, 1));  // all 120 bytes
  EXPECT_EQ(t.Row(39), LineOf(doc, 39));
  EXPECT_NE(t.Row(40).find("60 lines  GB2312"), std::string::npos) << t.Row(40);
  t.SendKeys({"End"});
  ASSERT_TRUE(t.WaitUntil([&](const std::vector<std::string>&) { return StatusShows(t, 40, "Col 121 "); }, kWaitMs))
      << t.ScreenText();
  EXPECT_EQ(t.Cursor(), std::make_pair(1, 121));
  EXPECT_EQ(t.Row(1), LineOf(doc, 1));  // the view did not move
  t.SendKeys({"C-q"});
  EXPECT_EQ(t.WaitExit(kWaitMs), std::optional<int>(0)) << t.ScreenText();
}

TEST(WindowTerminal, ResizeRedrawsWithTheCursorInView) {
  ASSERT_TRUE(testing_support::TmuxAvailable()) << "tmux is needed for the terminal tests";
  const std::string doc = LongLines(100, 120);
  Editor e(doc, Size(132, 40), {"doc.txt"});
  TmuxSession& t = *e.t;
  ASSERT_TRUE(t.WaitForRow(40, "doc.txt____", kWaitMs)) << t.ScreenText();
  t.SendKeys({"C-End", "End"});
  ASSERT_TRUE(t.WaitUntil([&](const std::vector<std::string>&) {
    return StatusShows(t, 40, "Line 39 ") && StatusShows(t, 40, "Col 121 ");
  }, kWaitMs)) << t.ScreenText();
  t.Command({"resize-window", "-t", "main", "-x", "100", "-y", "30"});
  // Line 39 on the new last row, seen from byte 41 on.
  ASSERT_TRUE(t.WaitForRow(30, "doc.txt____", kWaitMs)) << t.ScreenText();
  ASSERT_TRUE(t.WaitUntil([&](const std::vector<std::string>& r) { return r[28] == LineOf(doc, 39).substr(40); },
                          kWaitMs)) << t.ScreenText();
  EXPECT_EQ(t.Cursor(), std::make_pair(29, 81));
  EXPECT_TRUE(StatusShows(t, 30, "Line 39 ")) << t.Row(30);
  EXPECT_TRUE(StatusShows(t, 30, "Col 121 ")) << t.Row(30);
  t.Command({"resize-window", "-t", "main", "-x", "132", "-y", "40"});
  ASSERT_TRUE(t.WaitForRow(40, "doc.txt____", kWaitMs)) << t.ScreenText();
  ASSERT_TRUE(t.WaitUntil([&](const std::vector<std::string>& r) { return r[28] == LineOf(doc, 39); }, kWaitMs))
      << t.ScreenText();
  EXPECT_EQ(t.Cursor(), std::make_pair(29, 121));
  // Keys typed after the resizes are each carried out once.
  t.SendText("Z");
  ASSERT_TRUE(t.WaitUntil([&](const std::vector<std::string>& r) { return r[28] == LineOf(doc, 39) + "Z"; },
                          kWaitMs)) << t.ScreenText();
  t.SendKeys({"F1"});
  EXPECT_EQ(t.WaitExit(kWaitMs), std::optional<int>(0)) << t.ScreenText();
  EXPECT_EQ(LineOf(ReadFile("doc.txt"), 39), LineOf(doc, 39) + "Z");
}

// Narrowed while a question waits on the status row, the terminal shows
// as much as it can and the answer is taken; then the window takes the
// new width.
TEST(WindowTerminal, NarrowedDuringADialogueTheDialogueGoesOn) {
  ASSERT_TRUE(testing_support::TmuxAvailable()) << "tmux is needed for the terminal tests";
  const std::string doc = LongLines(60, 120);
  Editor e(doc, Size(132, 40), {"doc.txt"});
  TmuxSession& t = *e.t;
  ASSERT_TRUE(t.WaitForRow(40, "doc.txt____", kWaitMs)) << t.ScreenText();
  t.SendKeys({"F5"});
  ASSERT_TRUE(t.WaitForRow(40, "****", kWaitMs)) << t.ScreenText();
  t.Command({"resize-window", "-t", "main", "-x", "100", "-y", "40"});
  ASSERT_TRUE(t.WaitUntil([](const std::vector<std::string>& r) { return r[39].rfind("****", 0) == 0 && r[0].size() == 100; },
                          kWaitMs)) << t.ScreenText();
  t.SendText("30");
  t.SendKeys({"Enter"});
  ASSERT_TRUE(t.WaitUntil([&](const std::vector<std::string>&) { return StatusShows(t, 40, "Line 30 "); }, kWaitMs))
      << t.ScreenText();
  EXPECT_EQ(t.Row(t.Cursor().first), LineOf(doc, 30).substr(0, 98));
  t.SendKeys({"C-q"});
  EXPECT_EQ(t.WaitExit(kWaitMs), std::optional<int>(0)) << t.ScreenText();
}

// The SGR form of a mouse report: button b at column x, row y (1-based).
std::string MouseReport(int b, int x, int y) {
  return "\x1b[<" + std::to_string(b) + ";" + std::to_string(x) + ";" + std::to_string(y) + "M";
}

TEST(WindowTerminal, ClickAndWheel) {
  ASSERT_TRUE(testing_support::TmuxAvailable()) << "tmux is needed for the terminal tests";
  std::string doc = "ab\xD6\xD0\xCE\xC4" "cd\r\n";  // ab中文cd in GB2312
  for (int i = 2; i <= 40; ++i) doc += "line " + std::to_string(i) + "\r\n";
  Editor e(doc, {}, {"doc.txt"});
  TmuxSession& t = *e.t;
  ASSERT_TRUE(t.WaitForRow(24, "doc.txt____", kWaitMs)) << t.ScreenText();
  ASSERT_EQ(t.Row(1), "ab中文cd");
  t.SendBytes(MouseReport(0, 4, 1));  // the second half of 中
  ASSERT_TRUE(t.WaitUntil([&](const std::vector<std::string>&) { return StatusShows(t, 24, "Col 3 "); }, kWaitMs))
      << t.ScreenText();
  EXPECT_EQ(t.Cursor(), std::make_pair(1, 3));
  t.SendBytes(MouseReport(0, 2, 5));
  ASSERT_TRUE(t.WaitUntil([&](const std::vector<std::string>&) { return StatusShows(t, 24, "Line 5 "); }, kWaitMs))
      << t.ScreenText();
  EXPECT_EQ(t.Cursor(), std::make_pair(5, 2));
  t.SendBytes(MouseReport(65, 2, 5));  // the wheel: three lines on
  ASSERT_TRUE(t.WaitForRow(1, "line 4", kWaitMs)) << t.ScreenText();
  EXPECT_EQ(t.Row(23), "line 26");
  EXPECT_TRUE(StatusShows(t, 24, "Line 5 ")) << t.Row(24);  // the cursor's line is still in sight
  t.SendBytes(MouseReport(64, 2, 5));
  ASSERT_TRUE(t.WaitForRow(1, "ab中文cd", kWaitMs)) << t.ScreenText();
  // Nothing was typed by any of it.
  t.SendKeys({"C-q"});
  EXPECT_EQ(t.WaitExit(kWaitMs), std::optional<int>(0)) << t.ScreenText();
  EXPECT_EQ(ReadFile("doc.txt"), doc);
}

// The terminal reports the mouse while the editor runs, not while it is
// stopped nor after it; MOXI_MOUSE=0 leaves the mouse to the terminal.
TEST(WindowTerminal, MouseModeOnlyWhileTheEditorRuns) {
  ASSERT_TRUE(testing_support::TmuxAvailable()) << "tmux is needed for the terminal tests";
  const std::string on = "\x1b[?1000;1006h", off = "\x1b[?1006;1000l";
  for (bool mouse : {true, false}) {
    SCOPED_TRACE(mouse ? "mouse" : "MOXI_MOUSE=0");
    TmuxSession::Options o;
    if (!mouse) o.env = {"MOXI_MOUSE=0"};
    Editor e("abc\r\n", Editor::Command{{"/bin/sh", "-c", "while [ ! -e go ]; do sleep 0.05; done; exec ./moxi.exe doc.txt"}},
             o);
    TmuxSession& t = *e.t;
    ASSERT_TRUE(t.started());
    t.Command({"pipe-pane", "-O", "-t", "main", "cat > " + (e.dir / "sent")});
    WriteFile("go", "");
    ASSERT_TRUE(t.WaitForRow(24, "doc.txt____", kWaitMs)) << t.ScreenText();
    const int pid = ProcessIn(e.dir.path(), "moxi.exe");
    ASSERT_GT(pid, 0);
    kill(pid, SIGTSTP);
    ASSERT_TRUE(t.WaitUntil([](const std::vector<std::string>& r) { return r[23].empty(); }, kWaitMs))
        << t.ScreenText();
    // The screen may show the stop before the recorder has the bytes.
    std::string stopped;
    t.WaitUntil([&](const std::vector<std::string>&) {
      stopped = ReadFile("sent");
      return !mouse || (stopped.rfind(off) != std::string::npos && stopped.rfind(off) > stopped.rfind(on));
    }, kWaitMs);
    kill(pid, SIGCONT);
    ASSERT_TRUE(t.WaitForRow(24, "doc.txt____", kWaitMs)) << t.ScreenText();
    t.SendKeys({"C-q"});
    ASSERT_EQ(t.WaitExit(kWaitMs), std::optional<int>(0)) << t.ScreenText();
    std::string sent;
    t.WaitUntil([&](const std::vector<std::string>&) {
      sent = ReadFile("sent");
      return !mouse || (sent.rfind(off) != std::string::npos && sent.rfind(off) > sent.rfind(on));
    }, kWaitMs);
    if (!mouse) {
      EXPECT_EQ(sent.find("\x1b[?1000"), std::string::npos);
      continue;
    }
    // On at the start, off before the stop, on again after it, off at the end.
    const size_t first = sent.find(on);
    ASSERT_NE(first, std::string::npos);
    ASSERT_NE(stopped.rfind(off), std::string::npos);
    EXPECT_GT(stopped.rfind(off), stopped.rfind(on));
    EXPECT_NE(sent.find(on, stopped.size()), std::string::npos);
    ASSERT_NE(sent.rfind(off), std::string::npos);
    EXPECT_GT(sent.rfind(off), sent.rfind(on));
  }
}

}  // namespace
}  // namespace core_test
