// Undo, the journal and the paste, measured:
//   - per-key time of typing 10 000 characters into a 100 MB document,
//     with the journal and without it (MOXI_JOURNAL=off), in the editor
//     itself (the scripted console: no terminal in the figure);
//   - a change-all over 100 000 lines and over the large document, its
//     undo and its redo;
//   - the processor time of a 200-line paste in moxi, vim (-u NONE -N)
//     and nano, each on its own terminal (tmux, 80x25), in the same run.
// Usage: undo_bench [moxi.exe] [megabytes, 100 unless given]
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_documents.h"
#include "common/console.h"
#include "common/scripted.h"
#include "common/text.h"
#include "moxi/core/journal.h"
#include "moxi/core/state.h"
#include "moxi/core/test_entry.h"
#include "tests/harness/scratch.h"
#include "tests/harness/tmux.h"
#include "tests/moxi/core/terminal_support.h"

namespace {

using Clock = std::chrono::steady_clock;
using testing_support::TmuxSession;

double Since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

using bench::Write;

// The benchmarks' large GB2312 document; lines is how many.
std::string Document(long megabytes, long* lines) { return bench::MakeDocument(megabytes, false, lines); }

// Seconds per key of typing count characters at line line; syncSeconds
// (when given): how long the journal's write and sync of what was typed
// takes, the one wait it may ever put on a key.
double TypingPerKey(const std::string& file, long line, int count, double* syncSeconds = nullptr) {
  moxi::test::StartForTest(file);
  moxi::test::RunUntilIdle();
  moxi::test::QueueScan(63);  // F5: go to the line
  moxi::test::Queue(std::to_string(line) + "\r");
  moxi::test::RunUntilIdle();
  const std::string word = "typing ";
  const Clock::time_point start = Clock::now();
  for (int i = 0; i < count; ++i) moxi::test::Press(std::string(1, word[i % word.size()]));
  const double perKey = Since(start) / count;
  if (syncSeconds) {
    moxi::test::Press("x");
    const Clock::time_point at = Clock::now();
    moxi::WriteJournalNow();
    *syncSeconds = Since(at);
  }
  moxi::test::Queue("\x11y");  // Ctrl+Q, y: the end without a save
  moxi::test::RunUntilIdle();
  return perKey;
}

struct ChangeAll {
  double change = -1, undo = -1, redo = -1;
  bool back = false;  // undo gave the document back
};

ChangeAll ChangeAllAndUndo(const std::string& file) {
  ChangeAll r;
  moxi::test::StartForTest(file);
  moxi::test::RunUntilIdle();
  const std::string first = moxi::Line(1), last = moxi::Line(moxi::E().lineCount);
  Clock::time_point at = Clock::now();
  moxi::test::QueueScan(63);
  moxi::test::Queue("c/abc/xyz//\r");
  moxi::test::RunUntilIdle();
  r.change = Since(at);
  at = Clock::now();
  moxi::test::PressScan(22);  // Alt+U
  r.undo = Since(at);
  r.back = moxi::Line(1) == first && moxi::Line(moxi::E().lineCount) == last;
  at = Clock::now();
  moxi::test::PressScan(19);  // Alt+R
  r.redo = Since(at);
  moxi::test::Queue("\x11y");
  moxi::test::RunUntilIdle();
  return r;
}

double CpuSeconds(int pid);

// The processor time that a paste of text costs the program on a terminal
// of its own: from the paste until the screen shows lastLine.
double PasteCpu(const std::vector<std::string>& argv, const std::string& dir,
                const std::string& name, const std::string& text, const std::string& lastLine,
                const std::function<void(TmuxSession&)>& ready) {
  TmuxSession::Options o;
  o.dir = dir;
  o.env = {"LANG=C.UTF-8"};
  TmuxSession t(argv, o);
  if (!t.WaitUntil([](const auto& rows) { return rows.size() > 5; }, 10000)) return -1;
  std::this_thread::sleep_for(std::chrono::milliseconds(500));  // started up
  ready(t);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const int pid = core_test::ProcessIn(dir, name);
  if (pid <= 0) return -1;
  Write(dir + "/paste.txt", text);
  t.Command({"load-buffer", dir + "/paste.txt"});
  const double before = CpuSeconds(pid);
  t.Command({"paste-buffer", "-p", "-t", "main"});
  if (!t.WaitFor(lastLine, 20000)) {
    std::fprintf(stderr, "%s: the paste did not show\n%s\n", name.c_str(), t.ScreenText().c_str());
    return -1;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the rest of its drawing
  return CpuSeconds(pid) - before;
}

// The processor time of a process so far, to the nanosecond (the
// scheduler's own count; /proc/<pid>/stat counts in ticks of 10 ms).
double CpuSeconds(int pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/schedstat");
  unsigned long long ns = 0;
  if (!(in >> ns)) return core_test::CpuSeconds(pid);
  return static_cast<double>(ns) / 1e9;
}

std::string Ms(double s) {
  char buf[32];
  if (s < 0) return "-";
  std::snprintf(buf, sizeof buf, s < 0.001 ? "%.1f us" : "%.1f ms", s < 0.001 ? s * 1e6 : s * 1000);
  return buf;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string exe = std::filesystem::absolute(
      argc > 1 ? argv[1] : std::string(SUITE_DIR) + "/moxi.exe").string();
  const long megabytes = argc > 2 ? std::atol(argv[2]) : 100;
  testing_support::ScratchDir dir;

  long lines = 0;
  Write("big.txt", Document(megabytes, &lines));
  const long middle = lines / 2;
  // Each way twice, in turns, so that neither gains by going second.
  double withJournal = 1e9, without = 1e9, sync = 0;
  for (int round = 0; round < 2; ++round) {
    setenv("MOXI_JOURNAL", "off", 1);
    without = std::min(without, TypingPerKey("big.txt", middle, 10000));
    unsetenv("MOXI_JOURNAL");
    withJournal = std::min(withJournal, TypingPerKey("big.txt", middle, 10000, &sync));
  }
  std::printf("typing 10 000 characters at line %ld of a %ld MB document (%ld lines), per key:\n"
              "  with the journal %s, without %s; the journal's append and sync %s\n",
              middle, megabytes, lines, Ms(withJournal).c_str(), Ms(without).c_str(),
              Ms(sync).c_str());

  std::string hundredThousand;
  for (long n = 1; n <= 100000; ++n) hundredThousand += "line " + std::to_string(n) + " abc\r\n";
  Write("lines.txt", hundredThousand);
  const ChangeAll c = ChangeAllAndUndo("lines.txt");
  std::printf("change-all over 100 000 lines: %s, its undo %s (%s), its redo %s\n",
              Ms(c.change).c_str(), Ms(c.undo).c_str(), c.back ? "document back" : "NOT BACK",
              Ms(c.redo).c_str());
  const ChangeAll big = ChangeAllAndUndo("big.txt");
  std::printf("change-all over the %ld lines of the %ld MB document: %s, its undo %s (%s), its redo %s\n",
              lines, megabytes, Ms(big.change).c_str(), Ms(big.undo).c_str(),
              big.back ? "document back" : "NOT BACK", Ms(big.redo).c_str());

  if (!testing_support::TmuxAvailable()) {
    std::fprintf(stderr, "tmux is not installed (./suite.sh installs it): no paste figures\n");
    return 1;
  }
  std::string paste;
  for (int n = 1; n <= 200; ++n)
    paste += "pasted line " + std::to_string(n) + " of the text, with a tab\there\n";
  const std::string last = "pasted line 200 of";
  std::filesystem::copy_file(exe, dir / "moxi.exe");
  for (const char* name : {"moxi.txt", "vim.txt", "nano.txt"}) Write(name, "");
  const double moxi = PasteCpu({dir / "moxi.exe", "moxi.txt"}, dir.path(), "moxi.exe", paste, last,
                               [](TmuxSession&) {});
  const double vim = PasteCpu({"/usr/bin/vim", "-u", "NONE", "-N", "-n", "vim.txt"}, dir.path(), "vim",
                              paste, last, [](TmuxSession& t) { t.SendText("i"); });
  const double nano = PasteCpu({"/usr/bin/nano", "nano.txt"}, dir.path(), "nano", paste, last,
                               [](TmuxSession&) {});
  std::printf("200-line paste, processor time: moxi %s, vim %s, nano %s\n", Ms(moxi).c_str(),
              Ms(vim).c_str(), Ms(nano).c_str());
  return 0;
}
