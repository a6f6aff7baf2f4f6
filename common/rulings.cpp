/*
 * Scans text that mixes one-byte and two-byte characters for whole characters of a set, counting
 * positions from 1. RulingsOf walks a line with FindRuleChar and asks RoleAt what each hit stands
 * for. The FindCharAtBoundary pair searches for the raw bytes first and lets IsFirstByte reject
 * hits that straddle two characters.
 */
#include "common/rulings.h"

#include "common/linetypes.h"
#include "common/text.h"

namespace common {

namespace {

unsigned char At(std::string_view text, int pos) { return static_cast<unsigned char>(text[pos - 1]); }

}  // namespace

bool InRuleSet(std::string_view set, unsigned char a, unsigned char b) {
  for (size_t i = 0; i + 1 < set.size(); i += 2)
    if (static_cast<unsigned char>(set[i]) == a && static_cast<unsigned char>(set[i + 1]) == b)
      return true;
  return false;
}

int FindRuleChar(std::string_view text, std::string_view set, Direction direction) {
  const int len = static_cast<int>(text.size());
  if (direction == Direction::kForward) {
    for (int p = 1; p <= len; ++p) {
      if (!IsHighByte(At(text, p))) continue;
      if (p < len && InRuleSet(set, At(text, p), At(text, p + 1))) return p;
      ++p;  // the second byte of this character
    }
    return len + 1;
  }
  // Bytes are paired from the end here, so the text must also end at a character boundary.
  for (int p = len; p >= 1; --p) {
    if (!IsHighByte(At(text, p))) continue;
    if (p > 1 && InRuleSet(set, At(text, p - 1), At(text, p))) return p;
    --p;  // the first byte of this character
  }
  return 0;
}

std::string RoleSet(std::string_view lineType, std::initializer_list<int> roles) {
  std::string set;
  for (int r : roles) set += RoleChar(lineType, r);
  return set;
}

int RoleAt(std::string_view lineType, std::string_view text, int pos) {
  if (pos < 1 || pos + 1 > static_cast<int>(text.size())) return 0;
  return RoleOf(lineType, At(text, pos), At(text, pos + 1));
}

int FindCharAtBoundary(std::string_view text, std::string_view ch, int from) {
  for (int q = InStr(text, ch, from < 1 ? 1 : from); q > 0; q = InStr(text, ch, q + 1)) {
    if (IsFirstByte(text, q)) return q;
  }
  return 0;
}

int FindCharAtBoundaryWithin(std::string_view text, std::string_view ch, int last) {
  if (last > static_cast<int>(text.size())) last = static_cast<int>(text.size());
  while (last >= 2) {
    size_t at = text.substr(0, static_cast<size_t>(last)).rfind(ch);
    if (at == std::string_view::npos) return 0;
    const int q = static_cast<int>(at) + 1;
    if (IsFirstByte(text, q)) return q;
    // The next search covers bytes 1..q, so a two-byte ch can begin at q - 1 at the latest and the
    // loop ends.
    last = q;  // cut just after the found byte and look again
  }
  return 0;
}

std::vector<Ruling> RulingsOf(std::string_view line, std::string_view lineType) {
  std::vector<Ruling> found;
  int from = 1;  // always a character boundary
  while (from <= static_cast<int>(line.size())) {
    const int p = FindRuleChar(line.substr(from - 1), lineType, Direction::kForward);
    if (p > static_cast<int>(line.size()) - from + 1) break;
    // p counts within the remainder: from 5 with p 3 gives pos 7, and the next search starts at 9,
    // past both bytes.
    const int pos = from + p - 1;
    found.push_back({pos, RoleAt(lineType, line, pos)});
    from = pos + 2;
  }
  return found;
}

}  // namespace common
