// F7, Shift+F5 and Ctrl+L: copying, deleting and moving the line block,
// and the block file moxi.blk.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "common/files.h"

#include "common/scripted.h"
#include "tests/harness/codecs.h"
#include "moxi/core/editing.h"
#include "tests/moxi/text/block_fixture.h"

namespace core_test {
namespace {

// Shares the marking and screen helpers of BlockTest; each case below starts its own document, so
// no marks carry over from one test to another.
class BlockLines : public BlockTest {};

TEST_F(BlockLines, CopyBelowTheCursorLine) {
  struct Case {
    const char* what;
    int cursorRow;
    std::string lines;  // 1-8 after F7
    int blockFirst;
  } cases[] = {
      {"on the last line of the block", 4,
       "a|b|c|d|b|c|d|e|", 2},
      {"inside the block: nothing", 3, "a|b|c|d|e|f|", 2},
      {"above the block: it moves down", 1, "a|b|c|d|b|c|d|e|", 5},
      {"below the block", 6, "a|b|c|d|e|f|b|c|", 2},
  };
  for (const Case& c : cases) {
    Start(Doc({"a", "b", "c", "d", "e", "f"}));
    Mark(2, 1, 4, 1);
    Goto(c.cursorRow, 1);
    Scan(kF7);
    // One '|' per line, so a document is compared only as far as its case lists it: the first case
    // stops at e, the eighth line, although f follows as the ninth.
    const int n = static_cast<int>(std::count(c.lines.begin(), c.lines.end(), '|'));
    EXPECT_EQ(Lines(1, n), c.lines) << c.what;
    EXPECT_EQ(Shown(1, n), c.lines) << c.what;
    EXPECT_EQ(E().blockFirst, c.blockFirst) << c.what;
    EXPECT_EQ(E().blockCount, 3) << c.what;
    EXPECT_EQ(Cursor(), std::make_pair(c.cursorRow, 1)) << c.what;
    // Expected for the case that copies nothing as well, so this flag does not prove that lines
    // changed.
    EXPECT_TRUE(E().modified) << c.what;
  }
}

TEST_F(BlockLines, CopyKeepsTheMarkersOnTheBlockRows) {
  Start(Doc({"a", "b", "c", "d", "e", "f"}));
  Mark(2, 1, 3, 1);
  Goto(1, 1);
  Scan(kF7);
  EXPECT_EQ(MarkedRows(), "4 5 ");
}

TEST_F(BlockLines, CopyNearTheWindowBottomDrawsOnlyTheRowsInView) {
  Start(NumberedLines(1, 30));  // 23 rows shown
  Mark(1, 1, 3, 1);
  Goto(22, 1);
  Scan(kF7);
  EXPECT_EQ(Line(23), "line 1");
  EXPECT_EQ(Line(25), "line 3");
  EXPECT_EQ(Line(26), "line 23");
  EXPECT_EQ(Text(22), "line 22");
  EXPECT_EQ(Text(23), "line 1");
  EXPECT_EQ(E().lineCount, 33);
}

TEST_F(BlockLines, DeleteThenInsertRestoresTheLinesAtTheirPlace) {
  Start(NumberedLines(1, 12));
  Mark(7, 1, 9, 1);
  Goto(10, 4);
  Scan(kShiftF5);
  EXPECT_EQ(File("moxi.blk"), "line 7\r\nline 8\r\nline 9\r\n");
  EXPECT_EQ(E().lineCount, 9);
  ExpectBlock(0, 0, 0, 0);
  EXPECT_EQ(MarkedRows(), "");
  // The cursor stands on the line just above the deleted lines (row 4 once
  // the block started below line 5).
  EXPECT_EQ(E().topOffset, 2);
  EXPECT_EQ(Cursor(), std::make_pair(4, 1));
  EXPECT_EQ(Text(4), "line 6");
  EXPECT_EQ(Text(5), "line 10");

  Scan(kF7);
  EXPECT_EQ(Lines(5, 11), "line 5|line 6|line 7|line 8|line 9|line 10|line 11|");
  EXPECT_EQ(Shown(4, 8), "line 6|line 7|line 8|line 9|line 10|");
  // The count of lines waiting in the block file drops to zero with the insertion. No block is
  // marked either, so the next F7 has nothing to insert.
  EXPECT_EQ(E().blockFileLines, 0);
  // Inserted once: a second F7 does nothing.
  Scan(kF7);
  EXPECT_EQ(E().lineCount, 12);
  EXPECT_EQ(Line(7), "line 7");
  EXPECT_EQ(Line(8), "line 8");
}

TEST_F(BlockLines, DeleteWithTheCursorAboveKeepsTheCursor) {
  Start(NumberedLines(1, 8));
  Mark(4, 1, 5, 1);
  Goto(2, 3);
  Scan(kShiftF5);
  EXPECT_EQ(Cursor(), std::make_pair(2, 3));
  EXPECT_EQ(Shown(3, 5), "line 3|line 6|line 7|");
}

TEST_F(BlockLines, DeleteOutOfViewDoesNothing) {
  Start(NumberedLines(1, 60));
  Mark(2, 1, 3, 1);
  moxi::test::PressScan(kCtrlPgDn);
  Scan(kShiftF5);
  EXPECT_EQ(E().lineCount, 60);
  ExpectBlock(2, 2, 1, 1);
  EXPECT_FALSE(common::FileExists("moxi.blk"));
}

// The deleted lines wait in moxi.blk, and the editor's count of them outlives the change of
// document, so F7 can insert them into a file that never had a block marked.
TEST_F(BlockLines, DeletedBlockGoesIntoTheNextDocument) {
  testing_support::WriteFile("other.txt", Doc({"first", "second"}));
  Start(Doc({"a", "b", "c", "d"}));
  Mark(2, 1, 3, 1);
  Scan(kShiftF5);
  // Shift+F2: the changes are not saved; the other file is edited.
  moxi::test::QueueScan(kShiftF2);
  // Both answers are queued before the run, so the question about saving and the prompt for the
  // name find their input waiting.
  moxi::test::Queue("n");
  moxi::test::Queue("other.txt\r");
  ASSERT_EQ(moxi::test::RunUntilIdle(), Outcome::Idle);
  EXPECT_EQ(Line(1), "first");
  Goto(1, 1);
  Scan(kF7);
  EXPECT_EQ(Lines(1, 4), "first|b|c|second|");
  EXPECT_EQ(Shown(1, 4), "first|b|c|second|");
  // Once only, here as in the document it came from.
  Scan(kF7);
  EXPECT_EQ(E().lineCount, 4);
  EXPECT_EQ(Shown(1, 5), "first|b|c|second||");
}

TEST_F(BlockLines, MarkedBlockIsWrittenWhenAnotherFileIsEdited) {
  testing_support::WriteFile("other.txt", Doc({"first", "second"}));
  Start(Doc({"a", "b", "c", "d"}));
  Mark(3, 1, 4, 1);
  moxi::test::QueueScan(kShiftF2);  // unmodified: straight to the other file
  moxi::test::Queue("other.txt\r");
  ASSERT_EQ(moxi::test::RunUntilIdle(), Outcome::Idle);
  EXPECT_EQ(File("moxi.blk"), "c\r\nd\r\n");
  ExpectBlock(0, 0, 0, 0);
  Goto(2, 1);
  Scan(kF7);
  EXPECT_EQ(Lines(1, 4), "first|second|c|d|");
}

// The block file is GB18030, so that characters beyond GB2312 go from one
// document to another and from one run to the next as themselves.
TEST_F(BlockLines, BlockFileHoldsCharactersBeyondGb2312InGb18030) {
  Start("标题\n朱镕基 𠀀\n王堃\n");
  Mark(2, 1, 3, 1);
  Goto(1, 1);
  Scan(kShiftF5);
  EXPECT_EQ(File("moxi.blk"), testing_support::PythonEncoded("朱镕基 𠀀\r\n王堃\r\n", "gb18030"));
  Goto(1, 1);
  Scan(kF7);
  EXPECT_EQ(Shown(1, 3), "标题|朱镕基 𠀀|王堃|");

  // Into the next document, a GB2312 one, which then is saved as GBK.
  testing_support::WriteFile("other.txt", Doc({"a"}));
  Start("喆 珺\n镕\n");
  Mark(1, 1, 2, 1);
  moxi::test::QueueScan(kShiftF2);  // unmodified: straight to the other file
  moxi::test::Queue("other.txt\r");
  ASSERT_EQ(moxi::test::RunUntilIdle(), Outcome::Idle);
  Goto(1, 1);
  Scan(kF7);
  EXPECT_EQ(Shown(1, 3), "a|喆 珺|镕|");
  Scan(kF2);
  EXPECT_EQ(File("other.txt"), testing_support::PythonEncoded("a\r\n喆 珺\r\n镕\r\n", "gbk"));
}

TEST_F(BlockLines, ShortBlockFileInsertsOnlyItsLines) {
  Start(Doc({"a", "b", "c", "d", "e"}));
  Mark(2, 1, 4, 1);
  Goto(1, 1);
  Scan(kShiftF5);
  ASSERT_EQ(E().blockFileLines, 3);
  testing_support::WriteFile("moxi.blk", "only\r\n");  // changed behind the editor's back
  Goto(2, 1);
  Scan(kF7);
  // Two lines were left and the file held one, which makes three; going by the remembered count of
  // 3 would have given five.
  EXPECT_EQ(E().lineCount, 3);
  EXPECT_EQ(Lines(1, 4), "a|e|only||");
  EXPECT_EQ(Shown(1, 4), "a|e|only||");
  EXPECT_EQ(E().blockFileLines, 0);
}

TEST_F(BlockLines, MissingBlockFileIsAFailureThatKeepsTheDocument) {
  Start(Doc({"a", "b", "c"}));
  Goto(2, 1);
  Scan(kF8);
  Scan(kShiftF5);
  // The editor still counts one deleted line as waiting, so F7 goes to the file and fails on its
  // absence.
  common::RemoveFile("moxi.blk");
  Goto(2, 1);
  Scan(kF7);
  EXPECT_EQ(Lines(1, 3), "a|c||");
  EXPECT_EQ(E().lineCount, 2);
  EXPECT_EQ(Cursor(), std::make_pair(1, 1));  // the error recovery: top of the document
}

// F7, the block file and Ctrl+L work past line 1000 like anywhere else.
TEST_F(BlockLines, CopyInsertAndMovePastLine1000) {
  Start(NumberedLines(1, 1999));
  auto at = [](int line) {
    moxi::GotoPosition(line, 1);
    moxi::test::RunUntilIdle();
  };
  at(1200);
  Scan(kF8);
  at(1201);
  Scan(kF8);
  at(1500);
  const int bells = common::scripted::BellCount();
  Scan(kF7);
  EXPECT_EQ(E().lineCount, 2001);
  EXPECT_EQ(Lines(1499, 1502), "line 1499|line 1500|line 1200|line 1201|");
  EXPECT_EQ(Text(moxi::CursorRow() + 1), "line 1200");

  Scan(kF8);  // cleared
  testing_support::WriteFile("moxi.blk", "x\r\ny\r\n");
  E().blockFileLines = 2;
  at(2001);
  Scan(kF7);
  EXPECT_EQ(E().lineCount, 2003);
  EXPECT_EQ(Lines(2000, 2003), "line 1998|line 1999|x|y|");
  EXPECT_EQ(E().blockFileLines, 0);

  at(1);
  Scan(kF8);  // line 1 alone
  at(1800);
  Press(kCtrlL);
  EXPECT_EQ(Lines(1, 1), "line 2|");
  EXPECT_EQ(Lines(1799, 1801), "line 1798|line 1|line 1799|");
  EXPECT_EQ(E().blockFirst, 1800);
  EXPECT_EQ(common::scripted::BellCount(), bells);
}

TEST_F(BlockLines, MoveDoesNothingNextToOrInsideTheBlock) {
  for (int row : {1, 2, 3, 4}) {
    Start(Doc({"a", "b", "c", "d", "e"}));
    Mark(2, 1, 4, 1);
    Goto(row, 1);
    Press(kCtrlL);
    EXPECT_EQ(Lines(1, 5), "a|b|c|d|e|") << row;
    EXPECT_EQ(E().blockFirst, 2) << row;
  }
}

TEST_F(BlockLines, MoveTheBlockDownBelowTheCursorLine) {
  Start(NumberedLines(1, 20));
  Mark(2, 1, 4, 1);
  Goto(14, 3);  // ten lines below the block
  Press(kCtrlL);
  std::string expected = "line 1|";
  for (int i = 5; i <= 14; ++i) expected += "line " + std::to_string(i) + "|";
  expected += "line 2|line 3|line 4|line 15|";
  EXPECT_EQ(Lines(1, 15), expected);
  EXPECT_EQ(Shown(1, 15), expected);
  // The former cursor line moved up by three and the cursor with it.
  EXPECT_EQ(Cursor(), std::make_pair(11, 3));
  EXPECT_EQ(moxi::CursorLine(), 11);
  ExpectBlock(12, 3, 1, 1);
  EXPECT_EQ(MarkedRows(), "12 13 14 ");
  EXPECT_TRUE(E().modified);
}

TEST_F(BlockLines, MoveTheBlockUpBelowTheCursorLine) {
  Start(NumberedLines(1, 10));
  Mark(7, 1, 8, 1);
  Goto(2, 1);
  Press(kCtrlL);
  EXPECT_EQ(Lines(1, 10),
            "line 1|line 2|line 7|line 8|line 3|line 4|line 5|line 6|line 9|line 10|");
  // The lines taken out lie below the cursor line, so unlike in a downward move the cursor has
  // nothing to follow.
  EXPECT_EQ(Cursor(), std::make_pair(2, 1));
  ExpectBlock(3, 2, 1, 1);
  EXPECT_EQ(MarkedRows(), "3 4 ");
}

// The block file is the editor's own name: a link planted there, dangling
// or pointing at someone's file, is replaced and never written through.
TEST_F(BlockLines, BlockFileReplacesALinkAtItsName) {
  for (const char* target : {"victim", "elsewhere/new"}) {
    SCOPED_TRACE(target);
    testing_support::WriteFile("victim", "precious\n");
    common::RemoveFile("moxi.blk");
    ASSERT_EQ(symlink(target, "moxi.blk"), 0);
    Start(NumberedLines(1, 12));
    Mark(7, 1, 8, 1);
    Scan(kShiftF5);
    struct stat st;
    ASSERT_EQ(lstat("moxi.blk", &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(File("moxi.blk"), "line 7\r\nline 8\r\n");
    EXPECT_EQ(File("victim"), "precious\n");
    EXPECT_FALSE(common::FileExists("elsewhere"));
  }
}


}  // namespace
}  // namespace core_test
