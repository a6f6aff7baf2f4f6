// Whole-file conversion of 20 MB documents as the editor opens and saves
// them: UTF-8 (mostly Chinese, some characters beyond GB2312), GBK, and
// plain GB2312, which is copied.
#include <benchmark/benchmark.h>

#include <string>

#include "common/document_encoding.h"
#include "common/files.h"
#include "common/text.h"

namespace {

constexpr size_t kFileBytes = 20u << 20;

// Lines of table text: hanzi, a rare name, ASCII and a ruling, in UTF-8.
std::string Utf8Document() {
  const std::string pieces[] = {"中文表格测试的一是在", "朱镕基", " abc 123 ", "│", "王堃", "数量",
                                "合计 4567.89 ", "\n"};
  std::string text;
  for (size_t k = 0; text.size() < kFileBytes; ++k) text += pieces[k % 8];
  return text;
}

std::string GbDocument(const std::string& utf8, bool gbk) {
  const common::DecodedText doc = common::DecodeDocumentText(utf8);
  common::DocumentFormat format;
  format.lineEnd = common::LineEnd::Lf;
  format.lastLineEnded = false;
  std::vector<common::Bytes> lines = common::SplitTextLines(doc.text);
  if (!gbk)
    for (common::Bytes& line : lines) line = common::Gb(common::Utf8(line));  // ? for the rare
  return common::EncodeDocument(lines, format).bytes;
}

void Decode(benchmark::State& state, const std::string& file) {
  for (auto _ : state) benchmark::DoNotOptimize(common::DecodeDocumentText(file));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(file.size()));
}

void BM_OpenUtf8(benchmark::State& state) { Decode(state, Utf8Document()); }
void BM_OpenGbk(benchmark::State& state) { Decode(state, GbDocument(Utf8Document(), true)); }
void BM_OpenGb2312(benchmark::State& state) { Decode(state, GbDocument(Utf8Document(), false)); }

void BM_SaveUtf8(benchmark::State& state) {
  const common::DecodedDocument doc = common::DecodeDocument(Utf8Document());
  for (auto _ : state) benchmark::DoNotOptimize(common::EncodeDocument(doc.lines, doc.format));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kFileBytes));
}

BENCHMARK(BM_OpenUtf8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenGbk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenGb2312)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveUtf8)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
