/*
 * Binds the shared ruling helpers to the editor's line type, which is read afresh on each call, so
 * a result obtained before the line type changes still holds the old characters.
 */
#include "moxi/table/rulings.h"

#include "common/linetypes.h"
#include "moxi/core/state.h"

namespace moxi {

const common::Bytes& CurrentLineType() { return E().lineType; }

common::Bytes RuleChar(int role) { return common::RoleChar(E().lineType, role); }

common::Bytes RoleSet(std::initializer_list<int> roles) {
  return common::RoleSet(E().lineType, roles);
}

common::Bytes DownwardRuleSet() {
  using namespace common;
  // RuledLineBelow puts a vertical under each ruling found in this set; a role dropped here would
  // leave a gap in the new line.
  return RoleSet({kTopLeft, kTopT, kTopRight, kLeftT, kCross, kRightT, kVertical});
}

int RoleAt(std::string_view text, int pos) { return common::RoleAt(E().lineType, text, pos); }

int FindRoleAtBoundary(std::string_view text, int role, int from) {
  return common::FindCharAtBoundary(text, RuleChar(role), from);
}

int FindRoleAtBoundaryWithin(std::string_view text, int role, int last) {
  return common::FindCharAtBoundaryWithin(text, RuleChar(role), last);
}

}  // namespace moxi
