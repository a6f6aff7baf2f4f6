// libFuzzer target: arbitrary bytes as terminal input, decoded in one
// piece and again split into chunks at the points the input's first
// bytes choose (each chunk arriving while the decoder still waits for
// more). The keys, and the bells, are the same however the input is split.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/keys.h"
#include "fuzz/fuzz_support.h"

namespace {

struct Result {
  std::vector<std::string> texts;
  int bells = 0;
  bool operator==(const Result&) const = default;
};

void Take(Result& r, const common::keys::Decoded& d) {
  r.texts.insert(r.texts.end(), d.keys.texts.begin(), d.keys.texts.end());
  if (d.keys.bell) ++r.bells;
}

// Decodes what has arrived; with more, a prefix that may still grow waits.
void DecodeArrived(Result& r, std::string& buffer, bool more, int erase) {
  while (!buffer.empty()) {
    common::keys::Decoded d = common::keys::DecodeBytes(buffer, more, erase);
    if (d.needMore) {
      FUZZ_CHECK(more);
      return;
    }
    FUZZ_CHECK(d.used > 0 && d.used <= buffer.size());
    Take(r, d);
    buffer.erase(0, d.used);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const int erase = data[0] & 1 ? 8 : 127;
  const size_t splits = std::min<size_t>(data[1] % 8, size - 2);
  std::vector<size_t> cuts;
  for (size_t i = 0; i < splits; ++i) cuts.push_back(data[2 + i]);
  const std::string input(reinterpret_cast<const char*>(data) + 2 + splits, size - 2 - splits);

  Result whole;
  std::string all = input;
  DecodeArrived(whole, all, false, erase);

  Result split;
  std::string buffer;
  size_t at = 0;
  for (size_t cut : cuts) {
    const size_t n = std::min(cut % 9 + 1, input.size() - at);
    buffer.append(input, at, n);
    at += n;
    DecodeArrived(split, buffer, true, erase);
  }
  buffer.append(input, at, std::string::npos);
  DecodeArrived(split, buffer, true, erase);
  DecodeArrived(split, buffer, false, erase);
  FUZZ_CHECK(split == whole);
  return 0;
}
