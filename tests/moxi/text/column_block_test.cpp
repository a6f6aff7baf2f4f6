// Ctrl+Z, Ctrl+K and Ctrl+O: the column block inserted, moved and laid
// over at the cursor, keeping double-byte characters whole.
#include <gtest/gtest.h>

#include "common/scripted.h"
#include "moxi/text/column_block_rows.h"
#include "tests/moxi/text/block_fixture.h"

namespace core_test {
namespace {

// Drives the three column commands through the console fixture: a test starts a document, marks or
// sets a block, moves the cursor, presses the key, then compares the stored lines, the shown rows
// and the block fields. StartAbcd must come before Goto and the command, since Mark itself works
// with cursor positions. The last test leaves the console out and calls the row functions
// directly.
class ColumnBlock : public BlockTest {
 protected:
  // Lines 3-5 hold abcd at columns 5-8; lines 10-12 hold other text.
  void StartAbcd(const std::string& targetText = "old") {
    // Thirteen lines, so the target rows 10-12 exist and a command there changes text without
    // adding lines. "3...abcd..." puts the line number in column 1, dots in 2-4 and abcd in 5-8,
    // which lets an expected string show where a piece landed.
    Start(Doc({"1", "2", "3...abcd...", "4...abcd...", "5...abcd...", "6", "7", "8", "9",
               targetText, targetText, targetText, "13"}));
    Mark(3, 5, 5, 8);
    Press(kCtrlR);  // the highlight off
  }
};

// Ctrl+Z leaves the block on its source, Ctrl+K takes the block fields and markers along to rows
// 10-12, and Ctrl+O replaces four columns instead of pushing them right: "xxxxxxxx" becomes
// "abcdxxxx", still eight columns wide.
TEST_F(ColumnBlock, CopyMoveAndOverlayAtTheCursor) {
  struct Case {
    const char* what;
    const char* key;
    std::string target;
    std::string sources;  // lines 3-5 afterwards
    std::string targets;  // lines 10-12 afterwards
    int first, firstCol, lastCol;
    std::string markers;
  } cases[] = {
      {"Ctrl+Z", kCtrlZ, "old", "3...abcd...|4...abcd...|5...abcd...|", "abcdold|abcdold|abcdold|",
       3, 5, 8, "3 4 5 "},
      {"Ctrl+K", kCtrlK, "old", "3......|4......|5......|", "abcdold|abcdold|abcdold|", 10, 1,
       4, "10 11 12 "},
      {"Ctrl+O", kCtrlO, "xxxxxxxx", "3...abcd...|4...abcd...|5...abcd...|",
       "abcdxxxx|abcdxxxx|abcdxxxx|", 3, 5, 8, "3 4 5 "},
  };
  for (const Case& c : cases) {
    StartAbcd(c.target);
    Goto(10, 1);
    Press(c.key);
    EXPECT_EQ(Lines(3, 5), c.sources) << c.what;
    EXPECT_EQ(Lines(10, 12), c.targets) << c.what;
    // The shown rows are held to the same strings as the stored lines, so a command that changes
    // the text without repainting fails here.
    EXPECT_EQ(Shown(3, 5), c.sources) << c.what;
    EXPECT_EQ(Shown(10, 12), c.targets) << c.what;
    ExpectBlock(c.first, 3, c.firstCol, c.lastCol, c.what);
    EXPECT_EQ(MarkedRows(), c.markers) << c.what;
    EXPECT_EQ(Cursor(), std::make_pair(10, 1)) << c.what;
    EXPECT_TRUE(E().modified) << c.what;
    // Also holds for Ctrl+K, after which the block lies on row 10: the markers move with it, but
    // no highlight is drawn.
    EXPECT_EQ(HighlightedColumns(10), "") << c.what;
  }
}

TEST_F(ColumnBlock, RefusedTargetsChangeNothing) {
  struct Case {
    const char* what;
    const char* key;
    int row, col;
  } cases[] = {
      {"Ctrl+Z inside the columns on a later line", kCtrlZ, 4, 6},
      {"Ctrl+K inside the columns on a later line", kCtrlK, 5, 5},
      {"Ctrl+O inside the columns on a later line", kCtrlO, 4, 8},
      {"Ctrl+Z left of the block on a later line", kCtrlZ, 4, 1},
      {"Ctrl+K left of the block on a line above it", kCtrlK, 2, 1},
      {"Ctrl+K right of the block on a later line", kCtrlK, 4, 10},
      {"Ctrl+K on its own first cell", kCtrlK, 3, 5},
      {"Ctrl+K on its first line inside the columns", kCtrlK, 3, 7},
  };
  for (const Case& c : cases) {
    StartAbcd();
    Goto(c.row, c.col);
    Press(c.key);
    EXPECT_EQ(Lines(1, 6), "1|2|3...abcd...|4...abcd...|5...abcd...|6|") << c.what;
    ExpectBlock(3, 3, 5, 8, c.what);
    EXPECT_TRUE(E().modified) << c.what;  // set before the checks
  }
}

TEST_F(ColumnBlock, AllowedTargetsNextToTheBlock) {
  struct Case {
    const char* what;
    const char* key;
    int row, col;
    std::string lines;  // 2-6
    int first, firstCol, lastCol;
  } cases[] = {
      {"Ctrl+Z on its own first cell", kCtrlZ, 3, 5,
       "2|3...abcdabcd...|4...abcdabcd...|5...abcdabcd...|6|", 3, 9, 12},
      {"Ctrl+Z on its first line left of it", kCtrlZ, 3, 2,
       "2|3abcd...abcd...|4abcd...abcd...|5abcd...abcd...|6|", 3, 9, 12},
      {"Ctrl+K on its first line right of it", kCtrlK, 3, 11,
       "2|3.....abcd.|4.....abcd.|5.....abcd.|6|", 3, 7, 10},
      {"Ctrl+K on its first line left of it", kCtrlK, 3, 2,
       "2|3abcd......|4abcd......|5abcd......|6|", 3, 2, 5},
      {"Ctrl+Z right of the block on a later line", kCtrlZ, 4, 10,
       "2|3...abcd...|4...abcd.abcd..|5...abcd.abcd..|6        abcd|", 3, 5, 8},
      {"Ctrl+O on rows that overlap it from above", kCtrlO, 2, 3,
       "2 abcd|3.abcdcd...|4.abcdcd...|5...abcd...|6|", 3, 5, 8},
  };
  // In the Ctrl+O case source and target overlap: rows 2-4 take columns 3-6 from rows 3-5. Row 3
  // is both a source and a target, yet row 2 must receive its old abcd. The block stays at 5-8,
  // where row 3 now reads cdcd.
  for (const Case& c : cases) {
    Start(Doc({"1", "2", "3...abcd...", "4...abcd...", "5...abcd...", "6"}));
    Mark(3, 5, 5, 8);
    Goto(c.row, c.col);
    Press(c.key);
    EXPECT_EQ(Lines(2, 6), c.lines) << c.what;
    EXPECT_EQ(Shown(2, 6), c.lines) << c.what;
    ExpectBlock(c.first, 3, c.firstCol, c.lastCol, c.what);
  }
}

// The piece is " cd ", four columns like the block, so "xyz" with the piece at column 2 becomes "x
// cd yz" and the moved block spans 2-5.
TEST_F(ColumnBlock, CharactersCutByTheBlockEdgesBecomeBlanks) {
  // Columns 4-7: 中 at 3-4 loses its first half to the left edge, 文 at 7-8
  // its second half to the right edge.
  const std::string source = "ab" + Gb("中") + "cd" + Gb("文") + "ef";
  Start(Doc({source, "", "", "xyz"}));
  // The fields are set directly because Mark would take a corner on the first half of 文 out to
  // column 8, and the right edge would then cut nothing.
  E().blockFirst = 1;
  E().blockCount = 1;
  E().blockFirstCol = 4;
  E().blockLastCol = 7;
  Goto(4, 2);
  Press(kCtrlK);
  EXPECT_EQ(Line(4), "x cd yz");
  // Each cut character leaves one blank in place of its outer half.
  EXPECT_EQ(Line(1), "ab  ef");
  // The shown text is checked as well: a leftover half of 中 or 文 would pair with the byte next to
  // it and garble the row.
  EXPECT_EQ(Text(1), "ab  ef");
  ExpectBlock(4, 1, 2, 5);
}

TEST_F(ColumnBlock, TargetOnTheSecondHalfOfACharacterLosesNothing) {
  // Target column 3: on line 4 between b and c, on line 5 the second half of
  // 中 (2-3). The piece goes to that character's start on line 5.
  const std::string row5 = "a" + Gb("中文字符");
  struct Case {
    const char* what;
    const char* key;
    std::string after;  // lines 1-2, 4-5
  } cases[] = {
      {"Ctrl+Z", kCtrlZ, "XY|XY|abXYc|aXY" + Gb("中文字符") + "|"},
      {"Ctrl+K", kCtrlK, "||abXYc|aXY" + Gb("中文字符") + "|"},
      {"Ctrl+O", kCtrlO, "XY|XY|abXY|aXY" + Gb("文字符") + "|"},
  };
  for (const Case& c : cases) {
    Start(Doc({"XY", "XY", "", "abc", row5}));
    Mark(1, 1, 2, 2);
    Press(kCtrlR);
    Goto(4, 3);
    Press(c.key);
    EXPECT_EQ(Lines(1, 2) + Lines(4, 5), c.after) << c.what;
    EXPECT_EQ(Text(5), common::Utf8(Line(5))) << c.what;
    Scan(kF2);
    // The saved bytes must match the lines in memory, including the two source lines that Ctrl+K
    // has emptied, which remain as empty lines.
    EXPECT_EQ(File(), Doc({Line(1), Line(2), "", Line(4), Line(5)})) << c.what;
  }
}

TEST_F(ColumnBlock, OverlayFromTheSecondHalfEndingOnAFirstHalf) {
  // Columns 3-6 on "x中a文y" (中 2-3, 文 5-6): the piece starts at 中 and
  // covers 中, a and the first half of 文, whose second half becomes a blank.
  Start(Doc({"XYZW", "XYZW", "", "x", "x" + Gb("中") + "a" + Gb("文") + "y"}));
  Mark(1, 1, 2, 4);
  Press(kCtrlR);
  Goto(4, 3);
  Press(kCtrlO);
  EXPECT_EQ(Line(4), "x XYZW");
  EXPECT_EQ(Line(5), "xXYZW y");
}

TEST_F(ColumnBlock, TargetBelowTheLastLineGrowsTheDocument) {
  Start(Doc({"ab", "cd", "ef", "gh"}));
  E().blockFirst = 1;
  E().blockCount = 3;
  E().blockFirstCol = 1;
  E().blockLastCol = 2;
  Goto(4, 3);
  Press(kCtrlZ);
  EXPECT_EQ(E().lineCount, 6);
  EXPECT_EQ(Lines(4, 6), "ghab|  cd|  ef|");
  EXPECT_EQ(Shown(4, 6), "ghab|  cd|  ef|");
}

TEST_F(ColumnBlock, ShortSourceLaysBlanksThatAreTrimmed) {
  Start(Doc({"ab", "abcdefgh"}));
  E().blockFirst = 1;
  E().blockCount = 1;
  E().blockFirstCol = 4;
  E().blockLastCol = 6;
  Goto(2, 6);
  Press(kCtrlO);
  EXPECT_EQ(Line(2), "abcde");
  Goto(2, 3);
  Press(kCtrlO);
  EXPECT_EQ(Line(2), "ab");
}

// Target rows past line 1000 are added like any others, and lines grow
// past 1500 bytes.
TEST_F(ColumnBlock, TargetsPastLine1000AndLongLines) {
  Start(NumberedLines(1, 999));
  E().blockFirst = 1;
  E().blockCount = 3;
  E().blockFirstCol = 1;
  E().blockLastCol = 4;
  moxi::test::PressScan(kCtrlPgDn);
  ASSERT_EQ(moxi::CursorLine(), 999);
  ASSERT_EQ(moxi::CursorPos(), 1);
  // The bell count is read once and compared after both halves, so a bell from either insertion
  // fails the test, whatever rang earlier.
  const int bells = common::scripted::BellCount();
  Press(kCtrlZ);  // rows 999-1001
  EXPECT_EQ(E().lineCount, 1001);
  EXPECT_EQ(Lines(998, 1001), "line 998|lineline 999|line|line|");
  EXPECT_EQ(common::scripted::BellCount(), bells);

  const std::string longLine(1498, 'x');
  Start(Doc({"abcd", longLine, "ef"}));
  E().blockFirst = 1;
  E().blockCount = 1;
  E().blockFirstCol = 1;
  E().blockLastCol = 4;
  Goto(2, 1);
  Press(kCtrlZ);  // 1502 bytes
  EXPECT_EQ(Line(2), "abcd" + longLine);
  EXPECT_EQ(common::scripted::BellCount(), bells);
}

// F and G are the first and last column, both included, and the piece is G - F + 1 bytes in each
// case: missing text and cut halves are made up with blanks. RemovePiece gets the piece cut from
// the same source with the same columns, and puts a blank where the outer half of a cut character
// stood. With both edges cut, "a", two characters and "b" leave "a  b".
TEST(ColumnBlockRows, PiecesAndPlacements) {
  using moxi::text::CutPiece;
  const std::string zhong = Gb("中");  // two bytes
  struct Case {
    std::string source;
    int F, G;
    std::string piece;
    std::string removed;
  } cases[] = {
      {"abcdefgh", 3, 5, "cde", "abfgh"},
      {"ab", 3, 5, "   ", "ab"},
      {"abcd", 3, 5, "cd ", "ab"},
      {"a" + zhong + "bc", 3, 4, " b", "a c"},       // first column on a second half
      {"ab" + zhong + "c", 2, 3, "b ", "a c"},       // last column on a first half
      {"a" + zhong + zhong + "b", 3, 4, "  ", "a  b"},  // both edges cut
      {"a" + zhong, 1, 3, "a" + zhong, ""},
  };
  for (const Case& c : cases) {
    moxi::text::Piece p = CutPiece(c.source, c.F, c.G);
    EXPECT_EQ(p.bytes, c.piece) << c.source;
    EXPECT_EQ(moxi::text::RemovePiece(c.source, p, c.F, c.G), c.removed) << c.source;
  }
  // Column 5 lies two past the end of "ab", so blanks fill columns 3 and 4. In the calls below,
  // column 3 on the second half of a character at 2-3 is taken back to column 2, for inserting and
  // overlaying alike. That is why overlaying X at 2 and at 3 gives the same "aX b", with a blank
  // for the half left over.
  EXPECT_EQ(moxi::text::InsertPiece("ab", "XY", 5), "ab  XY");
  EXPECT_EQ(moxi::text::InsertPiece("abc", "XY", 3), "abXYc");
  EXPECT_EQ(moxi::text::InsertPiece("a" + zhong, "XY", 3), "aXY" + zhong);
  EXPECT_EQ(moxi::text::OverlayPiece("abcdef", "XY", 2), "aXYdef");
  EXPECT_EQ(moxi::text::OverlayPiece("abc", "XYZ", 2), "aXYZ");
  EXPECT_EQ(moxi::text::OverlayPiece("a" + zhong + "b", "X", 2), "aX b");
  EXPECT_EQ(moxi::text::OverlayPiece("a" + zhong + "b", "X", 3), "aX b");
  EXPECT_EQ(moxi::text::OverlayPiece("a" + zhong + zhong, "XY", 3), "aXY" + zhong);
}

}  // namespace
}  // namespace core_test
