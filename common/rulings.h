// Finding the ruling characters of a table in a line of text.
//
// A ruling is one of the eleven double-byte characters of a line type
// (common/linetypes.h, roles 1-11). Characters are always compared whole:
// a byte pair matches a set only when it equals one of the set's two-byte
// characters (offsets 0, 2, 4, ... of the set), never a pair that
// straddles two of them. The editor binds these to its current line type
// (moxi/table/rulings.h); moxitab tries every line type.
#pragma once
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace common {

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

// The characters of the given roles of a line type, one after another.
std::string RoleSet(std::string_view lineType, std::initializer_list<int> roles);

// Role (1-11) of lineType held by bytes pos, pos + 1 (1-based) of text; 0
// when they are no ruling or lie (partly) beyond the end. Only the two
// bytes are compared, not where characters begin in text.
int RoleAt(std::string_view lineType, std::string_view text, int pos);

// 1-based position of the first occurrence of the two-byte character ch
// that begins at or after from and at a character boundary; 0 when none.
int FindCharAtBoundary(std::string_view text, std::string_view ch, int from = 1);
// The same for the last one that lies wholly within bytes 1..last.
int FindCharAtBoundaryWithin(std::string_view text, std::string_view ch, int last);

// Every ruling of lineType in a line, left to right, at character
// boundaries (found with FindRuleChar).
struct Ruling {
  int pos;   // 1-based first byte
  int role;  // 1-11
};
std::vector<Ruling> RulingsOf(std::string_view line, std::string_view lineType);

}  // namespace common
