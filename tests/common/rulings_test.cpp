// The ruling search that the editor's table tools and moxitab share.
#include "common/rulings.h"

#include <gtest/gtest.h>

#include "common/linetypes.h"
#include "common/text.h"

namespace common {
namespace {

TEST(Rulings, FindRuleCharComparesWholeCharactersOnly) {
  const std::string type3 = LoadLineType(3);
  const std::string line = Gb("ab│中┼x");  // │ at 3, 中 at 5, ┼ at 7
  EXPECT_EQ(FindRuleChar(line, type3, Direction::kForward), 3);
  EXPECT_EQ(FindRuleChar(line, type3, Direction::kBackward), 8);  // second byte of ┼
  EXPECT_EQ(FindRuleChar("abc", type3, Direction::kForward), 4);
  EXPECT_EQ(FindRuleChar("abc", type3, Direction::kBackward), 0);
  // The second byte of ┌ (A9 B0) and the first of ┬ (A9 D0) make B0 A9,
  // which straddles two characters of the set: never a match.
  const std::string straddle = "\xB0\xA9";
  EXPECT_EQ(FindRuleChar(straddle, type3, Direction::kForward), 3);
  // A pair cut in the middle by the text's start is a different pair.
  EXPECT_EQ(FindRuleChar(Gb("中") + Gb("│").substr(0, 1), type3, Direction::kForward), 4);
}

TEST(Rulings, RulingsOfALineWithTheirRoles) {
  const std::string type1 = LoadLineType(1);
  std::vector<Ruling> r = RulingsOf(Gb("┠─a┃中╂"), type1);
  ASSERT_EQ(r.size(), 4u);
  EXPECT_EQ(r[0].pos, 1);
  EXPECT_EQ(r[0].role, kLeftT);
  EXPECT_EQ(r[1].role, kHorizontal);
  EXPECT_EQ(r[2].pos, 6);
  EXPECT_EQ(r[2].role, kVertical);
  EXPECT_EQ(r[3].pos, 10);
  EXPECT_EQ(r[3].role, kCross);
  EXPECT_TRUE(RulingsOf(Gb("┌─┐"), type1).size() == 1u);  // only the shared horizontal line
}

TEST(Rulings, CharacterAtBoundary) {
  const std::string v = Gb("│");
  const std::string text = "a" + Gb("中") + v + "b" + v;  // │ at 4 and 7
  EXPECT_EQ(FindCharAtBoundary(text, v), 4);
  EXPECT_EQ(FindCharAtBoundary(text, v, 5), 7);
  EXPECT_EQ(FindCharAtBoundaryWithin(text, v, 7), 4);
  EXPECT_EQ(FindCharAtBoundaryWithin(text, v, 8), 7);
}

}  // namespace
}  // namespace common
