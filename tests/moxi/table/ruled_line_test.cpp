// Ctrl+N: a new line above the cursor line that carries on the vertical
// rulings of the line above it.
#include <gtest/gtest.h>

#include "common/scripted.h"
#include "tests/moxi/core/editor_fixture.h"
#include "tests/moxi/table/table_keys.h"

namespace table_test {
namespace {

using common::Gb;
using core_test::Cursor;
using core_test::Doc;
using core_test::RowText;
using moxi::E;
using moxi::Line;

constexpr int kCtrlRight = 116;

class RuledLine : public core_test::EditorTest {};

TEST_F(RuledLine, VerticalsUnderEveryDownwardStroke) {
  struct Case {
    const char* what;
    std::string above;  // UTF-8
    std::string made;   // UTF-8
  } cases[] = {
      {"type 3 top rule", "┌──┬──┐", "│    │    │"},
      {"cell row", "│ab  │cd  │", "│    │    │"},
      {"middle rule", "├──┼──┤", "│    │    │"},
      {"bottom rule", "└──┴──┘", ""},
      {"text between rulings", "中│x┐", "  │ │"},
      {"a ruling at the very end", "ab┐", "  │"},
      {"rulings of line type 1", "┎─┰─┒", ""},
      {"plain text", "hello", ""},
  };
  for (const Case& c : cases) {
    Start(Doc({Gb(c.above), "below"}));
    // Column 4, so that the cursor check below proves a move to column 1.
    Goto(2, 4);
    Play(kCtrlN);
    EXPECT_EQ(common::Utf8(Line(2)), c.made) << c.what;
    EXPECT_EQ(Line(3), "below") << c.what;
    EXPECT_EQ(E().lineCount, 3) << c.what;
    // The window rows are checked as well as the lines, since the rows below must be redrawn.
    EXPECT_EQ(RowText(1), c.above) << c.what;
    EXPECT_EQ(RowText(2), c.made) << c.what;
    EXPECT_EQ(RowText(3), "below") << c.what;
    EXPECT_EQ(Cursor(), std::make_pair(2, 1)) << c.what;
    EXPECT_TRUE(E().modified) << c.what;
  }
}

TEST_F(RuledLine, TopRuleGivesVerticalsAtOneSevenThirteen) {
  Start(Doc({Gb("┌──┬──┐"), "x"}));
  Play(kCtrlN);  // on line 1: an empty line
  EXPECT_EQ(Line(1), "");
  EXPECT_EQ(common::Utf8(Line(2)), "┌──┬──┐");
  Goto(3, 1);
  Play(kCtrlN);
  const std::string& made = Line(3);
  std::vector<int> at;
  // p is a 1-based byte column; the bound leaves room for both bytes of a ruling.
  for (int p = 1; p + 1 <= static_cast<int>(made.size()); ++p)
    if (made.compare(p - 1, 2, Gb("│")) == 0) at.push_back(p);
  // Two bytes of ruling and four blanks make a step of 6.
  EXPECT_EQ(at, (std::vector<int>{1, 7, 13}));
  EXPECT_EQ(Line(4), "x");
}

TEST_F(RuledLine, ScrolledViewGoesBackToColumnOne) {
  Start(Doc({Gb("┌──┐"), "x"}));
  Goto(2, 1);
  Play(K(kCtrlRight));
  // Without a scrolled view first, the zero offset below would prove nothing.
  ASSERT_GT(E().horizOffset, 0);
  Play(kCtrlN);
  EXPECT_EQ(E().horizOffset, 0);
  EXPECT_EQ(Cursor(), std::make_pair(2, 1));
  EXPECT_EQ(RowText(2), "│    │");
  EXPECT_EQ(RowText(3), "x");
}

// The line block keeps its text; a document of 1000 lines gets its 1001st.
TEST_F(RuledLine, BlockAndLongDocument) {
  Start(Doc({"a", "b", "c"}));
  E().blockFirst = 2;
  E().blockCount = 2;
  // The cursor is on the block's first line, so the new line lands before the block and blockFirst
  // goes from 2 to 3.
  Goto(2, 1);
  Play(kCtrlN);
  EXPECT_EQ(E().blockFirst, 3);
  EXPECT_EQ(Line(3), "b");

  Start(core_test::NumberedLines(1, 1000));
  // Counted after Start, so that only a bell from Ctrl+N would show.
  const int bells = common::scripted::BellCount();
  Goto(2, 1);
  Play(kCtrlN);
  EXPECT_EQ(E().lineCount, 1001);
  EXPECT_EQ(Line(3), "line 2");
  EXPECT_EQ(Line(1001), "line 1000");
  EXPECT_EQ(common::scripted::BellCount(), bells);
}

}  // namespace
}  // namespace table_test
