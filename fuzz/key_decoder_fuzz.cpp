// libFuzzer target: arbitrary bytes as terminal input, fed to the key
// decoder in one piece and again split into reads at the points the
// input's first bytes choose. The keys, and the bells, are the same
// however the input is split; each decoding step takes bytes and stays
// inside them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/keys.h"
#include "fuzz/fuzz_support.h"

namespace {

using common::keys::KeyDecoder;

struct Result {
  std::vector<std::string> texts;
  int bells = 0;
  bool operator==(const Result&) const = default;
};

void Drain(KeyDecoder& decoder, Result& r) {
  while (decoder.HasKey()) r.texts.push_back(decoder.Pop().text);
  r.bells += decoder.TakeBells();
}

Result Decode(const std::vector<std::string>& reads, int erase, const common::keys::TerminalKeys& terminal) {
  KeyDecoder decoder(erase, terminal);
  Result r;
  const KeyDecoder::Clock::time_point at = KeyDecoder::Clock::now();
  for (const std::string& bytes : reads) {
    decoder.Feed(bytes, at);
    decoder.Decode();
    Drain(decoder, r);
  }
  decoder.Flush();
  Drain(decoder, r);
  return r;
}

}  // namespace

// Byte 0: erase character and terminal family; byte 1: number of cuts,
// then one byte per cut (the length of that read); the rest is the input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const int erase = data[0] & 1 ? 8 : 127;
  common::keys::TerminalKeys terminal;
  terminal.shiftAsF11 = data[0] & 2;
  if (data[0] & 4) terminal.sequences = {{"\x1b[11~", std::string("\0;", 2)}, {"\x1bOw", "7"}};
  const size_t cuts = std::min<size_t>(data[1] % 16, size - 2);
  const std::string input(reinterpret_cast<const char*>(data) + 2 + cuts, size - 2 - cuts);

  std::vector<std::string> reads;
  size_t at = 0;
  for (size_t i = 0; i < cuts && at < input.size(); ++i) {
    const size_t n = std::min<size_t>(data[2 + i] % 12 + 1, input.size() - at);
    reads.push_back(input.substr(at, n));
    at += n;
  }
  reads.push_back(input.substr(at));

  for (size_t i = 0; i < input.size();) {
    common::keys::Decoded d = common::keys::DecodeBytes(std::string_view(input).substr(i), false, erase, &terminal);
    FUZZ_CHECK(d.used > 0 && d.used <= input.size() - i && !d.needMore);
    i += d.used;
  }
  FUZZ_CHECK(Decode(reads, erase, terminal) == Decode({input}, erase, terminal));
  return 0;
}
