// The terminal presenter on a real terminal: this test program runs itself
// inside tmux as the program under test (TerminalChild.DISABLED_Run), draws a known
// screen, and shows every key it reads.
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "common/console.h"
#include "common/text.h"
#include "tests/harness/process.h"
#include "tests/harness/scratch.h"
#include "tests/harness/tmux.h"

using namespace common;
using testing_support::ScratchDir;
using testing_support::TmuxSession;

namespace {

// The row of the rendering test: ASCII, a hanzi, an ambiguous-width
// character, rulings of types 1, 2 and 4, a pair that does not decode.
const std::string kRow =
    "AB\xD6\xD0\xA1\xF0\xA9\xB2\xA9\xA7\xA6\xB2\xA6\xE6\xA9\xB3\xAA\xA1\xA1\xAA\xA1\xAE\xA1x\xA9\xA4";
const std::string kRowShown = "AB中○ ┎─┃ ┎─╂─┏━〓—— ‘\xEF\xBF\xBDx──";

std::string Hex(const std::string& key) {
  std::string s;
  char buf[4];
  for (unsigned char c : key) {
    std::snprintf(buf, sizeof buf, "%02x", c);
    if (!s.empty()) s += ' ';
    s += buf;
  }
  return s;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Disabled: it runs only as the child that the terminal tests start in tmux.
TEST(TerminalChild, DISABLED_Run) {
  if (!std::getenv("MOXI_TERMINAL_CHILD")) FAIL() << "run only by the TerminalPresenter tests";
  if (std::FILE* f = std::fopen("child.pid", "w")) {
    std::fprintf(f, "%d\n", static_cast<int>(getpid()));
    std::fclose(f);
  }
  InitConsole(ConsoleKind::Terminal, false, true);
  SetColour(7, 0);
  Cls();
  Print(kRow);
  Locate(2, 1);
  SetColour(14, 1);
  Print(Gb("中文"));
  SetColour(7, 0);
  int n = 0;
  std::string last = "-", prev = "-";
  for (;;) {
    std::string line = "n=" + std::to_string(n) + " last=" + last + " prev=" + prev;
    line.resize(60, ' ');
    Locate(5, 1);
    Print(line);
    Locate(5, 1);
    std::string key = WaitKey();
    if (key == "q") break;
    prev = last;
    last = Hex(key);
    ++n;
  }
  ShutdownConsole();
  std::fflush(stdout);
  _exit(0);
}

class TerminalPresenter : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(testing_support::TmuxAvailable()) << "tmux is needed for the terminal tests";
  }
  // Starts the child and waits for its first screen.
  std::unique_ptr<TmuxSession> Start(const std::string& shellAfter = "", const std::string& term = "") {
    std::vector<std::string> argv = {testing_support::SelfPath(), "--gtest_filter=TerminalChild.DISABLED_Run", "--gtest_also_run_disabled_tests"};
    if (!shellAfter.empty()) {
      // The child, then a shell command that looks at the terminal it left.
      argv = {"/bin/sh", "-c", "\"$0\" --gtest_filter=TerminalChild.DISABLED_Run --gtest_also_run_disabled_tests; " + shellAfter, testing_support::SelfPath()};
    }
    TmuxSession::Options o;
    o.env = {"MOXI_TERMINAL_CHILD=1"};
    o.term = term;
    auto s = std::make_unique<TmuxSession>(argv, o);
    EXPECT_TRUE(s->started());
    EXPECT_TRUE(s->WaitForRow(5, "n=0 ")) << s->ScreenText();
    return s;
  }
  // Sends one key and waits until the child shows the key count n.
  void Expect(TmuxSession& s, int n, const std::string& hex) {
    std::string want = "n=" + std::to_string(n) + " last=" + hex + " ";
    EXPECT_TRUE(s.WaitForRow(5, want)) << "want " << want << "\n" << s.ScreenText();
  }
  ScratchDir dir_;
};

