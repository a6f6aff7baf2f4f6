// Large documents in the editor beside vim (-u NONE -N), in the same run,
// each on its own terminal (tmux, 80x25):
//   - first screen and peak memory for a 100 MB GB2312 and a 100 MB UTF-8
//     document (cat of the file, measured beside, is the limit);
//   - one edit on line 1 saved;
//   - a search for a word on the last line;
//   - typing at line 1 500 000;
//   - a 200 MB GB2312 document opened, edited once, saved and closed.
// Usage: large_document_bench [moxi.exe] [megabytes, 100 unless given]
// The editor is the built one unless named (a copy of another build, say).
#include <sys/stat.h>
#include <unistd.h>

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
#include "common/text.h"
#include "tests/harness/scratch.h"
#include "tests/harness/tmux.h"

namespace {

using Clock = std::chrono::steady_clock;
using testing_support::TmuxSession;

// Seconds as a double, so that times under a millisecond keep their fraction; the steady clock is
// not moved by changes to the system time.
double Since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

using bench::MakeDocument;
using bench::Write;

// Gives -1 for a file that cannot be looked up. The polls for a finished save compare this with
// the old size plus one, so a name missing for a moment only makes them go on waiting.
long FileSize(const std::string& name) {
  struct stat st;
  return stat(name.c_str(), &st) == 0 ? static_cast<long>(st.st_size) : -1;
}

// Polls the screen without the harness's pause: times of a few
// milliseconds are measured.
bool Await(const TmuxSession& t, const std::function<bool(const std::vector<std::string>&)>& pred,
           double timeoutSeconds = 120) {
  const Clock::time_point start = Clock::now();
  // The screen is captured and tested before the first sleep, so a step that is already done costs
  // one capture. A figure can be late by about one capture and the 1 ms pause.
  while (Since(start) < timeoutSeconds) {
    if (pred(t.Capture())) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

// lastRow is a count of rows from the top, not an index: 1 looks at the top row only, the default
// 24 leaves out the bottom row of a 25-row terminal, and 25 takes that in too.
bool Shows(const std::vector<std::string>& rows, const std::string& text, int lastRow = 24) {
  for (int r = 0; r < lastRow && r < static_cast<int>(rows.size()); ++r)
    if (rows[r].find(text) != std::string::npos) return true;
  return false;
}

// One editor's keys for the same steps.
struct EditorKeys {
  std::string name;
  std::vector<std::string> argv;  // before the file name
  std::function<void(TmuxSession&)> edit, save, quit, search, leaveTyping;
  std::function<void(TmuxSession&, long)> gotoLine;
  std::function<void(TmuxSession&, const std::string&)> type;
  std::string saved;  // what the screen shows once a save is done (any row)
};

EditorKeys Moxi(const std::string& exe) {
  EditorKeys k;
  k.name = "moxi";
  k.argv = {exe};
  k.edit = [](TmuxSession& t) { t.SendText("x"); };
  k.save = [](TmuxSession& t) { t.SendKeys({"F2"}); };
  k.quit = [](TmuxSession& t) {
    t.SendKeys({"C-q"});
    t.SendText("y");
  };
  // F5 serves both this and gotoLine: a leading slash makes the entry a search, a bare number a
  // line to go to.
  k.search = [](TmuxSession& t) {
    t.SendKeys({"F5"});
    t.SendText("/needle");
    t.SendKeys({"Enter"});
  };
  k.gotoLine = [](TmuxSession& t, long n) {
    t.SendKeys({"F5"});
    t.SendText(std::to_string(n));
    t.SendKeys({"Enter"});
  };
  k.type = [](TmuxSession& t, const std::string& s) { t.SendText(s); };
  // Typed text goes straight into the document here, so there is no typing mode to leave.
  k.leaveTyping = [](TmuxSession&) {};
  k.saved = "Ins ON";
  return k;
}

EditorKeys Vim() {
  EditorKeys k;
  k.name = "vim";
  k.argv = {"/usr/bin/vim", "-u", "NONE", "-N"};
  k.edit = [](TmuxSession& t) { t.SendText("ix"); t.SendKeys({"Escape"}); };
  k.save = [](TmuxSession& t) { t.SendText(":w"); t.SendKeys({"Enter"}); };
  // Escape comes first so that the colon starts a command even if vim is still inserting; the !
  // drops unsaved changes instead of stopping on them.
  k.quit = [](TmuxSession& t) {
    t.SendKeys({"Escape"});
    t.SendText(":q!");
    t.SendKeys({"Enter"});
  };
  k.search = [](TmuxSession& t) {
    t.SendText("/needle");
    t.SendKeys({"Enter"});
  };
  k.gotoLine = [](TmuxSession& t, long n) {
    t.SendText(":" + std::to_string(n));
    t.SendKeys({"Enter"});
  };
  // This stays in insert mode, so the Escape is not part of the typing time; leaveTyping sends it
  // after the clock has been read.
  k.type = [](TmuxSession& t, const std::string& s) {
    t.SendText("i" + s);
  };
  k.leaveTyping = [](TmuxSession& t) { t.SendKeys({"Escape"}); };
  k.saved = "written";
  return k;
}

// A figure stays -1 when its step was not run or did not show in time; Ms and Mb print that as
// "-".
struct Figures {
  double firstScreen = -1, save = -1, search = -1, typing = -1, whole = -1;
  long peakKb = -1;      // opening (with the search and the typing)
  long savePeakKb = -1;  // opening, one edit, the save
};

// Starts the editor on file under /usr/bin/time (peak memory at exit).
std::unique_ptr<TmuxSession> Start(const EditorKeys& k, const std::string& file) {
  // %M is the peak resident memory in KB. With -o it goes to a file, not onto the terminal being
  // watched, and it is written only when the editor exits.
  std::vector<std::string> argv = {"/usr/bin/time", "-f", "%M", "-o", "peak.txt"};
  argv.insert(argv.end(), k.argv.begin(), k.argv.end());
  argv.push_back(file);
  TmuxSession::Options o;
  // The editor runs in this process's own directory, so the relative names of the document and of
  // peak.txt mean the same files on both sides.
  o.dir = std::filesystem::current_path().string();
  o.env = {"LANG=C.UTF-8"};
  return std::make_unique<TmuxSession>(argv, o);
}

// Call this only after the quit keys have been sent: peak.txt has no figure for this run until the
// editor has ended.
long PeakKb(TmuxSession& t) {
  t.WaitExit(120000);
  long kb = -1;
  if (FILE* f = std::fopen("peak.txt", "r")) {
    if (std::fscanf(f, "%ld", &kb) != 1) kb = -1;
    std::fclose(f);
  }
  return kb;
}

// First screen, then (full) the search, typing at a far line, an edit on
// line 1 and its save; peak memory of the whole session.
Figures Session(const EditorKeys& k, const std::string& file, const std::string& firstLine,
                long typingLine, bool full) {
  Figures f;
  // Measured afresh for each session, because a full session leaves its saved x in the file: the
  // second editor starts from a document one byte longer than the first did.
  const long size = FileSize(file);
  // The clock starts before the terminal is created, so firstScreen includes the terminal's own
  // start. main prints that share separately and does not subtract it.
  const Clock::time_point start = Clock::now();
  std::unique_ptr<TmuxSession> t = Start(k, file);
  if (!Await(*t, [&](const auto& rows) { return Shows(rows, firstLine, 1); })) {
    std::fprintf(stderr, "%s: no first screen\n%s\n", k.name.c_str(), t->ScreenText().c_str());
    return f;
  }
  f.firstScreen = Since(start);
  if (full) {
    Clock::time_point at = Clock::now();
    k.search(*t);
    // The longer phrase is needed: "needle" alone could match the search command as it is echoed
    // on the screen.
    if (Await(*t, [](const auto& rows) { return Shows(rows, "needle on the last"); }))
      f.search = Since(at);
    if (typingLine > 0) {
      k.gotoLine(*t, typingLine);
      char number[32];
      std::snprintf(number, sizeof number, "%07ld ", typingLine);
      Await(*t, [&](const auto& rows) { return Shows(rows, number); });
      const std::string typed(60, 'q');
      at = Clock::now();
      k.type(*t, typed);
      // The cursor is at the start of the line, so the 60 q's end up right before its number.
      // Together they take 68 columns and fit in one row of 80.
      if (Await(*t, [&](const auto& rows) { return Shows(rows, typed + number); }))
        f.typing = Since(at) / static_cast<double>(typed.size());
      k.leaveTyping(*t);
    }
    // Quitting without a save drops the q's, so the file still has size bytes when it is opened
    // again for the save.
    k.quit(*t);
    f.peakKb = PeakKb(*t);
    t = Start(k, file);
    Await(*t, [&](const auto& rows) { return Shows(rows, firstLine, 1); });
    k.edit(*t);
    Await(*t, [&](const auto& rows) { return Shows(rows, "x" + firstLine, 1); });
    at = Clock::now();
    k.save(*t);
    // Both signs are needed: the size shows that the new bytes are in the file, the text that the
    // editor has updated its screen.
    if (Await(*t, [&](const auto& rows) {
          return FileSize(file) == size + 1 && Shows(rows, k.saved, 25);
        }))
      f.save = Since(at);
    k.quit(*t);
    f.savePeakKb = PeakKb(*t);
    return f;
  }
  k.quit(*t);
  f.peakKb = PeakKb(*t);
  return f;
}

// Open, one edit, save and quit, from start to exit.
Figures Whole(const EditorKeys& k, const std::string& file, const std::string& firstLine) {
  Figures f;
  const long size = FileSize(file);
  const Clock::time_point start = Clock::now();
  std::unique_ptr<TmuxSession> t = Start(k, file);
  Await(*t, [&](const auto& rows) { return Shows(rows, firstLine, 1); });
  k.edit(*t);
  Await(*t, [&](const auto& rows) { return Shows(rows, "x" + firstLine, 1); });
  k.save(*t);
  Await(*t, [&](const auto& rows) { return FileSize(file) == size + 1 && Shows(rows, k.saved, 25); });
  k.quit(*t);
  // PeakKb waits for the editor to exit, so it has to come before the clock is read for whole.
  f.peakKb = PeakKb(*t);
  f.whole = Since(start);
  return f;
}

double CatSeconds(const std::string& file) {
  const Clock::time_point start = Clock::now();
  const std::string command = "cat '" + file + "' > /dev/null";
  if (std::system(command.c_str()) != 0) return -1;
  return Since(start);
}

// The terminal's own share: a program that shows one line at once.
double TerminalOverhead() {
  const Clock::time_point start = Clock::now();
  // The sleep keeps the program alive while its screen is polled. The time is taken before t is
  // destroyed, so closing the terminal is not counted.
  TmuxSession t({"/bin/sh", "-c", "echo ready; sleep 5"});
  Await(t, [](const auto& rows) { return Shows(rows, "ready", 1); });
  return Since(start);
}

// Two decimals below 10 ms, none above: 0.00234 gives "2.34 ms" and 0.25 gives "250 ms".
std::string Ms(double s) {
  char buf[32];
  if (s < 0) return "-";
  std::snprintf(buf, sizeof buf, s < 0.01 ? "%.2f ms" : "%.0f ms", s * 1000);
  return buf;
}

std::string Mb(long kb) {
  char buf[32];
  if (kb < 0) return "-";
  std::snprintf(buf, sizeof buf, "%.0f MB", kb / 1024.0);
  return buf;
}

// One row of a Markdown table; limit stays blank where cat or the file size gives nothing to
// compare with.
void Row(const char* what, const std::string& moxi, const std::string& vim,
         const std::string& limit = "") {
  std::printf("| %-44s | %12s | %12s | %10s |\n", what, moxi.c_str(), vim.c_str(), limit.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  if (!testing_support::TmuxAvailable()) {
    std::fprintf(stderr, "tmux is not installed (./suite.sh installs it)\n");
    return 1;
  }
  // Made absolute before the scratch directory is set up, so that a relative argument is resolved
  // from where the benchmark was started.
  const std::string exe = std::filesystem::absolute(
      argc > 1 ? argv[1] : std::string(SUITE_DIR) + "/moxi.exe").string();
  const long megabytes = argc > 2 ? std::atol(argv[2]) : 100;
  testing_support::ScratchDir dir;
  std::filesystem::copy_file(exe, dir / "moxi.exe");
  const EditorKeys moxi = Moxi(dir / "moxi.exe"), vim = Vim();
  const std::string first = "0000001 ";

  long gbLines = 0, utfLines = 0, bigLines = 0;
  Write("gb.txt", MakeDocument(megabytes, false, &gbLines));
  Write("utf8.txt", MakeDocument(megabytes, true, &utfLines));
  // The last line holds the needle and has no number, so gbLines - 1 is the last one that can be
  // found by number. At 70 bytes a line, 100 MB has 1497966 numbered lines, and that is the line
  // used.
  const long typingLine = std::min(1500000L, gbLines - 1);
  std::printf("GB2312 %ld MB, %ld lines; UTF-8 %ld MB, %ld lines; terminal start %s\n",
              FileSize("gb.txt") >> 20, gbLines, FileSize("utf8.txt") >> 20, utfLines,
              Ms(TerminalOverhead()).c_str());
  std::printf("| %-44s | %12s | %12s | %10s |\n|---|---|---|---|\n", "", "moxi", "vim", "cat");

  const Figures mg = Session(moxi, "gb.txt", first, typingLine, true);
  const Figures vg = Session(vim, "gb.txt", first, typingLine, true);
  const std::string label = std::to_string(megabytes) + " MB GB2312: ";
  Row((label + "first screen").c_str(), Ms(mg.firstScreen), Ms(vg.firstScreen),
      Ms(CatSeconds("gb.txt")));
  Row((label + "peak memory (open, search, typing)").c_str(), Mb(mg.peakKb), Mb(vg.peakKb),
      Mb(FileSize("gb.txt") >> 10));
  Row((label + "save after one edit").c_str(), Ms(mg.save), Ms(vg.save));
  Row((label + "peak memory (open, edit, save)").c_str(), Mb(mg.savePeakKb), Mb(vg.savePeakKb));
  Row((label + "search for a word on the last line").c_str(), Ms(mg.search), Ms(vg.search));
  Row((label + "typing at line " + std::to_string(typingLine) + ", per key").c_str(),
      Ms(mg.typing), Ms(vg.typing));

  // Not a full session: the document is only opened and closed, so both editors get the same
  // unchanged file.
  const Figures mu = Session(moxi, "utf8.txt", first, 0, false);
  const Figures vu = Session(vim, "utf8.txt", first, 0, false);
  const std::string ulabel = std::to_string(megabytes) + " MB UTF-8: ";
  Row((ulabel + "first screen").c_str(), Ms(mu.firstScreen), Ms(vu.firstScreen),
      Ms(CatSeconds("utf8.txt")));
  // Mb takes KB, hence the shift by 10: the limit beside the peak is the size of the document
  // itself.
  Row((ulabel + "peak memory").c_str(), Mb(mu.peakKb), Mb(vu.peakKb),
      Mb(FileSize("utf8.txt") >> 10));
  std::filesystem::remove("utf8.txt");

  Write("big.txt", MakeDocument(2 * megabytes, false, &bigLines));
  const Figures mb = Whole(moxi, "big.txt", first);
  const Figures vb = Whole(vim, "big.txt", first);
  const std::string blabel = std::to_string(2 * megabytes) + " MB GB2312: open, edit, save, quit";
  Row(blabel.c_str(), Ms(mb.whole), Ms(vb.whole));
  Row((std::to_string(2 * megabytes) + " MB GB2312: peak memory").c_str(), Mb(mb.peakKb),
      Mb(vb.peakKb), Mb(FileSize("big.txt") >> 10));
  return 0;
}
