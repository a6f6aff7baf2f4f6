// F3, Shift+F3 and Shift+F4 on the scripted console.
#include <gtest/gtest.h>

#include "common/linetypes.h"
#include "moxi/core/screen.h"
#include "moxi/core/editing.h"
#include "tests/moxi/core/editor_fixture.h"

namespace core_test {
namespace {

constexpr int kShiftF3 = 86, kShiftF4 = 87;
// The rulings come from the loaded line type, so the tests build their table rows from the
// characters the editor is expected to recognise.
const std::string kType = common::LoadLineType(3);
std::string Rule(int role) { return common::RoleChar(kType, role); }

// Runs the reference keys against a whole editor. Distance answers the Shift+F4 prompt, and the
// distance it sets stays in the editor for later F3 presses in the same test.
class ReferenceCommand : public EditorTest {
 protected:
  // The scan code, the answer and Enter are queued before the editor runs, so the prompt finds its
  // input waiting. An empty answer is Enter alone.
  Outcome Distance(const std::string& answer) {
    moxi::test::QueueScan(kShiftF4);
    moxi::test::Queue(answer + "\r");
    return moxi::test::RunUntilIdle();
  }
};

// Four presses type 1 + 2 + 2 + 1 bytes, so a double-byte character counts as one press and the
// cursor ends in column 7. The z is pushed along in insert mode. After Ins the same key writes a
// over a; still inserting, it would have doubled it.
TEST_F(ReferenceCommand, RepeatedF3TypesTheLineAbove) {
  const std::string above = "a" + Gb("中文") + "b";
  Start(Doc({above, "z"}));
  Goto(2, 1);
  for (int i = 0; i < 4; ++i) Scan(kF3);
  EXPECT_EQ(Line(2), above + "z");  // insert mode
  EXPECT_EQ(RowBytes(2).substr(0, 7), above + "z");
  EXPECT_EQ(Cursor(), std::make_pair(2, 7));
  Scan(kF3);  // line 1 ends before column 7
  EXPECT_EQ(Line(2), above + "z");
  Scan(kIns);
  Goto(2, 1);
  Scan(kF3);
  EXPECT_EQ(Line(2), above + "z");  // overwrite: the same bytes again
}

TEST_F(ReferenceCommand, F3SkipsAHorizontalRulingRowButCopiesAJunction) {
  const std::string H = Rule(common::kHorizontal), X = Rule(common::kCross);
  Start(Doc({"x" + Gb("甲乙"), H + H + X + H, ""}));
  Goto(3, 1);
  Scan(kF3);
  Scan(kF3);
  Scan(kF3);
  Scan(kF3);
  EXPECT_EQ(Line(3), "x" + Gb("甲") + X);
}

TEST_F(ReferenceCommand, F3OnLineOneDoesNothing) {
  Start(Doc({"abc"}));
  Scan(kF3);
  EXPECT_EQ(Line(1), "abc");
  EXPECT_FALSE(E().modified);
}

TEST_F(ReferenceCommand, ShorterReferenceLineChangesNothing) {
  Start(Doc({"ab", "12"}));
  Goto(2, 5);
  Scan(kF3);
  Scan(kShiftF3);
  EXPECT_EQ(Line(2), "12");
  EXPECT_EQ(Cursor(), std::make_pair(2, 5));
}

// The distance is subtracted from the cursor's line: 1 - (-1) = 2, so the text comes from "xyz".
TEST_F(ReferenceCommand, NegativeDistanceCopiesFromBelow) {
  Start(Doc({"", "xyz"}));
  Distance("-1");
  EXPECT_EQ(E().copyDistance, -1);
  Goto(1, 1);
  Scan(kF3);
  Scan(kF3);
  EXPECT_EQ(Line(1), "xy");
}

// The rest of the cursor line is replaced, not pushed right. The first copy fills columns 3-4 with
// blanks and adds efgh; the second, from column 3, overwrites those blanks and efgh with cdefgh.
// The cursor stays where it was.
TEST_F(ReferenceCommand, ShiftF3CopiesTheRestFromTheCursorColumn) {
  Start(Doc({"abcdefgh", "12"}));
  Goto(2, 5);
  Scan(kShiftF3);
  EXPECT_EQ(Line(2), "12  efgh");
  EXPECT_EQ(RowText(2), "12  efgh");
  EXPECT_EQ(Cursor(), std::make_pair(2, 5));
  EXPECT_TRUE(E().modified);
  Goto(2, 3);
  Scan(kShiftF3);
  EXPECT_EQ(Line(2), "12cdefgh");
}

// Past line 1000: F3 and Shift+F3 copy from the line above, and the centring
// of Ctrl+X works on line 2000 as on line 1.
TEST_F(ReferenceCommand, CopyAndCentrePastLine1000) {
  // Two F3 presses leave the cursor in column 3, so Shift+F3 adds "ne 1999" behind "li".
  Start(NumberedLines(1, 1999) + Doc({"", "ab"}));
  moxi::GotoPosition(2000, 1);
  moxi::test::RunUntilIdle();
  Scan(kF3);
  Scan(kF3);
  EXPECT_EQ(Line(2000), "li");
  Scan(kShiftF3);
  EXPECT_EQ(Line(2000), "line 1999");
  moxi::GotoPosition(2001, 1);
  moxi::test::RunUntilIdle();
  Press("\x18");  // Ctrl+X
  EXPECT_EQ(Line(2001), std::string(37, ' ') + "ab");
}

// The free memory is the machine's: a blank for the sign, digits, a blank.
TEST_F(ReferenceCommand, ShiftF4ShowsTheFreeMemoryAndTheDistance) {
  Start(Doc({"abc", "de"}));
  moxi::test::QueueScan(kShiftF4);
  // No answer is queued, so the run ends while the prompt still waits, and the status row can be
  // read before it is repainted.
  ASSERT_EQ(moxi::test::RunUntilIdle(), Outcome::InputEnded);
  const std::string status = RowBytes(moxi::StatusRow());
  const std::string room = Gb("剩余内存=");
  EXPECT_EQ(status.substr(0, 4), "****");
  EXPECT_EQ(status.substr(4, room.size()), room);
  // The number fills the space between its label and offset 40, where the question starts. The
  // digit search begins at 1, past the sign's blank, so a result above 1 means at least one digit.
  const std::string number = status.substr(4 + room.size(), 40 - 4 - room.size());
  EXPECT_EQ(number[0], ' ');
  const size_t digits = number.find_first_not_of("0123456789", 1);
  EXPECT_GT(digits, 1u) << number;
  EXPECT_GT(std::stol(number.substr(1, digits - 1)), 0) << number;
  EXPECT_EQ(number[digits], ' ');
  const std::string ask = Gb("F3 键需从倒退的第几行复制") + " 1 ? ";
  EXPECT_EQ(status.substr(40, ask.size()), ask);
}

TEST_F(ReferenceCommand, ShiftF4Answers) {
  // One run: an answer that is not taken keeps the distance set before.
  const struct {
    const char* answer;
    int distance;
  } cases[] = {{"12", 1},   {"-3", -3}, {"12", -3}, {"0", -3},
               {"", -3},    {"abc", -3}, {"2.6", 3}};
  // Started once, outside the loop, so the order of the cases matters: the first "12" leaves the
  // initial 1, the second leaves the -3 set in between.
  Start(Doc({"abc"}));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    Distance(c.answer);
    EXPECT_EQ(E().copyDistance, c.distance);
    EXPECT_EQ(Status().substr(0, 4), "doc.");
  }
}

TEST_F(ReferenceCommand, ANegativeDistanceIsShownWithItsSign) {
  Start(Doc({"abc"}));
  Distance("-3");
  moxi::test::QueueScan(kShiftF4);
  ASSERT_EQ(moxi::test::RunUntilIdle(), Outcome::InputEnded);
  // The sign takes the place of the blank in front of a positive distance, so the question keeps
  // its width.
  const std::string ask = Gb("F3 键需从倒退的第几行复制") + "-3 ? ";
  EXPECT_EQ(RowBytes(moxi::StatusRow()).substr(40, ask.size()), ask);
}

}  // namespace
}  // namespace core_test
