// Ctrl+S on the scripted console: the sum of the numbers at the cursor
// column of the line block, written at the cursor.
#include <gtest/gtest.h>

#include <string>

#include "common/linetypes.h"
#include "moxi/core/editing.h"
#include "moxi/core/screen.h"
#include "tests/moxi/core/editor_fixture.h"

namespace core_test {
namespace {

constexpr char kCtrlS[] = "\x13";

// The ruling takes two bytes, so in the table case column 3 is the first byte of the cell behind
// it.
const std::string V = common::RoleChar(common::LoadLineType(3), common::kVertical);

class ColumnSum : public EditorTest {
 protected:
  // Lines 1-3 the block, line 4 the cursor line; the cursor at column col.
  void StartSum(const std::string& l1, const std::string& l2, const std::string& l3,
                const std::string& cursorLine, int col) {
    Start(Doc({l1, l2, l3, cursorLine}), Settings());
    E().blockFirst = 1;
    E().blockCount = 3;
    Goto(4, col);
  }
};

struct SumCase {
  const char* what;
  std::string l1, l2, l3, cursorLine;
  int col;
  std::string after;
};

TEST_F(ColumnSum, WritesTheSumAtTheCursor) {
  const std::string bar = V + "end";
  // With a ruling to the right, the sum fills the bytes from the cursor up to it: columns 4-11 are
  // eight bytes, so 35.5 gets four blanks in front, 12346.25 fits exactly, and the nine characters
  // of 123457.25 turn into eight asterisks. Each number is read from the cursor column past
  // leading blanks up to the first character that does not belong to it: 10, 1 and 1 give 12.
  const SumCase cases[] = {
      {"right-aligned before the ruling", "ab 10", "ab 20 z", "ab 5.5", "ab " + std::string(8, ' ') + bar,
       4, "ab     35.5" + bar},
      {"exactly fits", "ab 12345.25", "ab 1", "ab x", "ab " + std::string(8, ' ') + bar, 4,
       "ab 12346.25" + bar},
      {"one byte too many", "ab 123456.25", "ab 1", "ab", "ab " + std::string(8, ' ') + bar, 4,
       "ab ********" + bar},
      {"no ruling: inserted with a blank", "ab 10", "ab 20", "ab 5.5", "ab x", 4, "ab 35.5 x"},
      {"cursor line shorter than the column", "abcd 10", "abcd 20", "abcd 5.5", "ab", 6,
       "ab   35.5"},
      {"on a ruling nothing is written", "ab 10", "ab 20", "ab 5.5", "ab " + bar, 4, "ab " + bar},
      {"a number ends at a blank", "ab 10 20", "ab  1", "ab 1x", "ab x", 4, "ab 12 x"},
      {"negative sum", "ab -10", "ab 4", "ab", "ab x", 4, "ab -6 x"},
      {"nothing to add", "ab", "ab", "ab", "ab x", 4, "ab 0 x"},
      {"cells of a table", V + "  10" + V, V + "   2" + V, V + "    " + V, V + "    " + V, 3,
       V + "  12" + V},
  };
  for (const SumCase& c : cases) {
    SCOPED_TRACE(c.what);
    StartSum(c.l1, c.l2, c.l3, c.cursorLine, c.col);
    ASSERT_EQ(Press(kCtrlS), Outcome::Idle);
    EXPECT_EQ(Line(4), c.after);
    // The screen row has to show the new text as well as the document; its trailing blanks are cut
    // before comparing.
    EXPECT_EQ(common::Utf8(common::TrimRight(RowBytes(4).substr(0, 78))), common::Utf8(c.after));
    EXPECT_EQ(Line(1), c.l1);
    EXPECT_EQ(Cursor(), std::make_pair(4, c.col));
    // Holds for the ruling case too, where the line itself stays as it was.
    EXPECT_TRUE(E().modified);
  }
}

// A block of 400 lines from line 1100 is summed whole; the sum goes to
// line 1600.
TEST_F(ColumnSum, BlockPastLine1000) {
  std::string doc = NumberedLines(1, 1099);
  for (int i = 1; i <= 400; ++i) doc += "ab " + std::to_string(i) + "\r\n";
  doc += NumberedLines(1500, 1600);
  Start(doc, Settings());
  E().blockFirst = 1100;
  E().blockCount = 400;
  moxi::GotoPosition(1600, 1);
  moxi::test::RunUntilIdle();
  Goto(moxi::CursorRow(), 4);
  ASSERT_EQ(Press(kCtrlS), Outcome::Idle);
  EXPECT_EQ(Line(1600), "lin80200 e 1600");  // 1 + 2 + ... + 400
  EXPECT_EQ(Line(1499), "ab 400");
}

TEST_F(ColumnSum, WithoutABlockOnlyTheModifiedFlag) {
  Start(Doc({"ab 10", "ab x"}));
  Goto(2, 4);
  ASSERT_EQ(Press(kCtrlS), Outcome::Idle);
  EXPECT_EQ(Line(2), "ab x");
  EXPECT_TRUE(E().modified);
}

TEST_F(ColumnSum, SumBeyondTheNumberRangeReachesTheErrorRecovery) {
  // 1E38 + 1E38 is 2E38, above the largest number of about 1.7E38.
  StartSum("ab 1E38", "ab 1E38", "ab", "ab x", 4);
  ASSERT_EQ(Press(kCtrlS), Outcome::Idle);
  EXPECT_EQ(Line(4), "ab x");
  EXPECT_EQ(Cursor(), std::make_pair(1, 1));
  // A typed key still lands in the text, at the cursor's new place, so the editor goes on working
  // after the error.
  ASSERT_EQ(Press("z"), Outcome::Idle);
  EXPECT_EQ(Line(1), "zab 1E38");
}

}  // namespace
}  // namespace core_test
