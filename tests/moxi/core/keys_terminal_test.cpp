// The editor's keys on a real terminal (tmux): keys as rxvt and the Linux
// console send them, keys that arrive in one burst, one-key answers given
// with a Chinese character, keys typed ahead of the start, and keys typed
// while the terminal is too small.
#include <gtest/gtest.h>

#include <string>
#include <vector>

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

constexpr int kWaitMs = 15000;  // generous: the machine is shared

TmuxSession::Options Term(const std::string& term) {
  TmuxSession::Options o;
  o.term = term;
  return o;
}

class ShiftKeysAsF11 : public ::testing::TestWithParam<const char*> {};

// rxvt and the Linux console send Shift+F1 ... Shift+F10 as F11 ... F20.
TEST_P(ShiftKeysAsF11, ShiftF3CopiesTheReferenceLineAndShiftF10RestoresALine) {
  ASSERT_TRUE(testing_support::TmuxAvailable()) << "tmux is needed for the terminal tests";
  Editor e("reference text\r\n\r\nlast line\r\n", Term(GetParam()));
  TmuxSession& t = *e.t;
  ASSERT_TRUE(e.Open(kWaitMs)) << t.ScreenText();
  t.SendKeys({"Down"});
  t.SendBytes("\x1b[25~");  // Shift+F3 (F13)
  ASSERT_TRUE(t.WaitForRow(2, "reference text", kWaitMs)) << t.ScreenText();
  t.SendKeys({"Down"});
  t.SendBytes("\x1b[21~");  // F10 deletes "last line"
  ASSERT_TRUE(t.WaitUntil([](const std::vector<std::string>& r) { return r[2].empty(); }, kWaitMs))
      << t.ScreenText();
  // The cursor is on line 2 again, the document's last line now.
  t.SendBytes("\x1b[34~");  // Shift+F10 (F20) puts it back above the cursor line
  ASSERT_TRUE(t.WaitForRow(2, "last line", kWaitMs)) << t.ScreenText();
  EXPECT_EQ(t.Row(3), "reference text");
  // Neither key ran another command on the way (F11 and F12 are Shift+F1
  // and Shift+F2 here: F12 asks about saving).
  t.SendBytes("\x1b[24~");
  ASSERT_TRUE(t.WaitForRow(1, "存文件 doc.txt 否?(y/N)", kWaitMs)) << t.ScreenText();
}

INSTANTIATE_TEST_SUITE_P(Terminals, ShiftKeysAsF11,
                         ::testing::Values("rxvt-unicode-256color", "linux"),
                         [](const auto& info) {
                           std::string n = info.param;
                           for (char& c : n)
                             if (c == '-') c = '_';
                           return n;
                         });

// st sends Del and Ins in their keypad-normal forms (the editor leaves the
// keypad as it is): Del deletes a character, it does not save and end.
TEST(CoreKeys, StEditingKeysInKeypadNormalMode) {
  ASSERT_TRUE(testing_support::TmuxAvailable()) << "tmux is needed for the terminal tests";
  Editor e("abcdef\r\n", Term("st-256color"));
  TmuxSession& t = *e.t;
  ASSERT_TRUE(e.Open(kWaitMs)) << t.ScreenText();
  t.SendBytes("\x1b[P\x1b[P");  // Del Del
  ASSERT_TRUE(t.WaitForRow(1, "cdef", kWaitMs)) << t.ScreenText();
  t.SendBytes("\x1b[4h");  // Ins
  ASSERT_TRUE(t.WaitFor("Ins OFF", kWaitMs)) << t.ScreenText();
  t.SendText("X");
  ASSERT_TRUE(t.WaitForRow(1, "Xdef", kWaitMs)) << t.ScreenText();
  t.SendKeys({"F2"});
  t.SendKeys({"C-q"});
  EXPECT_EQ(t.WaitExit(kWaitMs), std::optional<int>(0)) << t.ScreenText();
  EXPECT_EQ(ReadFile("doc.txt"), "Xdef\r\n");
}

