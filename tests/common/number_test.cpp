/*
 * Pins down how text becomes a number. ReadNumber takes the number at the start of the text and
 * gives 0 when there is none, while IsWellFormedNumber judges the whole text, so "" and "abc" both
 * read as 0 but only "" is well formed. ReadInteger reads and then rounds as RoundToInt does:
 * "1E999" becomes infinity and ends as LONG_MAX.
 */
#include "common/number.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

namespace {

struct ReadCase {
  std::string text;
  double value;
};

TEST(ReadNumber, ReadsTheNumberThatStartsTheText) {
  const ReadCase cases[] = {
      {"12*5", 12},
      {"+.5", 0.5},
      {"1D+3", 1000},
      {" 1 2", 12},
      {"", 0},
      {"abc", 0},
      {"*3", 0},
      {"&H1F", 31},
      {"&h1f", 31},
      {"&O17", 15},
      {"&17", 15},
      {"&18", 1},       // 8 is no octal digit
      {"&H", 0},
      {"-2.5", -2.5},
      {"1e-3+1", 0.001},
      {"2E3", 2000},
      {"2d3", 2000},
      {"1.5E", 1.5},     // exponent letter without digits
      {"3%4", 3},        // a type mark ends the number
      {"7#.5", 7},
      {"8!", 8},
      {"\t-\n4 . 2 5x", -4.25},
      {".", 0},
      {"-", 0},
      {"+-3", 0},
      {"E5", 0},
      {"00012", 12},
      {"1E-400", 0},
      {"0.000000000000000000000000000001E30", 1},
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(common::ReadNumber(c.text), c.value) << '"' << c.text << '"';
  }
}

TEST(ReadNumber, HugeExponentReadsAsInfinity) {
  EXPECT_TRUE(std::isinf(common::ReadNumber("1E999")));
  EXPECT_LT(common::ReadNumber("-1E999"), 0);
  // Twenty digits do not fit a 64-bit integer, so an exponent that wrapped around while being
  // summed would show here as a different value.
  EXPECT_EQ(common::ReadNumber("1E99999999999999999999"),
            common::ReadNumber("1E999"));
}

TEST(IsWellFormedNumber, WholeTextMustBeOneNumber) {
  const struct {
    std::string text;
    bool well_formed;
  } cases[] = {
      {"", true},     {"   ", true},    {" 12 ", true},  {"1 2", true},
      {"-3.5", true}, {"+.5", true},    {"1D+3", true},  {"&H1F", true},
      {"5%", true},   {"2E", true},     {"abc", false},  {"12x", false},
      {"-", false},   {".", false},     {"&H", false},   {"&9", false},
      {"5%3", false}, {"1+2", false},   {"E5", false},   {"\t7\n", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(common::IsWellFormedNumber(c.text), c.well_formed)
        << '"' << c.text << '"';
  }
}

TEST(RoundToInt, HalvesGoAwayFromZero) {
  // Converting a double outside the range of long is undefined in C++, so huge values must stop at
  // LONG_MAX or LONG_MIN, and NaN, which has no nearest integer, gives 0.
  const struct {
    double value;
    long rounded;
  } cases[] = {
      {2.5, 3}, {-2.5, -3}, {2.4999, 2}, {-0.4, 0}, {0.5, 1}, {7, 7},
      {-1.5, -2}, {1e300, LONG_MAX}, {-1e300, LONG_MIN}, {NAN, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(common::RoundToInt(c.value), c.rounded) << c.value;
  }
}

TEST(ReadInteger, ReadsThenRounds) {
  EXPECT_EQ(common::ReadInteger(" 2.5"), 3);
  EXPECT_EQ(common::ReadInteger("80 0"), 800);
  EXPECT_EQ(common::ReadInteger("x"), 0);
  EXPECT_EQ(common::ReadInteger("1E999"), LONG_MAX);
}

}  // namespace
