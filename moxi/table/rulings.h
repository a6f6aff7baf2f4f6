// The ruling search of common/rulings.h bound to the editor's current line
// type (E().lineType). Rulings of any other line type are plain text to
// every table and text tool.
//
// Typical calls:
//   FindRuleChar(rest, CurrentLineType(), Direction::kForward)
//       first ruling of the rest of a line (length + 1 when none)
//   FindRuleChar(before, CurrentLineType(), Direction::kBackward)
//       second byte of the last ruling (0 when none)
//   FindRuleChar(text, RoleSet({common::kVertical}), ...)
//       only vertical lines
#pragma once
#include <initializer_list>
#include <string_view>

#include "common/rulings.h"
#include "common/text.h"

namespace moxi {

using common::Direction;
using common::FindRuleChar;
using common::InRuleSet;

// The 22 bytes of the current line type.
const common::Bytes& CurrentLineType();
// The character of role r (1-11) of the current line type.
common::Bytes RuleChar(int role);
// A set of the current line type's characters of the given roles.
common::Bytes RoleSet(std::initializer_list<int> roles);
// Roles 1-6 and 11: the rulings with a stroke going down.
common::Bytes DownwardRuleSet();

// Role (1-11) of the current line type held by bytes pos, pos + 1 (1-based)
// of text; 0 when they are no ruling or lie (partly) beyond the end. Only
// the two bytes are compared, not where characters begin in text.
int RoleAt(std::string_view text, int pos);

// 1-based position of the first character of the given role that begins
// at or after from and at a character boundary of text; 0 when none.
int FindRoleAtBoundary(std::string_view text, int role, int from = 1);
// The same for the last one that lies wholly within bytes 1..last.
int FindRoleAtBoundaryWithin(std::string_view text, int role, int last);

}  // namespace moxi
