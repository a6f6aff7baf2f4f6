// The editor as a good citizen of the terminal: no colour under NO_COLOR,
// no system calls while it waits, Ctrl+G still paced by the clock, and no
// more bytes for everyday actions than vim with a ruler sends.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <regex>
#include <sstream>
#include <thread>

#include "tests/harness/process.h"
#include "tests/harness/scratch.h"
#include "tests/harness/tmux.h"
#include "tests/moxi/core/terminal_support.h"

namespace core_test {
namespace {

using testing_support::ReadFile;
using testing_support::TmuxSession;
using testing_support::WriteFile;

constexpr int kWaitMs = 15000;  // generous: the machine is shared

std::string Lines(int n) {
  std::string doc;
  for (int i = 1; i <= n; ++i)
    doc += "Line " + std::to_string(i) + ": the quick brown fox jumps over the lazy dog, and so on.\r\n";
  return doc;
}

long FileSize(const std::string& path) {
  struct stat st{};
  return stat(path.c_str(), &st) == 0 ? static_cast<long>(st.st_size) : 0;
}

// The program starts once the test has set the terminal up (its options,
// the recording of its output): it waits for the file "go".
std::vector<std::string> Gated(const std::string& command) {
  return {"/bin/sh", "-c", "while [ ! -e go ]; do sleep 0.02; done; exec " + command};
}

TEST(QuietTerminal, NoColourDrawsNormalAndReverseVideoOnly) {
  ASSERT_TRUE(testing_support::TmuxAvailable()) << "tmux is needed for the terminal tests";
  TmuxSession::Options o;
  o.env = {"NO_COLOR=1"};
  Editor e(Lines(5), o, {"doc.txt"});
  TmuxSession& t = *e.t;
  ASSERT_TRUE(t.WaitForRow(24, "doc.txt____", kWaitMs)) << t.ScreenText();
  t.SendKeys({"F8"});  // a block highlight too: it must stay visible
  ASSERT_TRUE(t.WaitUntil([](const std::vector<std::string>& rows) { return rows[0].size() == 80; }, kWaitMs));
  const std::vector<std::string> rows = t.Capture(true);
  // Any foreground or background colour; 39 and 49 are the terminal's own.
  const std::regex colour("\x1b\\[([0-9;]*;)?(3[0-8]|4[0-8]|9[0-7]|10[0-7])[;m]");
  for (size_t r = 0; r < rows.size(); ++r)
    EXPECT_FALSE(std::regex_search(rows[r], colour)) << "row " << r + 1 << ": " << rows[r];
  EXPECT_NE(rows[23].find("\x1b[7m"), std::string::npos) << rows[23];  // the status line
  EXPECT_NE(rows[0].find("\x1b[7m"), std::string::npos) << rows[0];    // the highlighted block
  EXPECT_EQ(rows[1].find("\x1b[7m"), std::string::npos) << rows[1];    // plain text
  t.SendKeys({"C-q"});
  EXPECT_EQ(t.WaitExit(kWaitMs), std::optional<int>(0));
}

// System calls of process pid during seconds, counted by strace; -1 when
// strace cannot watch it.
int SystemCallsDuring(int pid, int seconds) {
  testing_support::CommandResult r = testing_support::RunCommand(
      {"/usr/bin/timeout", "-s", "INT", std::to_string(seconds), "strace", "-q", "-p", std::to_string(pid),
       "-o", "calls.txt"});
  std::ifstream in("calls.txt");
  if (!in) return -1;
  int calls = 0;
  for (std::string line; std::getline(in, line);) {
    // The wait that was under way when strace came is no new call.
    if (line.rfind("restart_syscall", 0) == 0 || line.find("resumed>") != std::string::npos) continue;
    if (!line.empty() && line[0] != '+' && line[0] != '-') ++calls;
  }
  (void)r;
  return calls;
}

int VoluntarySwitches(int pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind("voluntary_ctxt_switches:", 0) == 0) return std::stoi(line.substr(24));
  return -1;
}

TEST(QuietTerminal, AnIdleEditorMakesNoSystemCalls) {
  ASSERT_TRUE(testing_support::TmuxAvailable()) << "tmux is needed for the terminal tests";
  Editor e("abc   \r\n" + Lines(40), {}, {"doc.txt"});
  TmuxSession& t = *e.t;
  ASSERT_TRUE(t.WaitForRow(24, "doc.txt____", kWaitMs)) << t.ScreenText();
  const int pid = ProcessIn(e.dir.path(), "moxi.exe");
  ASSERT_GT(pid, 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // trailing blanks trimmed
  const int before = VoluntarySwitches(pid);
  int calls = SystemCallsDuring(pid, 5);
  if (calls < 0) {
    std::cout << "strace cannot watch the editor here: counting its wake-ups in /proc instead\n";
    std::this_thread::sleep_for(std::chrono::seconds(5));
    calls = VoluntarySwitches(pid) - before;
  }
  std::cout << "system calls of the idle editor in 5 s: " << calls << "\n";
  EXPECT_LE(calls, 5);
  // It is asleep, not gone: a key still works.
  t.SendText("X");
  EXPECT_TRUE(t.WaitForRow(1, "Xabc", kWaitMs)) << t.ScreenText();
  t.SendKeys({"C-q"});
  ASSERT_TRUE(t.WaitForRow(1, "确认退出", kWaitMs));
  t.SendText("y");
  EXPECT_EQ(t.WaitExit(kWaitMs), std::optional<int>(0));
}

// Stopped from outside and continued, the editor shows its screen again
// (the terminal was given back meanwhile).
TEST(QuietTerminal, StoppedAndContinuedTheScreenComesBack) {
  ASSERT_TRUE(testing_support::TmuxAvailable()) << "tmux is needed for the terminal tests";
  Editor e(Lines(5), {}, {"doc.txt"});
  TmuxSession& t = *e.t;
  ASSERT_TRUE(t.WaitForRow(24, "doc.txt____", kWaitMs)) << t.ScreenText();
  const int pid = ProcessIn(e.dir.path(), "moxi.exe");
  ASSERT_GT(pid, 0);
  kill(pid, SIGTSTP);
  ASSERT_TRUE(t.WaitUntil([](const std::vector<std::string>& r) { return r[23].empty(); }, kWaitMs))
      << t.ScreenText();
  kill(pid, SIGCONT);
  EXPECT_TRUE(t.WaitForRow(24, "doc.txt____", kWaitMs)) << t.ScreenText();
  EXPECT_EQ(t.Row(2), "Line 2: the quick brown fox jumps over the lazy dog, and so on.");
  t.SendText("X");
  EXPECT_TRUE(t.WaitForRow(1, "XLine 1", kWaitMs)) << t.ScreenText();
  t.SendKeys({"F1"});
  EXPECT_EQ(t.WaitExit(kWaitMs), std::optional<int>(0));
}

// The document line on the status line, 0 when it cannot be read.
int StatusLine(const TmuxSession& t) {
  std::string row = t.Row(24);
  size_t at = row.find("Line");
  return at == std::string::npos ? 0 : std::atoi(row.c_str() + at + 4);
}

// Milliseconds the automatic scrolling takes for lines further lines.
long MsForLines(const TmuxSession& t, int lines) {
  using Clock = std::chrono::steady_clock;
  int from = StatusLine(t);
  for (int i = 0; i < 200 && from == StatusLine(t); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  from = StatusLine(t);
  const Clock::time_point start = Clock::now();
  while (StatusLine(t) < from + lines) {
    if (Clock::now() - start > std::chrono::seconds(30)) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

TEST(QuietTerminal, CtrlGStillScrollsAtItsSpeeds) {
  ASSERT_TRUE(testing_support::TmuxAvailable()) << "tmux is needed for the terminal tests";
  Editor e(Lines(300), {}, {"doc.txt"});
  TmuxSession& t = *e.t;
  ASSERT_TRUE(t.WaitForRow(24, "doc.txt____", kWaitMs)) << t.ScreenText();
  t.SendKeys({"C-g"});
  ASSERT_TRUE(t.WaitUntil([&](const std::vector<std::string>&) { return StatusLine(t) > 30; }, kWaitMs));
  const long fast = MsForLines(t, 20);  // digit 1: 40 ms a line
  t.SendText("3");                       // 40 + 2 x 120 ms a line
  const long slow = MsForLines(t, 5);
  std::cout << "Ctrl+G: 20 lines at speed 1 in " << fast << " ms, 5 lines at speed 3 in " << slow << " ms\n";
  ASSERT_GT(fast, 0);
  ASSERT_GT(slow, 0);
  EXPECT_GE(fast, 20 * 40 - 60);  // the pace is the clock's, however idle the loop is
  EXPECT_LT(fast, 20 * 40 * 5);
  // A busy machine may see the first step late: one step of slack.
  EXPECT_GE(slow, 4 * 280);
  EXPECT_GT(slow * 20 / 5, fast * 3);  // per line clearly slower
  t.SendKeys({"Escape"});
  const int stopped = StatusLine(t);
  std::this_thread::sleep_for(std::chrono::milliseconds(600));
  EXPECT_LE(StatusLine(t), stopped + 1) << "Esc ends the scrolling";
  t.SendKeys({"C-q"});  // nothing was changed: the editor ends at once
  EXPECT_EQ(t.WaitExit(kWaitMs), std::optional<int>(0)) << t.ScreenText();
}

// Bytes that one action sends to the terminal: the output is recorded
// while keys are sent, until the screen shows the action done and the
// output has stopped.
class Recorder {
 public:
  explicit Recorder(TmuxSession& t, std::string path) : t_(t), path_(std::move(path)) {}
  long Bytes(const std::vector<std::vector<std::string>>& keys,
             const std::function<bool(const std::vector<std::string>&)>& done) {
    return Bytes([&] {
      for (const auto& k : keys) {
        if (!k.empty() && k[0] == "-l")
          t_.SendText(k[1]);
        else
          t_.SendKeys(k);
      }
    }, done);
  }
  // The bytes of what action starts (say the program, let through a gate).
  long Bytes(const std::function<void()>& action,
             const std::function<bool(const std::vector<std::string>&)>& done) {
    std::remove(path_.c_str());
    t_.Command({"pipe-pane", "-O", "-t", "main", "cat >> '" + path_ + "'"});
    action();
    bool shown = t_.WaitUntil(done, kWaitMs);
    EXPECT_TRUE(shown) << t_.ScreenText();
    long last = -1;
    for (int i = 0; i < 100; ++i) {  // the output has settled
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      long now = FileSize(path_);
      if (now == last) break;
      last = now;
    }
    t_.Command({"pipe-pane", "-t", "main"});
    return FileSize(path_);
  }

 private:
  TmuxSession& t_;
  std::string path_;
};

bool RowStarts(const std::vector<std::string>& rows, int row, const std::string& text) {
  return rows[static_cast<size_t>(row - 1)].rfind(text, 0) == 0;
}

struct Figures {
  long letter = 0, down = 0, block = 0, enter = 0, quit = 0;
  std::vector<long> Values() const { return {letter, down, block, enter, quit}; }
};

// Done when the program has ended (and said so).
std::function<bool(const std::vector<std::string>&)> Ended(const TmuxSession& t) {
  return [&t](const std::vector<std::string>&) { return t.WaitExit(0).has_value(); };
}

// The actions of the editor: a letter typed in the middle of line 1, Down
// on the bottom row, a block of 10 lines deleted, Enter in the middle of
// a line, and ending without saving.
Figures MeasureEditor(const std::string& dir, bool terminalSaysBlack) {
  TmuxSession::Options o;
  o.dir = dir;
  TmuxSession t(Gated("./moxi.exe doc.txt"), o);
  EXPECT_TRUE(t.started());
  if (terminalSaysBlack) t.Command({"set", "-g", "window-style", "bg=black"});
  WriteFile(dir + "/go", "");
  Figures f;
  if (!t.WaitForRow(24, "doc.txt____", kWaitMs)) return f;
  for (int col = 2; col <= 11; ++col) {
    t.SendKeys({"Right"});
    EXPECT_TRUE(t.WaitForRow(24, "Col " + std::to_string(col) + " ", kWaitMs));
  }
  Recorder rec(t, dir + "/sent");
  f.letter = rec.Bytes({{"-l", "x"}}, [](const std::vector<std::string>& r) {
    return RowStarts(r, 1, "Line 1: thx") && r[23].find("Col 12 ") != std::string::npos;
  });
  t.SendKeys({"C-End"});
  EXPECT_TRUE(t.WaitForRow(24, "Line 23 ", kWaitMs));
  f.down = rec.Bytes({{"Down"}}, [](const std::vector<std::string>& r) {
    return RowStarts(r, 23, "Line 24:") && r[23].find("Line 24 ") != std::string::npos;
  });
  t.SendKeys({"C-Home"});
  for (int line = 3; line <= 6; ++line) {
    t.SendKeys({"Down"});
    EXPECT_TRUE(t.WaitForRow(24, "Line " + std::to_string(line) + " ", kWaitMs));
  }
  t.SendKeys({"F8"});
  for (int line = 7; line <= 15; ++line) {
    t.SendKeys({"Down"});
    EXPECT_TRUE(t.WaitForRow(24, "Line " + std::to_string(line) + " ", kWaitMs));
  }
  t.SendKeys({"F8"});
  EXPECT_TRUE(t.WaitUntil([](const std::vector<std::string>& r) { return r[13].size() == 80; }, kWaitMs));
  f.block = rec.Bytes({{"S-F5"}}, [](const std::vector<std::string>& r) {
    return RowStarts(r, 5, "Line 16:") && RowStarts(r, 23, "Line 34:");
  });
  for (int col = 2; col <= 11; ++col) {
    t.SendKeys({"Right"});
    EXPECT_TRUE(t.WaitForRow(24, "Col " + std::to_string(col) + " ", kWaitMs));
  }
  f.enter = rec.Bytes({{"Enter"}}, [](const std::vector<std::string>& r) {
    return r[3] == "Line 5: th" && RowStarts(r, 5, "e quick") && RowStarts(r, 6, "Line 16:") &&
           r[23].find("Line 6 ") != std::string::npos;
  });
  // Keyed as a person keys it: the answer after the question is seen.
  f.quit = rec.Bytes(
      [&t] {
        t.SendKeys({"C-q"});
        EXPECT_TRUE(t.WaitFor("(Y/n)", kWaitMs)) << t.ScreenText();
        t.SendText("y");
      },
      Ended(t));
  EXPECT_EQ(t.WaitExit(kWaitMs), std::optional<int>(0));
  return f;
}

// The same three actions in vim with a ruler and a status line.
Figures MeasureVim(const std::string& dir, bool terminalSaysBlack) {
  TmuxSession::Options o;
  o.dir = dir;
  TmuxSession t(Gated("vim -u NONE -N -i NONE -c 'set ruler laststatus=2' doc.txt"), o);
  EXPECT_TRUE(t.started());
  if (terminalSaysBlack) t.Command({"set", "-g", "window-style", "bg=black"});
  WriteFile(dir + "/go", "");
  Figures f;
  if (!t.WaitFor("1,1", kWaitMs)) return f;
  t.SendText("10l");
  EXPECT_TRUE(t.WaitFor("1,11", kWaitMs)) << t.ScreenText();
  t.SendText("i");
  EXPECT_TRUE(t.WaitFor("INSERT", kWaitMs)) << t.ScreenText();
  Recorder rec(t, dir + "/sent");
  f.letter = rec.Bytes({{"-l", "x"}}, [](const std::vector<std::string>& r) {
    return RowStarts(r, 1, "Line 1: thx") && r[23].find("1,12") != std::string::npos;
  });
  t.SendKeys({"Escape"});
  t.SendText("L");
  EXPECT_TRUE(t.WaitFor("23,1", kWaitMs)) << t.ScreenText();
  f.down = rec.Bytes({{"Down"}}, [](const std::vector<std::string>& r) {
    return RowStarts(r, 23, "Line 24:") && r[23].find("24,1") != std::string::npos;
  });
  t.SendText("H4j");
  EXPECT_TRUE(t.WaitFor("6,1", kWaitMs)) << t.ScreenText();
  f.block = rec.Bytes({{"-l", "10dd"}}, [](const std::vector<std::string>& r) {
    return RowStarts(r, 5, "Line 16:") && RowStarts(r, 23, "Line 34:");
  });
  t.SendText("k10li");
  EXPECT_TRUE(t.WaitFor("INSERT", kWaitMs)) << t.ScreenText();
  f.enter = rec.Bytes({{"Enter"}}, [](const std::vector<std::string>& r) {
    return r[3] == "Line 5: th" && RowStarts(r, 5, "e quick") && RowStarts(r, 6, "Line 16:") &&
           r[23].find("6,1") != std::string::npos;
  });
  t.SendKeys({"Escape"});
  EXPECT_TRUE(t.WaitUntil([](const std::vector<std::string>& r) { return r[24].find("INSERT") == std::string::npos; },
                          kWaitMs));
  // Keyed as a person keys it: Enter after the command line is seen (keys
  // that come together let vim leave the line undrawn).
  f.quit = rec.Bytes(
      [&t] {
        t.SendText(":q!");
        EXPECT_TRUE(t.WaitUntil([](const std::vector<std::string>& r) { return RowStarts(r, 25, ":q!"); }, kWaitMs))
            << t.ScreenText();
        t.SendKeys({"Enter"});
      },
      Ended(t));
  EXPECT_EQ(t.WaitExit(kWaitMs), std::optional<int>(0));
  return f;
}

// Each action's bytes, the editor's beside vim's (or, where vim is not
// installed, beside the bound measured once), in a terminal that says its
// background is black and in one that does not.
template <typename Figures>
void HeldToVim(const std::string& what, int lines, Figures bound, Figures (*editor)(const std::string&, bool),
               Figures (*vimRun)(const std::string&, bool)) {
  ASSERT_TRUE(testing_support::TmuxAvailable()) << "tmux is needed for the terminal tests";
  const bool vim = access("/usr/bin/vim", X_OK) == 0;
  if (!vim) std::cout << "vim is not installed: the editor is held to the figures measured once beside it\n";
  for (bool black : {true, false}) {
    SCOPED_TRACE(black ? "terminal says black" : "terminal silent about its colours");
    testing_support::ScratchDir dir;
    testing_support::CopyProgram("moxi.exe", dir.path());
    WriteFile("doc.txt", Lines(lines));
    const Figures moxi = editor(dir.path(), black);
    if (vim) {
      WriteFile("doc.txt", Lines(lines));
      bound = vimRun(dir.path(), black);
    }
    const std::vector<long> m = moxi.Values(), v = bound.Values();
    std::cout << (black ? "terminal black:" : "terminal silent:") << " moxi";
    for (long n : m) std::cout << " " << n;
    std::cout << " B, " << (vim ? "vim" : "bound");
    for (long n : v) std::cout << " " << n;
    std::cout << " B (" << what << ")\n";
    ASSERT_GT(m[0], 0);
    ASSERT_GT(v[0], 0);
    for (size_t i = 0; i < m.size(); ++i) EXPECT_LE(m[i], v[i]) << what << ", figure " << i + 1;
  }
}

TEST(QuietTerminal, EverydayActionsSendNoMoreBytesThanVimWithARuler) {
  // vim in tmux when the bytes were first counted
  HeldToVim("letter / Down / 10-line block / Enter / end without saving", 60, Figures{115, 175, 1143, 143, 107},
            MeasureEditor, MeasureVim);
}

// At 132 x 50: the start-up screen, PgDn and a letter typed.
struct WideFigures {
  long start = 0, pageDown = 0, letter = 0;
  std::vector<long> Values() const { return {start, pageDown, letter}; }
};

TmuxSession::Options WideTerminal(const std::string& dir) {
  TmuxSession::Options o;
  o.dir = dir;
  o.cols = 132;
  o.rows = 50;
  return o;
}

// A program at 132 x 50 that starts when its recording has begun.
struct WideRun {
  WideRun(const std::string& dir, const std::string& command, bool terminalSaysBlack)
      : dir(dir), t(ShutGate(dir, command), WideTerminal(dir)), rec(t, dir + "/sent") {
    EXPECT_TRUE(t.started());
    if (terminalSaysBlack) t.Command({"set", "-g", "window-style", "bg=black"});
  }
  // The bytes from the start until the screen shows done.
  long Start(const std::function<bool(const std::vector<std::string>&)>& done) {
    return rec.Bytes([&] { WriteFile(dir + "/go", ""); }, done);
  }
  static std::vector<std::string> ShutGate(const std::string& dir, const std::string& command) {
    std::remove((dir + "/go").c_str());
    return Gated(command);
  }
  std::string dir;
  TmuxSession t;
  Recorder rec;
};

WideFigures MeasureWideEditor(const std::string& dir, bool terminalSaysBlack) {
  WideRun run(dir, "./moxi.exe doc.txt", terminalSaysBlack);
  WideFigures f;
  f.start = run.Start([](const std::vector<std::string>& r) {
    return RowStarts(r, 49, "Line 49:") && RowStarts(r, 50, "doc.txt____") &&
           r[49].find("150 lines") != std::string::npos;
  });
  f.pageDown = run.rec.Bytes({{"PageDown"}}, [](const std::vector<std::string>& r) {
    return RowStarts(r, 1, "Line 50:") && RowStarts(r, 49, "Line 98:") && r[49].find("Line 50 ") != std::string::npos;
  });
  f.letter = run.rec.Bytes({{"-l", "x"}}, [](const std::vector<std::string>& r) {
    return RowStarts(r, 1, "xLine 50:") && r[49].find("Col 2 ") != std::string::npos;
  });
  run.t.SendKeys({"C-q"});
  EXPECT_TRUE(run.t.WaitForRow(1, "确认退出", kWaitMs));
  run.t.SendText("y");
  EXPECT_EQ(run.t.WaitExit(kWaitMs), std::optional<int>(0));
  return f;
}

WideFigures MeasureWideVim(const std::string& dir, bool terminalSaysBlack) {
  WideRun run(dir, "vim -n -u NONE -N -i NONE -c 'set ruler laststatus=2' doc.txt", terminalSaysBlack);
  WideFigures f;
  f.start = run.Start([](const std::vector<std::string>& r) {
    return RowStarts(r, 48, "Line 48:") && r[48].find("1,1") != std::string::npos;
  });
  f.pageDown = run.rec.Bytes({{"PageDown"}}, [](const std::vector<std::string>& r) {
    return RowStarts(r, 1, "Line 47:") && RowStarts(r, 48, "Line 94:") && r[48].find("47,1") != std::string::npos;
  });
  run.t.SendText("i");
  EXPECT_TRUE(run.t.WaitFor("INSERT", kWaitMs)) << run.t.ScreenText();
  f.letter = run.rec.Bytes({{"-l", "x"}}, [](const std::vector<std::string>& r) {
    return RowStarts(r, 1, "xLine 47:") && r[48].find("47,2") != std::string::npos;
  });
  run.t.SendKeys({"Escape"});
  run.t.SendText(":q!");
  run.t.SendKeys({"Enter"});
  EXPECT_EQ(run.t.WaitExit(kWaitMs), std::optional<int>(0));
  return f;
}

TEST(QuietTerminal, AWideTerminalCostsNoMoreBytesThanVim) {
  HeldToVim("132x50: start-up / PgDn / letter", 150, WideFigures{3511, 3362, 118}, MeasureWideEditor,
            MeasureWideVim);
}

}  // namespace
}  // namespace core_test