TEST_F(TerminalPresenter, DrawsTheRowAsExactTerminalCells) {
  auto s = Start();
  EXPECT_EQ(s->Row(1), kRowShown);
  EXPECT_EQ(s->Row(2), "中文");
  // Yellow (bright: a bright colour, or bold) on blue for row 2.
  std::string coloured = s->Capture(true)[1];
  auto has = [&](const char* sgr) { return coloured.find(sgr) != std::string::npos; };
  EXPECT_TRUE(has("\x1b[44m")) << coloured;
  EXPECT_TRUE(has("\x1b[93m") || (has("\x1b[1m") && has("\x1b[33m"))) << coloured;
  EXPECT_EQ(s->Cursor(), std::make_pair(5, 1));  // where the child put it
  // A terminal that answers the probe with narrow width gets no hint.
  EXPECT_EQ(s->ScreenText().find("ambiguous"), std::string::npos);
}

// With tmux's own TERM the modified keys come from terminfo; "screen"
// lacks them, so the xterm sequences taught to curses must do.
class TerminalKeys : public TerminalPresenter, public ::testing::WithParamInterface<const char*> {};

TEST_P(TerminalKeys, TranslatesKeysIntoDosKeyTexts) {
  auto s = Start("", GetParam());
  ASSERT_TRUE(s->WaitForRow(5, "n=0 "));
  const struct {
    std::vector<std::string> keys;
    const char* hex;
  } cases[] = {
      {{"F1"}, "00 3b"},      {{"F10"}, "00 44"},     {{"S-F1"}, "00 54"},
      {{"S-F10"}, "00 5d"},   {{"Home"}, "00 47"},    {{"Up"}, "00 48"},
      {{"PPage"}, "00 49"},   {{"Left"}, "00 4b"},    {{"Right"}, "00 4d"},
      {{"End"}, "00 4f"},     {{"Down"}, "00 50"},    {{"NPage"}, "00 51"},
      {{"IC"}, "00 52"},      {{"DC"}, "00 53"},      {{"BTab"}, "00 0f"},
      {{"C-Left"}, "00 73"},  {{"C-Right"}, "00 74"}, {{"C-End"}, "00 75"},
      {{"C-NPage"}, "00 76"}, {{"C-Home"}, "00 77"},  {{"C-PPage"}, "00 84"},
      {{"C-Up"}, "00 8d"},    {{"C-Down"}, "00 91"},  {{"C-IC"}, "00 92"},
      {{"M-1"}, "00 3b"},     {{"M-0"}, "00 44"},     {{"BSpace"}, "08"},
      {{"Enter"}, "0d"},      {{"C-j"}, "0a"},        {{"C-s"}, "13"},
      {{"C-c"}, "03"},        {{"C-z"}, "1a"},        {{"Tab"}, "09"},
      {{"Escape"}, "1b"},     {{"a"}, "61"},
  };
  int n = 0;
  for (const auto& c : cases) {
    s->SendKeys(c.keys);
    Expect(*s, ++n, c.hex);
  }
  s->SendBytes("\x08");  // Ctrl+Backspace on most terminals
  Expect(*s, ++n, "7f");
  s->SendText("中");  // a Chinese character: its two GB2312 bytes as two keys
  n += 2;
  EXPECT_TRUE(s->WaitForRow(5, "n=" + std::to_string(n) + " last=d0 prev=d6")) << s->ScreenText();
  s->SendText("\xE2\x80\x8Bx");  // a zero-width space fits no cell: no key at all
  Expect(*s, ++n, "78");
  s->SendKeys({"q"});
  EXPECT_EQ(s->WaitExit(), 0) << s->ScreenText();
}

INSTANTIATE_TEST_SUITE_P(Terms, TerminalKeys, ::testing::Values("", "screen"),
                         [](const auto& info) { return *info.param ? std::string(info.param) : std::string("tmux_default"); });

TEST_F(TerminalPresenter, BatchProgramsLeaveTheirLastScreenInTheShell) {
  auto s = Start();
  s->SendKeys({"q"});
  ASSERT_EQ(s->WaitExit(), 0);
  EXPECT_TRUE(s->WaitFor(kRowShown)) << s->ScreenText();
  EXPECT_TRUE(s->WaitFor("n=0 last=- prev=-")) << s->ScreenText();
}

TEST_F(TerminalPresenter, ASmallTerminalShowsARequestUntilItIsResized) {
  auto s = Start();
  s->Command({"resize-window", "-t", "main", "-x", "60", "-y", "20"});
  EXPECT_TRUE(s->WaitFor("Please enlarge the terminal to 80x5")) << s->ScreenText();
  s->Command({"resize-window", "-t", "main", "-x", "80", "-y", "25"});
  EXPECT_TRUE(s->WaitForRow(1, kRowShown)) << s->ScreenText();
  s->SendKeys({"F2"});
  Expect(*s, 1, "00 3c");
}

