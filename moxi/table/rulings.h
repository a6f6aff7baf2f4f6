// Finding the ruling characters of a table in a line.
//
// A ruling is one of the eleven double-byte characters of the current line
// type (E().lineType, roles 1-11 as in common/linetypes.h). Rulings of any
// other line type are plain text to every table and text tool. Characters
// are always compared whole: a byte pair matches a set only when it equals
// one of the set's two-byte characters (offsets 0, 2, 4, ... of the set),
// never a pair that straddles two of them.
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

#include "common/text.h"

namespace moxi {

enum class Direction { kForward, kBackward };

// Scans text for a double-byte character that belongs to set (a string of
// two-byte characters). The text must begin at a character boundary.
//   kForward:  the 1-based position of the first byte of the first such
//              character; text.size() + 1 when there is none.
//   kBackward: the 1-based position of the SECOND byte of the last such
//              character; 0 when there is none.
// Bytes below 161 are skipped one at a time, other characters two at a time.
int FindRuleChar(std::string_view text, std::string_view set, Direction direction);

// True when a, b is one of the two-byte characters of set.
bool InRuleSet(std::string_view set, unsigned char a, unsigned char b);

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
