// Evaluating long expressions: a 1500-byte line must take well under 1 ms.
#include <benchmark/benchmark.h>

#include <string>

#include "moxi/table/expression.h"

namespace {

std::string LongExpression() {
  std::string s = "(1.5+2)";
  while (s.size() < 1490) s += "*(3-2.25)/(7+1)+4.125";
  return s.substr(0, 1500);
}

void BM_Evaluate1500Bytes(benchmark::State& state) {
  const std::string expr = LongExpression();
  for (auto _ : state) benchmark::DoNotOptimize(moxi::EvaluateExpression(expr, 2));
}
BENCHMARK(BM_Evaluate1500Bytes)->Unit(benchmark::kMicrosecond);

void BM_EvaluateCellFormula(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(moxi::EvaluateExpression("12.5*3-(4/7)", 20));
}
BENCHMARK(BM_EvaluateCellFormula);

}  // namespace

BENCHMARK_MAIN();
