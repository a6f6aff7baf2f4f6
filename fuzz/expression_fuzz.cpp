// Arbitrary bytes as an expression, with every decimals setting the
// calculation uses: only CalcError may come out.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/failures.h"
#include "moxi/table/expression.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const int decimals = data[0] % 22;
  std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  try {
    moxi::EvaluateExpression(text, decimals);
  } catch (const common::CalcError&) {
  }
  return 0;
}
