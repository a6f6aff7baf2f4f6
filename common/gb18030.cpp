#include "common/gb18030.h"

#include <iconv.h>

#include <memory>
#include <unordered_map>
#include <vector>

namespace common {

namespace {

constexpr int kTrails = 0xFF - 0x40;  // trail bytes 40h-FEh, 7Fh included
constexpr char32_t kNoCharacter = 0;

int PairIndex(unsigned char lead, unsigned char trail) {
  return (lead - 0x81) * kTrails + (trail - 0x40);
}

char32_t FromUtf32be(const unsigned char* p) {
  return static_cast<char32_t>(p[0]) << 24 | static_cast<char32_t>(p[1]) << 16 |
         static_cast<char32_t>(p[2]) << 8 | p[3];
}

// One conversion of one character through glibc; 0 when it fails.
char32_t DecodeOne(iconv_t cd, std::string_view bytes) {
  char* src = const_cast<char*>(bytes.data());
  size_t srcLeft = bytes.size();
  unsigned char buf[8];
  char* dst = reinterpret_cast<char*>(buf);
  size_t dstLeft = sizeof buf;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) == static_cast<size_t>(-1) || srcLeft != 0 ||
      sizeof buf - dstLeft != 4)
    return kNoCharacter;
  return FromUtf32be(buf);
}

// A conversion opened once and closed at the end of the program.
struct Handle {
  explicit Handle(iconv_t c) : cd(c) {}
  ~Handle() {
    if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  iconv_t cd;
};

iconv_t Open(const char* to, const char* from) {
  static std::unordered_map<std::string, std::unique_ptr<Handle>> open;
  const std::string key = std::string(to) + "<" + from;
  auto it = open.find(key);
  if (it != open.end()) return it->second->cd;
  return (open[key] = std::make_unique<Handle>(iconv_open(to, from)))->cd;
}

// Every pair's code point (0 where a pair is none), and the pair of every
// code point that one pair has, built once.
struct PairTables {
  std::vector<char32_t> codePoint = std::vector<char32_t>((0xFF - 0x81) * kTrails, kNoCharacter);
  std::unordered_map<char32_t, unsigned> pair;
};

const PairTables& Pairs() {
  static const PairTables tables = [] {
    PairTables t;
    iconv_t cd = Open("UTF-32BE", "GB18030");
    if (cd == reinterpret_cast<iconv_t>(-1)) return t;
    t.pair.reserve(24000);
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
      for (int trail = 0x40; trail <= 0xFE; ++trail) {
        if (trail == 0x7F) continue;
        const char p[2] = {static_cast<char>(lead), static_cast<char>(trail)};
        const char32_t cp = DecodeOne(cd, std::string_view(p, 2));
        if (cp == kNoCharacter) continue;
        t.codePoint[PairIndex(lead, trail)] = cp;
        t.pair.emplace(cp, static_cast<unsigned>(lead << 8 | trail));
      }
    }
    return t;
  }();
  return tables;
}

bool IsDigit(unsigned char c) { return c >= 0x30 && c <= 0x39; }
bool IsLead(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

// The four-byte sequences of the planes above the first are linear from
// 90 30 81 30 (U+10000) on.
constexpr long kFirstPlaneOneIndex = 189000;

long FourByteIndex(const unsigned char* b) {
  return ((static_cast<long>(b[0] - 0x81) * 10 + (b[1] - 0x30)) * 126 + (b[2] - 0x81)) * 10 +
         (b[3] - 0x30);
}

char32_t DecodeFour(const unsigned char* b) {
  const long index = FourByteIndex(b);
  if (index >= kFirstPlaneOneIndex) {
    const long cp = 0x10000 + index - kFirstPlaneOneIndex;
    return cp <= 0x10FFFF ? static_cast<char32_t>(cp) : kNoCharacter;
  }
  static std::unordered_map<long, char32_t> cache;
  auto it = cache.find(index);
  if (it != cache.end()) return it->second;
  const char32_t cp =
      DecodeOne(Open("UTF-32BE", "GB18030"), std::string_view(reinterpret_cast<const char*>(b), 4));
  return cache[index] = cp;
}

void AppendFourByteIndex(long index, std::string* out) {
  const char d = static_cast<char>(0x30 + index % 10);
  index /= 10;
  const char c = static_cast<char>(0x81 + index % 126);
  index /= 126;
  const char b = static_cast<char>(0x30 + index % 10);
  const char a = static_cast<char>(0x81 + index / 10);
  out->append({a, b, c, d});
}

}  // namespace

Gb18030Char NextGb18030(std::string_view s, size_t i) {
  const unsigned char c = static_cast<unsigned char>(s[i]);
  if (c < 0x80) return {c, 1};
  if (!IsLead(c) || i + 1 >= s.size()) return {kNoCharacter, 0};
  const unsigned char t = static_cast<unsigned char>(s[i + 1]);
  if (IsDigit(t)) {
    if (i + 3 >= s.size()) return {kNoCharacter, 0};
    const unsigned char b[4] = {c, t, static_cast<unsigned char>(s[i + 2]),
                                static_cast<unsigned char>(s[i + 3])};
    if (!IsLead(b[2]) || !IsDigit(b[3])) return {kNoCharacter, 0};
    const char32_t cp = DecodeFour(b);
    return {cp, cp == kNoCharacter ? 0 : 4};
  }
  if (t < 0x40 || t == 0x7F || t == 0xFF) return {kNoCharacter, 0};
  const char32_t cp = Pairs().codePoint[PairIndex(c, t)];
  return {cp, cp == kNoCharacter ? 0 : 2};
}

int AppendGb18030(char32_t cp, std::string* out) {
  if (cp < 0x80) {
    out->push_back(static_cast<char>(cp));
    return 1;
  }
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  const auto& pair = Pairs().pair;
  if (auto it = pair.find(cp); it != pair.end()) {
    out->push_back(static_cast<char>(it->second >> 8));
    out->push_back(static_cast<char>(it->second & 0xFF));
    return 2;
  }
  if (cp >= 0x10000) {
    AppendFourByteIndex(kFirstPlaneOneIndex + (cp - 0x10000), out);
    return 4;
  }
  static std::unordered_map<char32_t, std::string> cache;
  auto it = cache.find(cp);
  if (it == cache.end()) {
    std::string bytes;
    iconv_t cd = Open("GB18030", "UTF-32BE");
    const unsigned char in[4] = {0, 0, static_cast<unsigned char>(cp >> 8),
                                 static_cast<unsigned char>(cp & 0xFF)};
    char* src = reinterpret_cast<char*>(const_cast<unsigned char*>(in));
    size_t srcLeft = 4;
    char buf[8];
    char* dst = buf;
    size_t dstLeft = sizeof buf;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) != static_cast<size_t>(-1) && srcLeft == 0)
      bytes.assign(buf, dst);
    it = cache.emplace(cp, bytes).first;
  }
  out->append(it->second);
  return static_cast<int>(it->second.size());
}

}  // namespace common
