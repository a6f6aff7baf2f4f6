// The five line types: eleven double-byte ruling characters each.
#pragma once
#include <string>
#include <string_view>

namespace common {

enum Role {
  kTopLeft = 1, kTopT, kTopRight, kLeftT, kCross, kRightT,
  kBottomLeft, kBottomT, kBottomRight, kHorizontal, kVertical
};

struct Arms { bool up, right, down, left; };

// 22-byte text of line type n (any n other than 2-5 gives type 1).
std::string LoadLineType(int n);

// The line type is type 2, whose row-06 codes are Greek letters in prose.
inline bool IsLineTypeTwo(std::string_view lineType) { return lineType == LoadLineType(2); }

// The two bytes of role r (1-11) in a 22-byte line type text.
std::string RoleChar(std::string_view lineType, int role);

// Role (1-11) of the pair a,b within the line type, 0 when it is none.
// Only whole characters are compared.
int RoleOf(std::string_view lineType, unsigned char a, unsigned char b);

// Arms of role r (1-11); no arms for 0.
Arms ArmsOf(int role);

// Junction number N = 15 - 8*up - 4*right - 2*down - left.
int JunctionNumber(const Arms& arms);

}  // namespace common
