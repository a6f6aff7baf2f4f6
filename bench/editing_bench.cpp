// The editor's typing and cursor movement on the scripted console: 10 000
// characters typed into a document of 1000 lines, the cursor moved through
// all of it, and single keys deep in a document of 2 000 000 lines.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "common/scripted.h"
#include "moxi/core/state.h"
#include "moxi/core/test_entry.h"

namespace {

// A scratch directory with a document of 1000 lines of 60 bytes (ASCII and
// GB2312 mixed).
class Fixture {
 public:
  Fixture() {
    char tmpl[] = "/tmp/moxi-bench-XXXXXX";
    dir_ = mkdtemp(tmpl);
    if (chdir(dir_.c_str()) != 0) std::perror("chdir");
    std::FILE* f = std::fopen("doc.txt", "wb");
    for (int i = 1; i <= 1000; ++i) {
      std::string line = "line " + std::to_string(i) + " ";
      while (line.size() < 60) line += "\xD6\xD0\xCE\xC4" "ab";
      line.resize(60);
      line += "\r\n";
      std::fwrite(line.data(), 1, line.size(), f);
    }
    std::fclose(f);
  }
  ~Fixture() {
    std::remove((dir_ + "/doc.txt").c_str());
    rmdir(dir_.c_str());
  }

 private:
  std::string dir_;
};

constexpr char kHome[] = {'\0', 71};
constexpr char kDown[] = {'\0', 80};
constexpr char kUp[] = {'\0', 72};
constexpr char kRight[] = {'\0', 77};
constexpr char kCtrlHome[] = {'\0', 119};

void QueueScan(const char* key) { moxi::test::QueueScan(static_cast<unsigned char>(key[1])); }

// 200 lines, 50 characters typed at the start of each (10 000 in all).
void BM_Type10000Characters(benchmark::State& state) {
  Fixture fixture;
  for (auto _ : state) {
    state.PauseTiming();
    moxi::test::StartForTest("doc.txt");
    moxi::test::RunUntilIdle();
    state.ResumeTiming();
    for (int line = 0; line < 200; ++line) {
      moxi::test::Queue(std::string(42, 'x') + "\xD7\xD6\xB1\xED" "12345\xD6\xD0");  // 50 characters
      QueueScan(kHome);
      QueueScan(kDown);
      moxi::test::RunUntilIdle();
    }
    benchmark::DoNotOptimize(moxi::E().lineCount);
  }
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_Type10000Characters)->Unit(benchmark::kMillisecond);

// Down through all 1000 lines and back up, and Right along 60 columns of
// every 50th line.
void BM_MoveThroughTheDocument(benchmark::State& state) {
  Fixture fixture;
  moxi::test::StartForTest("doc.txt");
  moxi::test::RunUntilIdle();
  for (auto _ : state) {
    QueueScan(kCtrlHome);
    moxi::test::RunUntilIdle();
    for (int i = 0; i < 999; ++i) {
      QueueScan(kDown);
      moxi::test::RunUntilIdle();
    }
    for (int i = 0; i < 999; ++i) {
      QueueScan(kUp);
      if (i % 50 == 0)
        for (int c = 0; c < 40; ++c) QueueScan(kRight), moxi::test::RunUntilIdle();
      QueueScan(kHome);
      moxi::test::RunUntilIdle();
    }
  }
  state.SetItemsProcessed(state.iterations() * (999 * 2 + 20 * 40));
}
BENCHMARK(BM_MoveThroughTheDocument)->Unit(benchmark::kMillisecond);

// A key at line 1 500 000 of a document of 2 000 000 lines: typing,
// Enter, F10 and Down, each as one keystroke. None may cost more than a
// keystroke in a short document.
void BM_KeysAtLine1500000Of2000000(benchmark::State& state) {
  char tmpl[] = "/tmp/moxi-bench-XXXXXX";
  const std::string dir = mkdtemp(tmpl);
  if (chdir(dir.c_str()) != 0) std::perror("chdir");
  {
    std::string doc;
    for (int i = 1; i <= 2000000; ++i) doc += "line " + std::to_string(i) + " of the document\r\n";
    std::FILE* f = std::fopen("long.txt", "wb");
    std::fwrite(doc.data(), 1, doc.size(), f);
    std::fclose(f);
  }
  moxi::test::StartForTest("long.txt");
  moxi::test::QueueScan(63);  // F5: go to the line
  moxi::test::Queue("1500000\r");
  moxi::test::RunUntilIdle();
  constexpr char kEnter[] = "\r";
  constexpr char kF10[] = {'\0', 68};
  int key = 0;
  for (auto _ : state) {
    switch (key++ % 4) {
      case 0: moxi::test::Queue("x"); break;
      case 1: moxi::test::Queue(kEnter); break;
      case 2: QueueScan(kF10); break;
      default: QueueScan(kDown); break;
    }
    moxi::test::RunUntilIdle();
  }
  benchmark::DoNotOptimize(moxi::E().lineCount);
  std::remove("long.txt");
  rmdir(dir.c_str());
}
BENCHMARK(BM_KeysAtLine1500000Of2000000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
