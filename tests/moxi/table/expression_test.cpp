#include "moxi/table/expression.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "common/failures.h"

namespace {

struct ExpressionCase {
  std::string expression;
  int decimals;
  std::string result;
};

TEST(EvaluateExpression, RewritesToTheExpectedText) {
  const ExpressionCase cases[] = {
      // Worked examples.
      {"2*(3+4)", 20, "14"},
      {"2-(3+4)*2", 20, "-12"},
      {"(1+2)*(3+4)", 20, "21"},
      {"10/4", 20, "2.5"},
      {"2/3", 2, ".67"},
      {"7", 2, "7.00"},
      {"2.5", 0, "3"},
      {"-2.5", 0, "-2"},  // halves go up, not away from zero
      {"1/3", 14, ".3333333333333333"},  // longer than 14 places: no padding
      {"2", 14, "2.00000000000000"},
      // Order of operations and signs.
      {"1+2-3", 20, "0"},
      {"8-2*3", 20, "2"},
      {"2^-1", 20, ".5"},
      {"-5-2", 20, "-7"},
      {"2*-3", 20, "-6"},
      {"10--4", 20, "14"},
      {"1E-3+1", 20, "1.001"},
      {"2^3^2", 20, "64"},
      {"8/4/2", 20, "1"},
      {"10-2-3", 20, "5"},
      {"-2^2", 20, "4"},
      // Formatting: 16 digits, no zero before the point, D exponents.
      {"1/3", 20, ".3333333333333333"},
      {"10^16", 20, "1D+16"},
      {"10^15", 20, "1000000000000000"},
      // Rounding and padding.
      {"2", 3, "2.000"},
      {"1.23456", 3, "1.235"},
      {"0", 2, "0.00"},
      {"1.5", 15, "1.500000000000000"},  // 15 only pads
      {"1/8", 1, ".1"},
      {"10^16", 2, "1D+16"},   // exponent form is never padded
      {"1E-20", 14, "1D-20"},  // nor below the fixed range
      // Parentheses.
      {"(5)", 20, "5"},
      {"((2))", 20, "2"},
      {"-(2+3)", 20, "-5"},
      {"()", 20, "0"},
      {"3+4)*2", 20, "8"},  // ")" without "(": the first character is lost
      {"2*(5", 20, "0"},    // "(" without ")" ends the operand
      // Text that is no number reads as 0.
      {"3*x", 20, "0"},
      {"5+", 20, "5"},
      {"", 20, "0"},
      // An exponent without a sign is not stepped over: 2E(3*2).
      {"2E3*2", 20, "2000000"},
      // Exponents in either case.
      {"1e-3+1", 20, "1.001"},
      {"1d+3*2", 20, "2000"},
      // Below the smallest number the result is 0.
      {"1E-20*1E-20", 20, "0"},
      // A sign after a character that is no operand stays a sign (the
      // rewriting would otherwise never end).
      {"x+1", 20, "0"},
      // Rounding past 10 places uses an exact scale.
      {".1", 12, ".100000000000"},
      {"1.1", 13, "1.1000000000000"},
      // Negative places round to tens, hundreds, ...
      {"125", -1, "130"},
      {"-1234", -2, "-1200"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(moxi::EvaluateExpression(c.expression, c.decimals), c.result)
        << c.expression << " with " << c.decimals << " decimals";
  }
}

TEST(EvaluateExpression, FailuresThrowCalcError) {
  const char* failing[] = {
      "1/0",   "5/(2-2)",  // division by zero
      "1E+20^2", "1E+30*1E+30", "-1E+38*2", "2E+38",  // beyond 1.7E+38
      "(-8)^.5", "-8^(1/3)",  // negative number to a fraction
      "0^-1",
  };
  for (const char* expression : failing) {
    EXPECT_THROW(moxi::EvaluateExpression(expression, 20), common::CalcError)
        << expression;
  }
  EXPECT_EQ(moxi::EvaluateExpression("1.7E+38", 20), "1.7D+38");
  EXPECT_EQ(moxi::EvaluateExpression("(-8)^2", 20), "64");
}

TEST(EvaluateFlat, PutsResultsBackAsSignedNumberText) {
  const struct {
    std::string text;
    std::string result;
  } cases[] = {
      {"1+2", "+3"},
      {"2*-3", "-6"},
      {"  7", "7"},  // no operator: the text itself, leading blanks gone
      {"   ", ""},
      {"2E3*2", "2E+6"},
      {"10^16*1", "+1D+16"},
      {"1D+16+1", "+1D+16"},
      {"-1E-17*3", "-3D-17"},
      // A sign after text is no operator; the operations after it still are.
      {"x-1-1", "x-2"},
      {"x-x-2+-3-1", "x-x-6"},
      {"5-x-3-1", "+1"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(moxi::EvaluateFlat(c.text), c.result) << c.text;
  }
}

TEST(FormatNumber, SixteenDigitsNoLeadingZeroDExponents) {
  const struct {
    double value;
    std::string text;
  } cases[] = {
      {0, " 0"},
      {-0.0, " 0"},
      {5, " 5"},
      {-2.5, "-2.5"},
      {0.05, " .05"},
      {1234.5, " 1234.5"},
      {1e15, " 1000000000000000"},
      {1e16, " 1D+16"},
      {1.5e-17, " 1.5D-17"},
      {1e-16, " .0000000000000001"},
      {1.5e-16, " 1.5D-16"},
      {1.0 / 3, " .3333333333333333"},
      {-2.0 / 3, "-.6666666666666666"},
      {0.1 + 0.2, " .3"},  // 17 digits rounded to 16
      {9999999999999999.5, " 1D+16"},  // rounding carries into a new digit
      {1234567890123456.5, " 1234567890123457"},  // a 17th digit 5 rounds up
      {123456789012345.6, " 123456789012345.6"},
      {1.7e38, " 1.7D+38"},
      {-3e-39, "-3D-39"},
      {1e100, " 1D+100"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(moxi::FormatNumber(c.value), c.text) << c.value;
  }
  EXPECT_THROW(moxi::FormatNumber(INFINITY), common::CalcError);
  EXPECT_THROW(moxi::FormatNumber(NAN), common::CalcError);
}

}  // namespace