TEST_F(TerminalPresenter, TypingSendsOnlyWhatChanged) {
  auto s = Start();
  std::string log = dir_ / "out.bin";
  s->Command({"pipe-pane", "-o", "-t", "main", "cat >> '" + log + "'"});
  s->SendKeys({"a"});
  Expect(*s, 1, "61");
  s->SendKeys({"b"});
  Expect(*s, 2, "62");
  struct stat st{};
  ASSERT_EQ(stat(log.c_str(), &st), 0);
  // Two short updates of row 5, far from a redraw of the screen.
  EXPECT_GT(st.st_size, 0);
  EXPECT_LT(st.st_size, 200) << ReadAll(log);
}

TEST_F(TerminalPresenter, ATerminationSignalRestoresTheTerminal) {
  auto s = Start("stty -a > stty.txt; echo after");
  std::string pid = ReadAll(dir_ / "child.pid");
  ASSERT_FALSE(pid.empty());
  kill(std::stoi(pid), SIGTERM);
  ASSERT_TRUE(s->WaitFor("after")) << s->ScreenText();
  std::string modes = ReadAll(dir_ / "stty.txt");
  ASSERT_NE(modes.find("icanon"), std::string::npos) << modes;
  for (const char* off : {"-icanon", "-echo ", "-isig", "-icrnl", "-opost"})
    EXPECT_EQ(modes.find(off), std::string::npos) << off << "\n" << modes;
  // The full-screen picture is gone with the program.
  EXPECT_EQ(s->ScreenText().find("n=0"), std::string::npos) << s->ScreenText();
}

// The width probe, against a terminal of our own (a pty) that answers the
// cursor-position question as a terminal with wide ambiguous characters
// would, or not at all.
std::string RunOnFakeTerminal(const char* answer) {
  std::string self = testing_support::SelfPath();
  winsize ws{};
  ws.ws_row = 25;
  ws.ws_col = 80;
  int master = -1;
  pid_t pid = forkpty(&master, nullptr, nullptr, &ws);
  if (pid == 0) {
    setenv("MOXI_TERMINAL_CHILD", "1", 1);
    setenv("TERM", "xterm", 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    execl(self.c_str(), self.c_str(), "--gtest_filter=TerminalChild.DISABLED_Run", "--gtest_also_run_disabled_tests", static_cast<char*>(nullptr));
    _exit(127);
  }
  std::string out;
  bool asked = false, quit = false;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, 100) <= 0) continue;
    char buf[4096];
    ssize_t n = read(master, buf, sizeof buf);
    if (n <= 0) break;  // the program has closed the terminal
    out.append(buf, static_cast<size_t>(n));
    if (!asked && out.find("\x1b[6n") != std::string::npos) {
      asked = true;
      if (answer) {
        EXPECT_GT(write(master, answer, std::strlen(answer)), 0);
      }
    }
    if (!quit && out.find("n=0") != std::string::npos) {
      quit = true;
      EXPECT_EQ(write(master, "q", 1), 1);
    }
  }
  int status = -1;
  waitpid(pid, &status, 0);
  close(master);
  EXPECT_TRUE(asked);
  EXPECT_TRUE(quit) << out;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  return out;
}

TEST(TerminalProbe, AWideAmbiguousTerminalIsToldHowToSetItNarrow) {
  std::string out = RunOnFakeTerminal("\x1b[1;3R");  // "─" took two columns
  EXPECT_NE(out.find("set its ambiguous-width characters to narrow"), std::string::npos) << out;
  // And on the screen itself, in its last row, which the program leaves free.
  EXPECT_NE(out.find("\x1b[25;1H"), std::string::npos) << out;
  EXPECT_NE(out.find("Tables break here: set this terminal's ambiguous-width characters to narrow."),
            std::string::npos) << out;
}

TEST(TerminalProbe, ANarrowOrSilentTerminalGetsNoHint) {
  for (const char* answer : {"\x1b[1;2R", static_cast<const char*>(nullptr)}) {
    std::string out = RunOnFakeTerminal(answer);
    EXPECT_EQ(out.find("ambiguous"), std::string::npos) << out;
  }
}

}  // namespace