TEST(CoreKeys, KeysSentInOneBurstAreAllCarriedOut) {
  ASSERT_TRUE(testing_support::TmuxAvailable()) << "tmux is needed for the terminal tests";
  Editor e("abcdefghijklmnopqrstuvwxyz\r\n");
  TmuxSession& t = *e.t;
  ASSERT_TRUE(e.Open(kWaitMs)) << t.ScreenText();
  std::vector<std::string> rights(10, "Right");
  t.SendKeys(rights);
  t.SendText("X");
  ASSERT_TRUE(t.WaitForRow(1, "abcdefghijXklmnopqrstuvwxyz", kWaitMs)) << t.ScreenText();
  t.SendKeys({"End"});
  std::vector<std::string> backspaces(10, "BSpace");
  t.SendKeys(backspaces);
  t.SendText("Y");
  ASSERT_TRUE(t.WaitForRow(1, "abcdefghijXklmnopY", kWaitMs)) << t.ScreenText();
  EXPECT_EQ(t.Row(1), "abcdefghijXklmnopY");
}

// A one-key question answered with a Chinese character takes the whole
// character: nothing is left over to pair with the next key.
TEST(CoreKeys, OneKeyAnswersTakeAWholeChineseCharacter) {
  ASSERT_TRUE(testing_support::TmuxAvailable()) << "tmux is needed for the terminal tests";
  Editor e("abc\r\n");
  TmuxSession& t = *e.t;
  ASSERT_TRUE(e.Open(kWaitMs)) << t.ScreenText();
  t.SendText("X");
  t.SendKeys({"C-q"});
  ASSERT_TRUE(t.WaitForRow(1, "确认退出?(Y/n)", kWaitMs)) << t.ScreenText();
  t.SendText("中");  // another key: the editor stays
  ASSERT_TRUE(t.WaitForRow(1, "Xabc", kWaitMs)) << t.ScreenText();
  t.SendText("文字");
  ASSERT_TRUE(t.WaitForRow(1, "X文字abc", kWaitMs)) << t.ScreenText();
  t.SendBytes("\x1b@");  // Alt+@ stands for Shift+F2
  ASSERT_TRUE(t.WaitForRow(1, "存文件 doc.txt 否?(y/N)", kWaitMs)) << t.ScreenText();
  t.SendText("是");  // another key: save
  ASSERT_TRUE(t.WaitFor("若改名", kWaitMs)) << t.ScreenText();
  t.SendKeys({"Enter"});  // under the same name
  ASSERT_TRUE(t.WaitFor("若编另一文件", kWaitMs)) << t.ScreenText();
  t.SendKeys({"Enter"});
  ASSERT_TRUE(t.WaitForRow(24, "doc.txt____", kWaitMs)) << t.ScreenText();
  EXPECT_EQ(ReadFile("doc.txt"), Gb("X文字abc") + "\r\n");
  t.SendKeys({"C-q"});
  EXPECT_EQ(t.WaitExit(kWaitMs), std::optional<int>(0)) << t.ScreenText();
}

// The program name and the file name typed at once, before the editor has
// even started: the file name is not lost.
TEST(CoreKeys, KeysTypedAheadOfTheStartAreKept) {
  ASSERT_TRUE(testing_support::TmuxAvailable()) << "tmux is needed for the terminal tests";
  TmuxSession::Options o;
  o.env = {"PS1=$ "};
  Editor e("typed ahead\r\n", Editor::Command{{"/bin/sh"}}, o);
  TmuxSession& t = *e.t;
  ASSERT_TRUE(t.started());
  ASSERT_TRUE(t.WaitFor("$", kWaitMs)) << t.ScreenText();
  t.SendBytes("./moxi.exe\rdoc.txt\r");
  ASSERT_TRUE(t.WaitForRow(24, "doc.txt________Line 1", kWaitMs)) << t.ScreenText();
  EXPECT_EQ(t.Row(1), "typed ahead");
  t.SendKeys({"C-q"});
}

