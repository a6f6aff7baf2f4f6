/*
 * Checks line types in both directions, from role to two-byte character and back, and the junction
 * number worked out from a role's arms.
 */
#include "common/linetypes.h"

#include <gtest/gtest.h>

using namespace common;

TEST(LineTypes, RowsAndFallback) {
  EXPECT_EQ(RoleChar(LoadLineType(3), kTopLeft), "\xA9\xB0");
  EXPECT_EQ(RoleChar(LoadLineType(3), kVertical), "\xA9\xA6");
  EXPECT_EQ(RoleChar(LoadLineType(2), kCross), "\xA6\xE6");
  EXPECT_EQ(RoleChar(LoadLineType(4), kHorizontal), "\xA9\xA5");
  // Numbers with no line type of their own, here 9 and 0, fall back to type 1.
  EXPECT_EQ(LoadLineType(9), LoadLineType(1));
  EXPECT_EQ(LoadLineType(0), LoadLineType(1));
  // Eleven roles of two bytes each make 22.
  EXPECT_EQ(LoadLineType(5).size(), 22u);
}

TEST(LineTypes, RolesAreFoundOnlyAsWholeCharacters) {
  const std::string t1 = LoadLineType(1);
  EXPECT_EQ(RoleOf(t1, 0xA9, 0xE6), kCross);
  EXPECT_EQ(RoleOf(t1, 0xA9, 0xA7), kVertical);
  EXPECT_EQ(RoleOf(t1, 0xB2, 0xA9), 0);  // straddles two characters
  EXPECT_EQ(RoleOf(t1, 0xA9, 0xA6), 0);  // type 3's vertical is not type 1's
}

TEST(LineTypes, ArmsGiveTheJunctionNumbers) {
  const int expected[12] = {15, 9, 8, 12, 1, 0, 4, 3, 2, 6, 10, 5};
  for (int role = 0; role <= 11; ++role)
    EXPECT_EQ(JunctionNumber(ArmsOf(role)), expected[role]) << role;
}
