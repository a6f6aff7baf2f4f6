// A 1000-line document of Chinese ruled tables and text, in pages of 58
// lines, printed to a PDF file, against paps turning the same text (in
// UTF-8, pages ended by form feeds) into PostScript, in the same run.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "common/linetypes.h"
#include "common/pdf_output.h"
#include "common/text.h"
#include "moxi/print/pagination.h"

extern char** environ;

namespace {

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// Tables of 20 rows in line type 3 between paragraphs of mixed text.
std::vector<std::string> Document() {
  const std::string lt = common::LoadLineType(3);
  auto R = [&](int role) { return common::RoleChar(lt, role); };
  const std::string h = R(common::kHorizontal), v = R(common::kVertical);
  const std::string text = common::Gb("报表打印程序根据样本表格输出数据库的记录，") + "page layout 58 lines " +
                           common::Gb("每页五十八行。");
  std::vector<std::string> lines;
  for (int n = 0; lines.size() < 1000; ++n) {
    lines.push_back(text);
    lines.push_back(R(common::kTopLeft) + Repeat(h, 3) + R(common::kTopT) + Repeat(h, 8) + R(common::kTopT) +
                    Repeat(h, 5) + R(common::kTopRight));
    for (int i = 0; i < 20 && lines.size() < 999; ++i) {
      std::string no = std::to_string(n * 20 + i + 1);
      no.resize(6, ' ');
      lines.push_back(v + no + v + common::Gb("北京市海淀区") + "    " + v + "  1234.50 " + v);
    }
    lines.push_back(R(common::kBottomLeft) + Repeat(h, 3) + R(common::kBottomT) + Repeat(h, 8) +
                    R(common::kBottomT) + Repeat(h, 5) + R(common::kBottomRight));
  }
  lines.resize(1000);
  return lines;
}

const std::vector<std::string>& Lines() {
  static const std::vector<std::string> lines = Document();
  return lines;
}

// Its pages: length 58, margin 1.
std::vector<moxi::print::Page> Pages() {
  const moxi::print::Pagination pagination = moxi::print::Pagination::Fixed(Lines().size(), moxi::print::Layout{}, 0);
  std::vector<moxi::print::Page> pages;
  for (size_t p = 0; p < pagination.PageCount(); ++p) pages.push_back(pagination.PageAt(p));
  return pages;
}

// The print job's path: each line through the line output, page ends, and
// the document rendered and written beside its name and renamed.
void BM_PrintToPdf(benchmark::State& state) {
  const std::vector<moxi::print::Page> pages = Pages();
  const moxi::print::CellInsertion cells;
  for (auto _ : state) {
    std::unique_ptr<common::OutputStream> out = common::OpenPrintOutput("BENCH.PDF");
    for (const moxi::print::Page& page : pages) {
      for (const moxi::print::PageLine& line : page.lines)
        out->Write(moxi::print::SentBytes(line, moxi::print::LineList(Lines()), 1, "", cells));
      out->EndPage();
    }
    out->Close();
  }
  state.counters["pages"] = static_cast<double>(pages.size());
}
BENCHMARK(BM_PrintToPdf)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

void BM_PapsToPostScript(benchmark::State& state) {
  std::string text;
  for (const moxi::print::Page& page : Pages()) {
    if (!text.empty()) text += '\f';
    for (const moxi::print::PageLine& line : page.lines)
      text += common::Utf8(line.document ? Lines()[line.line] : line.text) + "\n";
  }
  std::ofstream("bench-utf8.txt", std::ios::binary) << text;
  for (auto _ : state) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "bench-paps.ps", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    char a0[] = "paps", a1[] = "--font=WenQuanYi Zen Hei Mono 10", a2[] = "bench-utf8.txt";
    char* argv[] = {a0, a1, a2, nullptr};
    pid_t pid;
    if (posix_spawnp(&pid, "paps", &actions, nullptr, argv, environ) != 0) {
      state.SkipWithError("paps is not installed");
      break;
    }
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("paps failed");
      break;
    }
  }
  std::remove("bench-utf8.txt");
}
// paps runs in a child: its time is wall time.
BENCHMARK(BM_PapsToPostScript)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