// While the terminal is too small to show the screen, typed keys change
// nothing; F1 still saves and ends.
TEST(CoreKeys, KeysWhileTheTerminalIsTooSmallAreNotCarriedOut) {
  ASSERT_TRUE(testing_support::TmuxAvailable()) << "tmux is needed for the terminal tests";
  const std::string doc = "first line\r\nsecond line\r\n";
  Editor e(doc);
  TmuxSession& t = *e.t;
  ASSERT_TRUE(e.Open(kWaitMs)) << t.ScreenText();
  t.Command({"resize-window", "-t", "main", "-x", "60", "-y", "20"});
  ASSERT_TRUE(t.WaitFor("Please enlarge the terminal", kWaitMs)) << t.ScreenText();
  t.SendText("typed");
  t.SendKeys({"F10", "Enter", "F9", "BSpace"});
  t.SendText("中文");
  t.Command({"resize-window", "-t", "main", "-x", "80", "-y", "25"});
  ASSERT_TRUE(t.WaitForRow(24, "doc.txt________Line 1", kWaitMs)) << t.ScreenText();
  EXPECT_EQ(t.Row(1), "first line");
  EXPECT_EQ(t.Row(2), "second line");
  EXPECT_EQ(t.Row(3), "");
  // Keys work again, and F1 saves and ends while the terminal is small.
  t.SendText("Z");
  ASSERT_TRUE(t.WaitForRow(1, "Zfirst line", kWaitMs)) << t.ScreenText();
  t.Command({"resize-window", "-t", "main", "-x", "60", "-y", "20"});
  ASSERT_TRUE(t.WaitFor("Please enlarge the terminal", kWaitMs)) << t.ScreenText();
  t.SendKeys({"F1"});
  EXPECT_EQ(t.WaitExit(kWaitMs), std::optional<int>(0)) << t.ScreenText();
  EXPECT_EQ(ReadFile("doc.txt"), "Z" + doc);
}

// In xterm, Alt+key is switched to ESC + key while the editor runs, and the
// cursor shows the mode: a block for insert, an underline for overwrite;
// the terminal gets both back at the end.
TEST(CoreKeys, XtermMetaModeAndCursorShapesAreSetAndGivenBack) {
  ASSERT_TRUE(testing_support::TmuxAvailable()) << "tmux is needed for the terminal tests";
  TmuxSession::Options o;
  o.term = "xterm-256color";
  // The editor starts once the pane's output is being recorded.
  Editor e("abc\r\n", Editor::Command{{"/bin/sh", "-c", "while [ ! -e go ]; do sleep 0.05; done; exec ./moxi.exe"}}, o);
  TmuxSession& t = *e.t;
  ASSERT_TRUE(t.started());
  t.Command({"pipe-pane", "-O", "-t", "main", "cat > " + (e.dir / "sent")});
  WriteFile("go", "");
  ASSERT_TRUE(t.WaitForRow(9, "Please input the filename", kWaitMs)) << t.ScreenText();
  t.SendText("doc.txt");
  t.SendKeys({"Enter"});
  ASSERT_TRUE(t.WaitForRow(24, "Ins ON", kWaitMs)) << t.ScreenText();
  t.SendKeys({"Insert"});
  ASSERT_TRUE(t.WaitForRow(24, "Ins OFF", kWaitMs)) << t.ScreenText();
  t.SendKeys({"Insert"});
  ASSERT_TRUE(t.WaitForRow(24, "Ins ON", kWaitMs)) << t.ScreenText();
  t.SendKeys({"C-q"});
  ASSERT_EQ(t.WaitExit(kWaitMs), std::optional<int>(0)) << t.ScreenText();
  std::string sent;
  ASSERT_TRUE(t.WaitUntil([&](const std::vector<std::string>&) {
    sent = ReadFile("sent");
    return sent.find("\x1b[?1036r") != std::string::npos;
  }, kWaitMs)) << sent;
  // Until the first mode change the terminal's own cursor stays.
  const size_t metaOn = sent.find("\x1b[?1036s\x1b[?1036h");
  const size_t underline = sent.find("\x1b[4 q");
  const size_t block = sent.find("\x1b[2 q");
  const size_t metaBack = sent.find("\x1b[?1036r");
  ASSERT_NE(metaOn, std::string::npos);
  ASSERT_NE(underline, std::string::npos);
  EXPECT_LT(metaOn, underline);
  EXPECT_LT(underline, block);
  EXPECT_LT(block, metaBack);
  // At the end the terminal's own cursor shape comes back (the one its
  // user set up, not the steady block of terminfo's Se).
  EXPECT_NE(sent.find("\x1b[0 q", metaBack), std::string::npos);
  EXPECT_EQ(sent.find("\x1b[2 q", metaBack), std::string::npos);
}

}  // namespace
}  // namespace core_test
