#include "moxi/text/centre_rulings.h"

namespace moxi::text {

namespace {

// A pair counts only where it starts at a character of the set.
bool InSet(std::string_view set, char a, char b) {
  for (size_t i = 0; i + 1 < set.size(); i += 2)
    if (set[i] == a && set[i + 1] == b) return true;
  return false;
}

bool High(char c) { return static_cast<unsigned char>(c) >= 161; }

}  // namespace

int ScanRulingForward(std::string_view t, std::string_view set) {
  const int n = static_cast<int>(t.size());
  for (int p = 1; p <= n; ++p) {
    if (!High(t[p - 1])) continue;
    if (p < n && InSet(set, t[p - 1], t[p])) return p;
    ++p;  // the second byte of a character that is no ruling
  }
  return n + 1;
}

int ScanRulingBackward(std::string_view t, std::string_view set) {
  for (int p = static_cast<int>(t.size()); p >= 1; --p) {
    if (!High(t[p - 1])) continue;
    if (p > 1 && InSet(set, t[p - 2], t[p - 1])) return p;
    --p;
  }
  return 0;
}

}  // namespace moxi::text
