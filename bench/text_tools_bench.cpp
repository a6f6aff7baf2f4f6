// Reflow of a large line block and a change-every over a full document, at
// two sizes each so that the growth with the text shows.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "common/linetypes.h"
#include "moxi/text/reflow_text.h"
#include "moxi/text/search_text.h"

namespace {

// Lines of about 60 bytes: Chinese with punctuation and English words.
std::vector<std::string> MixedLines(int n) {
  const std::string pieces[] = {"\xD6\xD0\xCE\xC4", "\xC5\xC5\xB0\xE6", "word ",
                                "\xA3\xAC", "layout ", "\xA1\xB0\xD7\xD6\xA1\xB1",
                                "\xA1\xA3", "text, "};
  std::vector<std::string> lines;
  for (int i = 0; i < n; ++i) {
    std::string line;
    for (int k = i; line.size() < 60; ++k) line += pieces[k % 8];
    lines.push_back(line);
  }
  return lines;
}

void BM_ReflowBlock(benchmark::State& state) {
  const std::vector<std::string> block = MixedLines(static_cast<int>(state.range(0)));
  const std::string lineType = common::LoadLineType(3);
  for (auto _ : state)
    benchmark::DoNotOptimize(moxi::text::ReflowParagraph(block, 76, lineType));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(block.size()) * 60);
}
BENCHMARK(BM_ReflowBlock)->Arg(450)->Arg(900)->Unit(benchmark::kMillisecond);

// Lines of 1000 bytes with the word every 50 bytes; the runs change it
// back and forth so that every run does the same work.
void BM_ChangeEvery(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::vector<std::string> doc(n);
  for (std::string& line : doc) {
    while (line.size() < 1000) line += "test \xD6\xD0\xCE\xC4 and more words abc xyz ";
    line.resize(1000);
  }
  bool forth = true;
  for (auto _ : state) {
    auto r = forth ? moxi::text::ChangeForward(doc, 1, 0, "TEST", "best", true, 1500)
                   : moxi::text::ChangeForward(doc, 1, 0, "BEST", "test", true, 1500);
    benchmark::DoNotOptimize(r);
    forth = !forth;
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(n) * 1000);
}
BENCHMARK(BM_ChangeEvery)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
