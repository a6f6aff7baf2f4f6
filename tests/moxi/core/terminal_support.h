// The editor started in tmux on a document, reading a captured terminal row
// by display column, and the processor time of a program under test.
#pragma once
#include <dirent.h>
#include <unistd.h>

#include <chrono>
#include <clocale>
#include <cstdio>
#include <cwchar>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/harness/process.h"
#include "tests/harness/scratch.h"
#include "tests/harness/tmux.h"

namespace core_test {

// A copy of the editor and doc.txt in a scratch directory (the current one
// while it lives), and a terminal running the editor there.
struct Editor {
  // A command run in the terminal in place of the editor.
  struct Command {
    std::vector<std::string> argv;
  };

  // The editor with args (say a file name).
  explicit Editor(const std::string& doc, testing_support::TmuxSession::Options o = {},
                  const std::vector<std::string>& args = {}) {
    std::vector<std::string> argv = {dir / "moxi.exe"};
    argv.insert(argv.end(), args.begin(), args.end());
    Start(doc, argv, o);
  }
  Editor(const std::string& doc, const Command& command, testing_support::TmuxSession::Options o) {
    Start(doc, command.argv, o);
  }

  // Answers the file name question with doc.txt; true once the document is up.
  bool Open(int waitMs) {
    if (!t->started() || !t->WaitForRow(9, "Please input the filename", waitMs)) return false;
    t->SendText("doc.txt");
    t->SendKeys({"Enter"});
    return t->WaitForRow(24, "doc.txt____", waitMs);
  }

  testing_support::ScratchDir dir;
  std::unique_ptr<testing_support::TmuxSession> t;

 private:
  void Start(const std::string& doc, const std::vector<std::string>& argv,
             testing_support::TmuxSession::Options o) {
    testing_support::CopyProgram("moxi.exe", dir.path());
    testing_support::WriteFile("doc.txt", doc);
    o.dir = dir.path();
    t = std::make_unique<testing_support::TmuxSession>(argv, o);
  }
};

// Terminal columns that a UTF-8 text takes (wcwidth in a UTF-8 locale).
inline int DisplayWidth(const std::string& utf8) {
  static const bool locale = std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr;
  (void)locale;
  std::mbstate_t st{};
  int width = 0;
  const char* p = utf8.data();
  const char* end = p + utf8.size();
  while (p < end) {
    wchar_t wc;
    size_t n = std::mbrtowc(&wc, p, static_cast<size_t>(end - p), &st);
    if (n == 0 || n == static_cast<size_t>(-1) || n == static_cast<size_t>(-2)) {
      ++width;
      ++p;
      st = std::mbstate_t{};
      continue;
    }
    int w = wcwidth(wc);
    width += w < 0 ? 1 : w;
    p += n;
  }
  return width;
}

// 1-based terminal column where text begins in row; 0 when absent.
inline int DisplayColumn(const std::string& row, const std::string& text) {
  size_t at = row.find(text);
  return at == std::string::npos ? 0 : DisplayWidth(row.substr(0, at)) + 1;
}

// 1-based terminal columns of every character of the set in row.
inline std::vector<int> ColumnsOf(const std::string& row, const std::set<std::string>& chars) {
  std::vector<int> cols;
  size_t i = 0;
  while (i < row.size()) {
    unsigned char c = row[i];
    size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    if (chars.count(row.substr(i, n))) cols.push_back(DisplayWidth(row.substr(0, i)) + 1);
    i += n;
  }
  return cols;
}

// The process named name whose working directory is dir; 0 when none.
inline int ProcessIn(const std::string& dir, const std::string& name) {
  DIR* d = opendir("/proc");
  if (!d) return 0;
  int found = 0;
  while (dirent* e = readdir(d)) {
    int pid = std::atoi(e->d_name);
    if (pid <= 0) continue;
    std::string base = std::string("/proc/") + e->d_name;
    std::ifstream comm(base + "/comm");
    std::string c;
    std::getline(comm, c);
    char cwd[4096];
    ssize_t n = readlink((base + "/cwd").c_str(), cwd, sizeof cwd - 1);
    if (n <= 0) continue;
    if (c == name.substr(0, 15) && std::string(cwd, static_cast<size_t>(n)) == dir) found = pid;
  }
  closedir(d);
  return found;
}

// User + system time of a process so far.
inline double CpuSeconds(int pid) {
  const std::string all = testing_support::ReadProcessFile(pid, "stat");
  size_t close = all.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream rest(all.substr(close + 2));
  std::string field;
  long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && rest >> field; ++i) {
    if (i == 14) utime = std::stol(field);
    if (i == 15) stime = std::stol(field);
  }
  return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

}  // namespace core_test
