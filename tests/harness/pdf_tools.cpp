/*
 * Runs the poppler programs as child processes and turns what they produce into values a test can
 * compare. Text results come through a pipe and are parsed here; a rendered page takes a detour
 * through a temporary PGM file. The dark-run functions then work on that image alone, so ruled
 * lines can be found as columns or rows with long unbroken dark stretches.
 */
#include "tests/harness/pdf_tools.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <stdexcept>

#include "tests/harness/scratch.h"

extern char** environ;

namespace testing_support {

std::string RunTool(const std::vector<std::string>& argv, int* status) {
  int pipefd[2];
  if (pipe(pipefd) != 0) throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipefd[1], 1);
  posix_spawn_file_actions_addclose(&actions, pipefd[0]);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  // The spawn call wants writable char pointers, so they point into this copy, which must not
  // change until the program has started.
  std::vector<std::string> words = argv;
  std::vector<char*> args;
  for (std::string& w : words) args.push_back(w.data());
  args.push_back(nullptr);
  pid_t pid;
  int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipefd[1]);
  std::string out;
  // The output is read to its end before waitpid; waiting first would hang once a program filled
  // the pipe and blocked.
  if (rc == 0) {
    char buf[65536];
    for (ssize_t n; (n = ::read(pipefd[0], buf, sizeof buf)) > 0;) out.append(buf, n);
  }
  ::close(pipefd[0]);
  // Stays -1 both when the program could not be started and when a signal ended it.
  int code = -1;
  if (rc == 0) {
    int st = 0;
    waitpid(pid, &st, 0);
    if (WIFEXITED(st)) code = WEXITSTATUS(st);
  }
  if (status) *status = code;
  return out;
}

int PdfPageCount(const std::string& pdf) {
  std::istringstream info(RunTool({"pdfinfo", pdf}));
  for (std::string line; std::getline(info, line);)
    if (line.rfind("Pages:", 0) == 0) return std::stoi(line.substr(6));
  // No "Pages:" line, as when pdfinfo fails, gives -1.
  return -1;
}

std::vector<std::string> PdfPageTexts(const std::string& pdf) {
  std::string text = RunTool({"pdftotext", "-layout", "-enc", "UTF-8", pdf, "-"});
  std::vector<std::string> pages;
  size_t from = 0;
  // A form feed ends each page, so "a\fb\f" gives "a" and "b"; an empty page still gets its entry,
  // and text after the last form feed is dropped.
  for (size_t ff; (ff = text.find('\f', from)) != std::string::npos; from = ff + 1)
    pages.push_back(text.substr(from, ff - from));
  return pages;
}

std::string PdfFonts(const std::string& pdf) { return RunTool({"pdffonts", pdf}); }

GreyImage RenderPdfPage(const std::string& pdf, int page, int dpi) {
  // The process id keeps test processes running side by side from overwriting each other's page.
  // With -singlefile the output is exactly the prefix plus ".pgm".
  std::string prefix = std::filesystem::temp_directory_path() / ("moxi-pdf-page-" + std::to_string(getpid()));
  std::string n = std::to_string(page);
  RunTool({"pdftoppm", "-gray", "-r", std::to_string(dpi), "-f", n, "-l", n, "-singlefile", pdf, prefix});
  std::string pgm = ReadFile(prefix + ".pgm");
  std::remove((prefix + ".pgm").c_str());
  // Binary PGM: "P5", width, height, maximum, one blank, then the pixels.
  std::istringstream header(pgm);
  std::string magic;
  GreyImage image;
  int maximum = 0;
  header >> magic >> image.width >> image.height >> maximum;
  if (magic != "P5" || maximum != 255) throw std::runtime_error("not an 8-bit PGM from pdftoppm");
  // Reading the maximum stops at the blank after it. For "P5\n10 20\n255\n" that is offset 12, so
  // the pixels start at 13.
  size_t start = static_cast<size_t>(header.tellg()) + 1;
  image.pixels.assign(pgm.begin() + static_cast<long>(start), pgm.end());
  if (image.pixels.size() != static_cast<size_t>(image.width) * image.height)
    throw std::runtime_error("short PGM from pdftoppm");
  return image;
}

int LongestDarkColumnRun(const GreyImage& image, int x) {
  int best = 0, run = 0;
  for (int y = 0; y < image.height; ++y) {
    run = image.Dark(x, y) ? run + 1 : 0;
    best = std::max(best, run);
  }
  return best;
}

int LongestDarkRowRun(const GreyImage& image, int y) {
  int best = 0, run = 0;
  for (int x = 0; x < image.width; ++x) {
    run = image.Dark(x, y) ? run + 1 : 0;
    best = std::max(best, run);
  }
  return best;
}

std::vector<std::pair<int, int>> DarkColumnGroups(const GreyImage& image, int length) {
  std::vector<std::pair<int, int>> groups;
  for (int x = 0; x < image.width; ++x) {
    if (LongestDarkColumnRun(image, x) < length) continue;
    // A column next to the last group widens it, otherwise a new one starts: columns 4, 5 and 9
    // give {4,5} and {9,9}.
    if (!groups.empty() && groups.back().second == x - 1)
      groups.back().second = x;
    else
      groups.push_back({x, x});
  }
  return groups;
}

}  // namespace testing_support
