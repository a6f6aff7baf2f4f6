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

// Half the line signs after text (no operators), then 250 operations: the
// signs must not be looked at again for every operation.
void BM_Evaluate1500BytesStraySigns(benchmark::State& state) {
  std::string expr;
  while (expr.size() < 750) expr += "x-";
  while (expr.size() < 1500) expr += "+-1";
  for (auto _ : state) benchmark::DoNotOptimize(moxi::EvaluateExpression(expr, 2));
}
BENCHMARK(BM_Evaluate1500BytesStraySigns)->Unit(benchmark::kMicrosecond);

void BM_EvaluateCellFormula(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(moxi::EvaluateExpression("12.5*3-(4/7)", 20));
}
BENCHMARK(BM_EvaluateCellFormula);

}  // namespace

BENCHMARK_MAIN();
