#include "moxi/table/rulings.h"

#include "common/linetypes.h"
#include "moxi/core/state.h"

namespace moxi {

namespace {

bool High(unsigned char c) { return common::IsHighByte(c); }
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
      if (!High(At(text, p))) continue;
      if (p < len && InRuleSet(set, At(text, p), At(text, p + 1))) return p;
      ++p;  // the second byte of this character
    }
    return len + 1;
  }
  for (int p = len; p >= 1; --p) {
    if (!High(At(text, p))) continue;
    if (p > 1 && InRuleSet(set, At(text, p - 1), At(text, p))) return p;
    --p;  // the first byte of this character
  }
  return 0;
}

const common::Bytes& CurrentLineType() { return E().lineType; }

common::Bytes RuleChar(int role) { return common::RoleChar(E().lineType, role); }

common::Bytes RoleSet(std::initializer_list<int> roles) {
  common::Bytes set;
  for (int r : roles) set += RuleChar(r);
  return set;
}

common::Bytes DownwardRuleSet() {
  using namespace common;
  return RoleSet({kTopLeft, kTopT, kTopRight, kLeftT, kCross, kRightT, kVertical});
}

int RoleAt(std::string_view text, int pos) {
  if (pos < 1 || pos + 1 > static_cast<int>(text.size())) return 0;
  return common::RoleOf(E().lineType, At(text, pos), At(text, pos + 1));
}

int FindRoleAtBoundary(std::string_view text, int role, int from) {
  const common::Bytes ch = RuleChar(role);
  for (int q = common::InStr(text, ch, from < 1 ? 1 : from); q > 0;
       q = common::InStr(text, ch, q + 1)) {
    if (common::HighByteRun(text, q) % 2 == 1) return q;
  }
  return 0;
}

int FindRoleAtBoundaryWithin(std::string_view text, int role, int last) {
  const common::Bytes ch = RuleChar(role);
  if (last > static_cast<int>(text.size())) last = static_cast<int>(text.size());
  while (last >= 2) {
    size_t at = text.substr(0, static_cast<size_t>(last)).rfind(ch);
    if (at == std::string_view::npos) return 0;
    const int q = static_cast<int>(at) + 1;
    if (common::HighByteRun(text, q) % 2 == 1) return q;
    last = q;  // cut just after the found byte and look again
  }
  return 0;
}

}  // namespace moxi
