// F6 and Shift+F6: table columns wider and narrower, and the block form
// outside tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/linetypes.h"
#include "common/scripted.h"
#include "moxi/core/editing.h"
#include "moxi/table/column_width_lines.h"
#include "tests/moxi/text/block_fixture.h"

namespace core_test {
namespace {

using common::Gb;

// Rulings of line type 3, the one these tests start with.
std::string R(int role) { return common::RoleChar(common::LoadLineType(3), role); }
std::string H(int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += R(common::kHorizontal);
  return out;
}
const std::string V = R(common::kVertical);

// The three-line table: two columns of four bytes each.
std::vector<std::string> SmallTable(const std::string& left = "ab  ", int width = 2) {
  using namespace common;
  return {R(kTopLeft) + H(width) + R(kTopT) + H(2) + R(kTopRight),
          V + left + V + "cd  " + V,
          R(kBottomLeft) + H(width) + R(kBottomT) + H(2) + R(kBottomRight)};
}

std::string DocOf(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\r\n";
  return out;
}

class ColumnWidth : public BlockTest {
 protected:
  void StartWith(const std::vector<std::string>& lines) { Start(DocOf(lines), Settings(23, "3")); }
};

TEST_F(ColumnWidth, WidenTheTypeThreeTableAndNarrowItBack) {
  const std::vector<std::string> table = SmallTable();
  StartWith(table);
  Goto(2, 3);  // on the letter a
  Scan(kF6);
  const std::vector<std::string> wider = SmallTable("ab    ", 3);
  for (int n = 1; n <= 3; ++n) {
    EXPECT_EQ(Line(n), wider[n - 1]) << n;
    EXPECT_EQ(Text(n), common::Utf8(wider[n - 1])) << n;
    // The middle ruling moved from position 7 to 9.
    EXPECT_EQ(moxi::table::BorderFrom(Line(n), 3, false), 9) << n;
  }
  EXPECT_EQ(Cursor(), std::make_pair(2, 3));
  EXPECT_TRUE(E().modified);

  Scan(kShiftF6);
  for (int n = 1; n <= 3; ++n) {
    EXPECT_EQ(Line(n), table[n - 1]) << n;
    EXPECT_EQ(Text(n), common::Utf8(table[n - 1])) << n;
  }
  EXPECT_EQ(Cursor(), std::make_pair(2, 3));
}

TEST_F(ColumnWidth, TheRunEndsAtALineWithoutRulings) {
  const std::vector<std::string> table = SmallTable(), wider = SmallTable("ab    ", 3);
  StartWith({"text above the table", table[0], table[1], table[2], "text below the table",
             table[1]});
  Goto(3, 3);
  Scan(kF6);
  EXPECT_EQ(Line(1), "text above the table");
  for (int n = 2; n <= 4; ++n) EXPECT_EQ(Line(n), wider[n - 2]) << n;
  EXPECT_EQ(Line(5), "text below the table");
  EXPECT_EQ(Line(6), table[1]);  // a table row after the text is not reached
  EXPECT_EQ(Text(6), common::Utf8(table[1]));
}

TEST_F(ColumnWidth, CursorOnRowOneComesBackThroughAMove) {
  StartWith(SmallTable());
  Goto(1, 3);
  Scan(kF6);
  EXPECT_EQ(Line(2), SmallTable("ab    ", 3)[1]);
  EXPECT_EQ(Cursor(), std::make_pair(1, 3));
}

TEST_F(ColumnWidth, NarrowingTakesBlanksFirstThenText) {
  struct Case {
    std::string cell, after;
  } cases[] = {
      {"  12", "12"},         // two blanks go
      {"1 2 ", "12"},         // the first and the second blank
      {"1 2", "1"},           // one blank: the blank and the 2
      {"12  ", "12"},         // ends with two blanks: those go
      {"1234", "12"},         // no blank: the last two bytes
      {Gb("中文"), Gb("中")},  // no blank: the second character
      {"a" + Gb("中") + "b", "a "},  // a character before a single byte: one blank for the three
      {"a " + Gb("中"), "a "},       // one blank, a character before the border: a blank for it
      {"", ""},               // an empty cell: the ruling before the border
  };
  for (const Case& c : cases) {
    const std::string line = V + "xy" + V + c.cell + V + "zz" + V;
    StartWith({line});
    std::string expected = V + "xy" + V + c.after + V + "zz" + V;
    if (c.cell.empty()) expected = V + "xy" + V + "zz" + V;
    Goto(1, 7);  // the first byte of the cell (the border when it is empty)
    Scan(kShiftF6);
    EXPECT_EQ(Line(1), expected) << common::Utf8(c.cell);
    EXPECT_EQ(Text(1), common::Utf8(expected)) << common::Utf8(c.cell);
  }
}

TEST_F(ColumnWidth, ShiftF6DoesNothingAtTheLeftWindowEdgeOfAMovedView) {
  // Window column 2 with the view 20 columns right: position 22.
  const std::string table = std::string(19, 'x') + V + "ab    " + V;  // the cell at 22-27
  struct Case {
    const char* what;
    std::string line;
    bool block;
    std::string narrowedAtColumn3;
  } cases[] = {
      {"table form", table, false, std::string(19, 'x') + V + "ab  " + V},
      {"block form", std::string(20, 'y') + "    z", true, std::string(20, 'y') + "  z"},
  };
  for (const Case& c : cases) {
    StartWith({c.line});
    if (c.block) {
      Scan(kF8);
      Press(kCtrlR);
    }
    E().horizOffset = 20;
    moxi::RedrawScreen();
    Goto(1, 2);
    Scan(kShiftF6);
    EXPECT_EQ(Line(1), c.line) << c.what;
    EXPECT_TRUE(E().modified) << c.what;
    Goto(1, 3);
    Scan(kShiftF6);
    EXPECT_EQ(Line(1), c.narrowedAtColumn3) << c.what;
  }
}

TEST_F(ColumnWidth, NarrowingAtTheStartOfALine) {
  StartWith({V});
  EXPECT_EQ(moxi::table::NarrowAt("a" + V, 2), V);
  EXPECT_EQ(moxi::table::NarrowAt(V + "x", 1), V + "x");
}

TEST_F(ColumnWidth, WideningPutsBlanksBeforeOpenLeftRulingsOnly) {
  using namespace common;
  StartWith({V});
  EXPECT_EQ(moxi::table::WidenAt("ab" + R(kLeftT), 3), "ab  " + R(kLeftT));
  EXPECT_EQ(moxi::table::WidenAt("ab" + R(kCross), 3), "ab" + H(1) + R(kCross));
  EXPECT_EQ(moxi::table::WidenAt("ab" + R(kBottomLeft), 3), "ab  " + R(kBottomLeft));
  EXPECT_EQ(moxi::table::WidenAt("ab" + R(kRightT), 3), "ab" + H(1) + R(kRightT));
}

TEST_F(ColumnWidth, ACharacterCutByTheCursorColumnIsNoBorder) {
  // Line 1: column 3 is the second byte of 中 at 2-3; read from there the
  // bytes would pair wrongly and miss the ruling at 4-5.
  const std::string zhong = Gb("中");
  StartWith({"x" + zhong + V + "ab" + V, V + "ab" + V + "cd" + V});
  Goto(2, 3);
  Scan(kF6);
  EXPECT_EQ(Line(2), V + "ab  " + V + "cd" + V);
  EXPECT_EQ(Line(1), "x" + zhong + "  " + V + "ab" + V);
}

TEST_F(ColumnWidth, OtherRulingTypesArePlainText) {
  // A table in line type 1 while line type 3 is current: the block form
  // runs, and with no block nothing changes.
  const std::string other = common::RoleChar(common::LoadLineType(1), common::kVertical);
  ASSERT_NE(other, V);
  const std::string line = other + "ab" + other;
  StartWith({line});
  Goto(1, 3);
  Scan(kF6);
  EXPECT_EQ(Line(1), line);
  EXPECT_TRUE(E().modified);  // set at the start all the same
}

TEST_F(ColumnWidth, BlockFormShiftsTheBlockLinesAtTheCursorColumn) {
  StartWith({"abcdef", "ab", "abcdefgh", "abc" + Gb("中") + "x", "not in the block"});
  Mark(1, 1, 4, 1);
  Press(kCtrlR);
  Goto(5, 5);  // no ruling right of the cursor
  Scan(kF6);
  EXPECT_EQ(Lines(1, 5), "abcd  ef|ab|abcd  efgh|abc  " + Gb("中") + "x|not in the block|");
  EXPECT_EQ(Shown(1, 4), common::Utf8("abcd  ef|ab|abcd  efgh|abc  " + Gb("中") + "x|"));
  EXPECT_EQ(Cursor(), std::make_pair(5, 5));
  Scan(kShiftF6);
  EXPECT_EQ(Lines(1, 5), "abcdef|ab|abcdefgh|abc" + Gb("中") + "x|not in the block|");
  EXPECT_EQ(Shown(1, 4), common::Utf8("abcdef|ab|abcdefgh|abc" + Gb("中") + "x|"));
  // No two blanks at the column: the lines stay.
  Scan(kShiftF6);
  EXPECT_EQ(Lines(1, 4), "abcdef|ab|abcdefgh|abc" + Gb("中") + "x|");
  EXPECT_TRUE(E().modified);
}

TEST_F(ColumnWidth, BlockFormNarrowsTheBlanksBeforeTheColumnToo) {
  StartWith({"ab  cd", "x"});
  Goto(1, 1);
  Scan(kF8);
  Press(kCtrlR);
  Goto(2, 4);
  Scan(kShiftF6);
  EXPECT_EQ(Line(1), "abcd");
}

TEST_F(ColumnWidth, BlockFormNarrowingKeepsTheCursorOffASecondByte) {
  StartWith({"a  " + Gb("中") + "b", "x"});
  Mark(1, 1, 2, 1);
  Press(kCtrlR);
  Goto(1, 3);  // the second blank: the blanks before it go
  Scan(kShiftF6);
  EXPECT_EQ(Line(1), "a" + Gb("中") + "b");
  EXPECT_EQ(Cursor(), std::make_pair(1, 2));
}

TEST_F(ColumnWidth, BlockFormNeedsABlockInTheWindow) {
  std::string doc = NumberedLines(1, 40);
  Start(doc, Settings(23, "3"));
  Scan(kF6);  // no block
  EXPECT_EQ(Line(1), "line 1");
  Mark(1, 1, 2, 1);
  moxi::test::PressScan(kCtrlPgDn);
  Goto(moxi::CursorRow(), 3);
  Scan(kF6);
  EXPECT_EQ(Line(1), "line 1");
  EXPECT_EQ(Line(2), "line 2");
}

// A table on lines 1500-1502 widens as one at the top does.
TEST_F(ColumnWidth, TablePastLine1000) {
  std::vector<std::string> lines;
  for (int i = 1; i <= 1499; ++i) lines.push_back("line " + std::to_string(i));
  for (const std::string& l : SmallTable()) lines.push_back(l);
  StartWith(lines);
  moxi::GotoPosition(1501, 3);
  moxi::test::RunUntilIdle();
  Scan(kF6);
  const std::vector<std::string> wider = SmallTable("ab    ", 3);
  for (int n = 0; n < 3; ++n) EXPECT_EQ(Line(1500 + n), wider[n]) << n;
  EXPECT_EQ(Line(1499), "line 1499");
}

// Lines grow past 1500 bytes like any others.
TEST_F(ColumnWidth, LinesGrowPast1500Bytes) {
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    bool block;
  } cases[] = {
      {"another table line", {SmallTable()[0], V + "ab  " + V + std::string(1492, 'x')}, false},
      {"a block line", {"abcdef", std::string(1499, 'y')}, true},
  };
  for (const Case& c : cases) {
    StartWith(c.lines);
    if (c.block) Mark(1, 1, 2, 1);
    const int bells = common::scripted::BellCount();
    Goto(1, 3);
    Scan(kF6);
    EXPECT_EQ(Line(1).size(), c.lines[0].size() + 2) << c.what;
    EXPECT_EQ(Line(2).size(), c.lines[1].size() + 2) << c.what;
    EXPECT_EQ(Line(2).substr(Line(2).size() - 1400), c.lines[1].substr(c.lines[1].size() - 1400))
        << c.what;
    EXPECT_EQ(common::scripted::BellCount(), bells) << c.what;
  }
}

}  // namespace
}  // namespace core_test
