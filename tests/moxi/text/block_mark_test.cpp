// F8, F4, Ctrl+B and Ctrl+E: marking the block, its highlight and markers,
// and the jumps to its corners.
#include <gtest/gtest.h>

#include "tests/moxi/text/block_fixture.h"

namespace core_test {
namespace {

class BlockMark : public BlockTest {};

std::string Letters(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += static_cast<char>('a' + i % 26);
  return s;
}

TEST_F(BlockMark, TwoPressesMarkHighlightAndTheNextKeyRestoresColours) {
  struct Case {
    const char* what;
    std::string line6;
    int lastCol;
  } cases[] = {
      {"letters", Letters(30), 21},
      // A Chinese character starting at column 21: the block covers it whole.
      {"Chinese at 21", Letters(20) + Gb("中文") + "xyz", 22},
  };
  for (const Case& c : cases) {
    Start(Doc({Letters(30), Letters(30), Letters(30), Letters(30), Letters(30), c.line6,
               Letters(30), Letters(30)}));
    Mark(3, 5, 6, 21);
    ExpectBlock(3, 4, 5, c.lastCol, c.what);
    const std::string cols = "5-" + std::to_string(c.lastCol) + " ";
    for (int r = 3; r <= 6; ++r) EXPECT_EQ(HighlightedColumns(r), cols) << c.what << " row " << r;
    EXPECT_EQ(HighlightedColumns(2), "") << c.what;
    EXPECT_EQ(HighlightedColumns(7), "") << c.what;
    EXPECT_EQ(MarkedRows(), "3 4 5 6 ") << c.what;
    EXPECT_EQ(Cursor(), std::make_pair(6, 21)) << c.what;
    // The text under the highlight is unchanged.
    EXPECT_EQ(Text(6), common::Utf8(c.line6)) << c.what;

    Press(kCtrlR);
    for (int r = 3; r <= 6; ++r) EXPECT_EQ(HighlightedColumns(r), "") << c.what << " row " << r;
    EXPECT_EQ(common::ScreenAttr(4, 10), NormalAttr()) << c.what;
    EXPECT_EQ(MarkedRows(), "3 4 5 6 ") << c.what;
    EXPECT_EQ(Text(6), common::Utf8(c.line6)) << c.what;
  }
}

TEST_F(BlockMark, ThirdPressClearsTheBlockAndItsMarkers) {
  Start(Doc({"one", "two", "three", "four"}));
  Mark(1, 2, 3, 4);
  EXPECT_EQ(MarkedRows(), "1 2 3 ");
  Goto(4, 1);
  Scan(kF8);
  ExpectBlock(0, 0, 0, 0);
  EXPECT_EQ(MarkedRows(), "");
  EXPECT_EQ(HighlightedColumns(1), "");
}

TEST_F(BlockMark, SecondPressOnTheSameCellClearsIt) {
  Start(Doc({"one", "two"}));
  Goto(2, 2);
  Scan(kF8);
  ExpectBlock(2, 1, 2, 2);
  EXPECT_EQ(MarkedRows(), "2 ");
  EXPECT_EQ(HighlightedColumns(2), "2-2 ");
  Scan(kF8);
  ExpectBlock(0, 0, 0, 0);
  EXPECT_EQ(MarkedRows(), "");
}

TEST_F(BlockMark, SecondCornerAboveAndLeftOfTheFirst) {
  Start(Doc({Letters(20), Letters(20), Letters(20), Letters(20)}));
  Mark(4, 9, 2, 3);
  ExpectBlock(2, 3, 3, 9);
  EXPECT_EQ(HighlightedColumns(2), "3-9 ");
  EXPECT_EQ(MarkedRows(), "2 3 4 ");
}

TEST_F(BlockMark, F4ShowsTheBlockUntilTheNextKey) {
  Start(Doc({Letters(20), Letters(20), Letters(20)}));
  Mark(1, 2, 2, 4);
  Press(kCtrlR);
  EXPECT_EQ(HighlightedColumns(1), "");
  Goto(3, 7);
  Scan(kF4);
  EXPECT_EQ(HighlightedColumns(1), "2-4 ");
  EXPECT_EQ(HighlightedColumns(2), "2-4 ");
  EXPECT_EQ(Cursor(), std::make_pair(3, 7));
  Press(kCtrlR);
  EXPECT_EQ(HighlightedColumns(1), "");
  EXPECT_EQ(HighlightedColumns(2), "");
  // The view to the right, past the block's columns: F4 shows nothing.
  E().horizOffset = 20;
  moxi::RedrawScreen();
  Scan(kF4);
  EXPECT_FALSE(E().blockHighlight);
}

TEST_F(BlockMark, HighlightKeepsCharactersCutByTheWindowEdgeWhole) {
  // View 20 columns right, block columns 21-23: line 1 has a character at
  // 20-21 that the window edge cuts, line 2 one at 23-24 that the block's
  // right edge cuts.
  const std::string cut = Letters(19) + Gb("中") + Letters(20);
  const std::string whole = Letters(22) + Gb("文") + Letters(20);
  Start(Doc({cut, whole}));
  E().horizOffset = 20;
  moxi::RedrawScreen();
  E().blockFirst = 1;
  E().blockCount = 2;
  E().blockFirstCol = 21;
  E().blockLastCol = 23;
  Scan(kF4);
  EXPECT_EQ(HighlightedColumns(1), "2-3 ");  // column 1 shows the cut half as a blank
  EXPECT_EQ(HighlightedColumns(2), "1-4 ");  // 文 at 23-24 is taken whole
  EXPECT_EQ(Text(2), common::Utf8(whole.substr(20)));
}

TEST_F(BlockMark, ACharacterAtTheRightWindowEdgeStaysOutOfColumn79) {
  // 中 at 78-79: the window shows its first half in column 78 only.
  Start(Doc({Letters(77) + Gb("中") + "x", "ab"}));
  E().blockFirst = 1;
  E().blockCount = 1;
  E().blockFirstCol = 70;
  E().blockLastCol = 90;
  Scan(kF4);
  EXPECT_EQ(HighlightedColumns(1), "70-78 ");
  Scan(kDown);  // the next key repaints in normal colours
  EXPECT_EQ(common::ScreenByte(1, 79), ' ');
}

TEST_F(BlockMark, JumpsToTheCorners) {
  const std::string chinese = "ab" + Gb("中文字");  // 中 3-4, 文 5-6, 字 7-8
  Start(Doc({"x", Letters(20), "y", chinese, "z"}));
  Mark(2, 3, 4, 5);  // the second corner on 文: last column 6
  ExpectBlock(2, 3, 3, 6);
  Goto(5, 1);
  Press(kCtrlE);
  // Column 6 is the second half of 文: the cursor goes to its first half.
  EXPECT_EQ(Cursor(), std::make_pair(4, 5));
  Press(kCtrlB);
  EXPECT_EQ(Cursor(), std::make_pair(2, 3));
}

TEST_F(BlockMark, JumpsDoNothingWithoutABlock) {
  Start(Doc({"abc", "def"}));
  Goto(2, 3);
  Press(kCtrlB);
  Press(kCtrlE);
  EXPECT_EQ(Cursor(), std::make_pair(2, 3));
}

TEST_F(BlockMark, JumpOutOfViewMovesTheView) {
  Start(NumberedLines(1, 60));
  Mark(2, 1, 3, 4);
  moxi::test::PressScan(kCtrlPgDn);
  ASSERT_GT(E().topOffset, 0);
  Press(kCtrlB);
  EXPECT_EQ(moxi::CursorLine(), 2);
  EXPECT_EQ(moxi::CursorPos(), 1);
  EXPECT_EQ(Text(moxi::CursorRow()), "line 2");
}

}  // namespace
}  // namespace core_test
