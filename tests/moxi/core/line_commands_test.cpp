// F9, Shift+F9, Ctrl+Backspace, F10, Shift+F10, the jumps and Ctrl+G.
#include <gtest/gtest.h>

#include "tests/moxi/core/editor_fixture.h"

namespace core_test {
namespace {

constexpr char kCtrlG[] = "\x07";

class CoreLineCommands : public EditorTest {};

TEST_F(CoreLineCommands, DeleteAndBlankParts) {
  struct Case {
    const char* what;
    std::string keys;
    std::string line;
    int col;
    std::string after;
    int cursorCol;
  } cases[] = {
      {"F9", std::string("\0\x43", 2), "abcdef", 3, "ab", 3},
      {"Shift+F9", std::string("\0\x5c", 2), "abcdef", 3, "  cdef", 3},
      {"Shift+F9 behind a short line", std::string("\0\x5c", 2), "ab", 5, "    ", 5},
      {"Ctrl+Backspace", "\x7f", "abcdef", 3, "cdef", 1},
  };
  for (const Case& c : cases) {
    Start(Doc({c.line}));
    Goto(1, c.col);
    for (const std::string& k : Keys(c.keys)) QueueKey(k);
    moxi::test::RunUntilIdle();
    // The trims of the loop take trailing blanks only when the cursor is
    // behind them; compare what was kept.
    EXPECT_EQ(common::TrimRight(Line(1)), common::TrimRight(c.after)) << c.what;
    EXPECT_EQ(RowText(1), common::Utf8(common::TrimRight(c.after))) << c.what;
    EXPECT_EQ(Cursor(), std::make_pair(1, c.cursorCol)) << c.what;
    EXPECT_TRUE(E().modified) << c.what;
  }
}

TEST_F(CoreLineCommands, ShiftF9LeavesFourBlanksOnATwoByteLine) {
  Start(Doc({"ab", "x"}));
  Goto(1, 5);
  // Down queued behind it leaves the line before the pause trims it.
  moxi::test::QueueScan(kShiftF9);
  moxi::test::QueueScan(kDown);
  moxi::test::RunUntilIdle();
  EXPECT_EQ(Line(1), "    ");
}

TEST_F(CoreLineCommands, F10OnTheOnlyLineThenShiftF10) {
  Start(Doc({"only"}));
  Goto(1, 3);
  Scan(kF10);
  EXPECT_EQ(E().lineCount, 1);
  EXPECT_EQ(Line(1), "");
  EXPECT_EQ(Cursor(), std::make_pair(1, 1));
  EXPECT_EQ(RowText(1), "");
  Scan(kShiftF10);
  EXPECT_EQ(E().lineCount, 2);
  EXPECT_EQ(Line(1), "only");
  EXPECT_EQ(Line(2), "");
  EXPECT_EQ(RowText(1), "only");
  EXPECT_EQ(Cursor(), std::make_pair(2, 1));
}

TEST_F(CoreLineCommands, ThreeDeletesThenTwoRestoresRepeatTheLast) {
  Start(Doc({"one", "two", "three", "four"}));
  Scan(kF10);
  Scan(kF10);
  Scan(kF10);
  EXPECT_EQ(Line(1), "four");
  EXPECT_EQ(RowText(1), "four");
  EXPECT_EQ(RowText(2), "");
  Scan(kShiftF10);
  Scan(kShiftF10);
  EXPECT_EQ(E().lineCount, 3);
  EXPECT_EQ(Line(1), "three");
  EXPECT_EQ(Line(2), "three");
  EXPECT_EQ(Line(3), "four");
  for (int r = 1; r <= 3; ++r) EXPECT_EQ(RowText(r), common::Utf8(Line(r))) << r;
  EXPECT_EQ(Cursor(), std::make_pair(3, 1));
}

TEST_F(CoreLineCommands, ShiftF10AfterLoadingAnotherDocumentInsertsAnEmptyLine) {
  testing_support::WriteFile("other.txt", Doc({"a", "b"}));
  Start(Doc({"gone"}));
  Scan(kF10);
  moxi::test::QueueScan(kShiftF2);
  moxi::test::Queue("n");
  moxi::test::Queue("other.txt\r");
  moxi::test::RunUntilIdle();
  ASSERT_EQ(Line(1), "a");
  Scan(kShiftF10);
  EXPECT_EQ(Line(1), "");
  EXPECT_EQ(Line(2), "a");
}

TEST_F(CoreLineCommands, F10OfTheLastLineWithTheWindowScrolled) {
  Start(NumberedLines(1, 30));
  Scan(kCtrlPgDn);
  ASSERT_EQ(E().topOffset, 7);
  ASSERT_EQ(Cursor(), std::make_pair(23, 1));
  Scan(kF10);
  EXPECT_EQ(E().lineCount, 29);
  EXPECT_EQ(Cursor(), std::make_pair(22, 1));
  EXPECT_EQ(RowText(22), "line 29");
  EXPECT_EQ(RowText(23), "");
  Scan(kUp);
  Scan(kF10);  // in the middle: the rows below move up
  EXPECT_EQ(RowText(21), "line 29");
  EXPECT_EQ(Line(28), "line 29");
}

// The line that takes the deleted line's row brings the column rule of Up
// and Down with it.
TEST_F(CoreLineCommands, F10KeepsTheCursorOnACharacterBoundary) {
  struct Case {
    const char* what;
    std::string below;  // the line that moves up
    int col;
    bool scrolled;  // Ctrl+Right first (view at 40, cursor column kept)
    int cursorCol;
  } cases[] = {
      {"onto a second byte", "abc" + Gb("中") + "x", 5, false, 4},
      {"onto a first byte", "ab" + Gb("中") + "x", 5, false, 5},
      {"column 1 of a scrolled view", std::string(39, 'a') + Gb("中") + "xy", 1, true, 3},
  };
  for (const Case& c : cases) {
    Start(Doc({std::string(60, 'b'), c.below, "last"}));
    Goto(1, c.col);
    if (c.scrolled) Scan(kCtrlRight);
    Scan(kF10);
    EXPECT_EQ(Line(1), c.below) << c.what;
    EXPECT_EQ(Cursor(), std::make_pair(1, c.cursorCol)) << c.what;
    EXPECT_FALSE(common::IsSecondByte(Line(1), moxi::CursorPos())) << c.what;
  }
}

TEST_F(CoreLineCommands, Jumps) {
  Start(NumberedLines(1, 50));
  Goto(10, 4);
  Scan(kCtrlHome);
  EXPECT_EQ(Cursor(), std::make_pair(1, 1));
  Scan(kCtrlEnd);
  EXPECT_EQ(Cursor(), std::make_pair(23, 1));
  Goto(5, 3);
  Scan(kCtrlDown);
  EXPECT_EQ(moxi::CursorLine(), 50);
  EXPECT_EQ(moxi::CursorPos(), 3);
  EXPECT_EQ(RowText(moxi::CursorRow()), "line 50");
  Scan(kCtrlPgUp);
  EXPECT_EQ(moxi::CursorLine(), 1);
  EXPECT_EQ(E().topOffset, 0);
  Scan(kCtrlPgDn);
  EXPECT_EQ(moxi::CursorLine(), 50);
  Scan(kCtrlUp);
  EXPECT_EQ(moxi::CursorLine(), 1);
}

// Alt+T and Alt+I stand in for Ctrl+Home and Ctrl+Ins, which some
// terminals never send.
TEST_F(CoreLineCommands, StandInsForKeysTerminalsKeep) {
  constexpr int kAltT = 20, kAltI = 23;
  Start(NumberedLines(1, 50));
  Goto(10, 4);
  Scan(kAltT);
  EXPECT_EQ(Cursor(), std::make_pair(1, 1));
  Scan(kAltI);
  EXPECT_TRUE(E().lcpMode);
  EXPECT_NE(Status().find("Lcp ON"), std::string::npos) << Status();
  Scan(kAltI);
  EXPECT_FALSE(E().lcpMode);
}

TEST_F(CoreLineCommands, JumpOntoASecondByteGoesOneLeft) {
  Start(Doc({"abcd", "x", "a" + Gb("中")}));
  Goto(1, 3);
  Scan(kCtrlDown);
  EXPECT_EQ(Cursor(), std::make_pair(3, 2));
}

// With the view moved sideways the jumps to the window's rows go to column
// 3, which may hold the second byte of a character.
TEST_F(CoreLineCommands, WindowJumpsInAScrolledViewKeepCharactersWhole) {
  const std::string cut = std::string(41, 'a') + Gb("中") + "b";  // 中 at 42-43
  Start(Doc({cut, "x", cut}));
  Goto(2, 1);
  Scan(kCtrlRight);
  ASSERT_EQ(E().horizOffset, 40);
  Scan(kCtrlHome);
  EXPECT_EQ(Cursor(), std::make_pair(1, 2));
  Scan(kCtrlEnd);
  EXPECT_EQ(Cursor(), std::make_pair(3, 2));
  Scan(kDel);  // the whole character goes
  EXPECT_EQ(Line(3), std::string(41, 'a') + "b");
  Goto(2, 1);
  Scan(kCtrlEnd);  // on a single byte: column 3
  Scan(kUp);
  Scan(kCtrlHome);
  EXPECT_EQ(Cursor(), std::make_pair(1, 2));
  Scan(kDown);
  Scan(kDown);
  Scan(kCtrlEnd);
  EXPECT_EQ(Cursor(), std::make_pair(3, 3));
}

TEST_F(CoreLineCommands, AutoScrollNeedsAFewLinesMoreThanTheWindow) {
  Start(NumberedLines(1, 27));  // display rows + 4
  Press(kCtrlG);
  EXPECT_EQ(Cursor(), std::make_pair(1, 1));
  EXPECT_EQ(E().topOffset, 0);
}

// All keys queued at once: each wait ends at the next key, so the steps
// can be counted. Start: down one line; 5: one step; blank: one step, then
// paused; blank: on, one step; Esc ends it and is not typed.
TEST_F(CoreLineCommands, AutoScrollSpeedPauseAndEnd) {
  Start(NumberedLines(1, 40));
  moxi::test::Queue(kCtrlG);
  moxi::test::Queue("5  \x1b");
  EXPECT_EQ(moxi::test::RunUntilIdle(), Outcome::Idle);
  EXPECT_EQ(moxi::CursorLine(), 27);
  EXPECT_EQ(Cursor().first, 23);
  EXPECT_EQ(RowText(23), "line 27");
  EXPECT_EQ(Line(27), "line 27");
  EXPECT_FALSE(E().modified);
}

// F1 breaks into automatic scrolling like into any command: the document
// is saved and the program ends.
TEST_F(CoreLineCommands, F1EndsAutoScrollingWithTheDocumentSaved) {
  Start(NumberedLines(1, 40));
  Press("x");
  moxi::test::Queue(kCtrlG);
  moxi::test::Queue("5");
  moxi::test::QueueScan(kF1);
  EXPECT_EQ(moxi::test::RunUntilIdle(), Outcome::Ended);
  EXPECT_EQ(File(), "x" + NumberedLines(1, 40));
}

TEST_F(CoreLineCommands, AutoScrollTurnsAtTheEnd) {
  Start(NumberedLines(1, 30));
  moxi::test::Queue(kCtrlG);
  // The first step goes from the bottom row (line 24); six more reach line
  // 30. There the direction turns and the cursor goes to row 1 (line 8):
  // the next step shows line 7, three more lines 6, 5, 4.
  moxi::test::Queue("1111111111");
  moxi::test::Queue("q");
  moxi::test::RunUntilIdle();
  EXPECT_EQ(moxi::CursorLine(), 4);
  EXPECT_EQ(Cursor().first, 1);
  EXPECT_EQ(RowText(1), "line 4");
  EXPECT_EQ(Line(1), "line 1");
}

}  // namespace
}  // namespace core_test
