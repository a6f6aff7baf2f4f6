/*
 * Checks the text side of F3, Shift+F3 and the distance answer on plain vectors of lines, with no
 * console or cursor. ReferenceCharAt picks the line at the given distance and returns what one F3
 * would type; ReferenceRest cuts the tail of a reference line, and WithRestCopied joins it to the
 * cursor line. Lines and columns count from 1, and a double-byte character takes two columns.
 */
#include "moxi/text/reference_text.h"

#include <gtest/gtest.h>

#include <vector>

#include "common/linetypes.h"

namespace moxi::text {
namespace {

using common::Gb;

const Bytes kType = common::LoadLineType(3);
const Bytes H = common::RoleChar(kType, common::kHorizontal);
const Bytes Cross = common::RoleChar(kType, common::kCross);

TEST(ReferenceTextTest, F3TypesTheReferenceLineCharacterByCharacter) {
  const std::vector<Bytes> doc = {"a" + Gb("中文") + "b", ""};
  // Walking along the cursor line as typing moves the cursor.
  Bytes typed;
  int col = 1;
  // The column moves on by the bytes typed, 1, 2, 2 and 1, and reaches 7, past the six columns of
  // the line. The empty result there ends the loop, with touched still true.
  for (;;) {
    ReferenceChar r = ReferenceCharAt(doc, 2, col, 1, kType);
    EXPECT_TRUE(r.touched);
    if (r.typed.empty()) break;
    typed += r.typed;
    col += static_cast<int>(r.typed.size());
  }
  EXPECT_EQ(typed, doc[0]);
}

TEST(ReferenceTextTest, F3Cases) {
  const std::vector<Bytes> table = {
      "x" + Gb("甲乙"),            // 1
      H + H + Cross + H,            // 2: a ruling row
      "",                           // 3: the cursor line
      H + H,                        // 4
      "yz",                         // 5
  };
  const struct {
    const char* name;
    int line, col, distance;
    bool touched;
    Bytes typed;
  } cases[] = {
      {"a ruling row is skipped upwards", 3, 1, 1, true, "x"},
      {"a junction in the ruling row is copied", 3, 5, 1, true, Cross},
      {"negative distance copies from below, skipping down", 3, 1, -1, true, "y"},
      {"the second half of a character: a double-byte character after it", 3, 3, 2, true,
       Gb("乙")},
      {"the second half at the line end gives two blanks", 3, 5, 2, true, "  "},
      {"line 1 with distance 1: nothing", 1, 1, 1, false, ""},
      {"beyond the last line: nothing", 5, 1, -1, false, ""},
      {"reference line shorter than the column", 3, 9, 2, true, ""},
      {"a ruling on the first line is not skipped", 2, 1, 1, true, "x"},
      {"the horizontal line on the last line is copied", 4, 1, 1, true, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ReferenceChar r = ReferenceCharAt(table, c.line, c.col, c.distance, kType);
    EXPECT_EQ(r.touched, c.touched);
    EXPECT_EQ(r.typed, c.typed);
  }
}

// The blank stands for the half in column 2, so y still lands in column 3, below the y it was
// copied from.
TEST(ReferenceTextTest, F3OnTheSecondHalfBeforeASingleByteKeepsColumns) {
  const std::vector<Bytes> doc = {Gb("中") + "y", ""};
  EXPECT_EQ(ReferenceCharAt(doc, 2, 2, 1, kType).typed, " y");
}

TEST(ReferenceTextTest, ShiftF3CopiesTheRestOfTheLine) {
  // The optional is dereferenced at once, which needs a reference line that reaches the column;
  // "abcd" at column 4 still counts, "abc" at 5 does not. Starting on the second half of 中 gives a
  // blank and then 文, so the copy stays aligned.
  EXPECT_EQ(WithRestCopied("12345678", 5, *ReferenceRest("abcdefgh", 5)), "1234efgh");
  EXPECT_EQ(WithRestCopied("12", 5, *ReferenceRest("abcdefgh", 5)), "12  efgh");
  EXPECT_EQ(*ReferenceRest("a" + Gb("中文"), 3), " " + Gb("文"));
  // The cursor line keeps no half character in front of the copy.
  EXPECT_EQ(WithRestCopied("a" + Gb("中"), 3, "x"), "a x");
  EXPECT_FALSE(ReferenceRest("abc", 5).has_value());
  EXPECT_TRUE(ReferenceRest("abcd", 4).has_value());
}

// The second argument is the current distance, returned when an answer is not taken. Rounding
// comes before the check: "0.3" becomes 0 and is refused, "9.4" becomes 9 and is taken. The limits
// are not symmetric, as -10 is accepted and 10 is not.
TEST(ReferenceTextTest, CopyDistanceAnswers) {
  const struct {
    const char* answer;
    int distance;
  } cases[] = {{"12", 1},  {"-3", -3}, {"0", 1},    {"", 1},   {"abc", 1},
               {"2.6", 3}, {"9.4", 9}, {"-9.9", -10}, {"0.3", 1}, {"10", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    EXPECT_EQ(CopyDistanceAnswer(c.answer, 1), c.distance);
  }
}

}  // namespace
}  // namespace moxi::text
