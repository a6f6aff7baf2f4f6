// The main loop: trims while waiting, one empty last line per key, keys
// that enter nothing, and the key table.
#include <gtest/gtest.h>

#include <stdexcept>

#include "moxi/core/main_loop.h"

#include "tests/moxi/core/editor_fixture.h"

namespace core_test {
namespace {

constexpr char kCtrlR[] = "\x12";
constexpr char kCtrlW[] = "\x17";

class CoreMainLoop : public EditorTest {};

TEST_F(CoreMainLoop, ThreeKeysDropThreeEmptyLastLines) {
  Start(Doc({"1", "2", "3", "4", "5", "6", "7", "", "", ""}));
  ASSERT_EQ(E().lineCount, 10);
  Scan(kDown);  // the first key: the cursor to line 2
  EXPECT_EQ(E().lineCount, 9);
  Press(kCtrlR);
  Press(kCtrlR);
  EXPECT_EQ(E().lineCount, 7);
  Press(kCtrlR);
  EXPECT_EQ(E().lineCount, 7);  // line 7 is not empty
  Scan(kF10);  // a change, so that F2 writes
  Scan(kF2);
  EXPECT_EQ(File(), Doc({"1", "3", "4", "5", "6", "7"}));
}

TEST_F(CoreMainLoop, DroppedLinesCutTheBlock) {
  Start(Doc({"1", "2", "", ""}));
  E().blockFirst = 2;
  E().blockCount = 3;
  Press(kCtrlR);
  EXPECT_EQ(E().blockCount, 2);
  E().blockFirst = 4;
  E().blockCount = 1;
  E().blockFirstCol = 1;
  E().blockLastCol = 5;
  Press(kCtrlR);
  EXPECT_EQ(E().lineCount, 2);
  EXPECT_EQ(E().blockFirst, 0);
  EXPECT_EQ(E().blockCount, 0);
  EXPECT_EQ(E().blockLastCol, 0);
}

TEST_F(CoreMainLoop, ADroppedLineTakesItsBlockMarkerAlong) {
  Start(Doc({"1", "2", "", ""}));
  E().blockFirst = 2;
  E().blockCount = 3;
  moxi::RedrawScreen();
  ASSERT_EQ(RowBytes(4)[79], '<');
  Press(kCtrlR);
  EXPECT_EQ(RowBytes(4)[79], ' ');
  EXPECT_EQ(RowBytes(3)[79], '<');
  Press(kCtrlR);
  EXPECT_EQ(E().lineCount, 2);
  EXPECT_EQ(RowBytes(3)[79], ' ');
  EXPECT_EQ(RowBytes(2)[79], '<');
}

TEST_F(CoreMainLoop, TrailingBlanksOfTheCursorLineGoWhileWaiting) {
  Start(Doc({"abc   ", "def   "}));
  EXPECT_EQ(Line(1), "abc");
  EXPECT_EQ(Line(2), "def   ");  // not the cursor line
  EXPECT_EQ(Cursor(), std::make_pair(1, 1));
  EXPECT_EQ(RowText(1), "abc");
}

TEST_F(CoreMainLoop, KeysThatEnterNothing) {
  Start(Doc({"abc"}));
  Scan(kRight);
  const std::string lone(1, static_cast<char>(0xD6));
  struct Case {
    const char* what;
    std::string keys;
  } cases[] = {
      {"Ctrl+R", kCtrlR},
      {"Ctrl+W", kCtrlW},
      {"stray lead byte", lone + "a"},
      {"lead byte before an extended key", lone + std::string("\0H", 2)},
      {"unused scan code", std::string("\0\x46", 2)},
  };
  for (const Case& c : cases) {
    for (const std::string& k : Keys(c.keys)) QueueKey(k);
    moxi::test::RunUntilIdle();
    EXPECT_EQ(Line(1), "abc") << c.what;
    EXPECT_EQ(Cursor(), std::make_pair(1, 2)) << c.what;
  }
  EXPECT_FALSE(E().modified);
}

TEST_F(CoreMainLoop, EscIsTypedLikeAnyByte) {
  Start(Doc({"abc"}));
  Press("\x1b");
  EXPECT_EQ(Line(1), "\x1b" "abc");
  EXPECT_EQ(Cursor(), std::make_pair(1, 2));
}

TEST_F(CoreMainLoop, ChineseCharacterArrivesAsTwoBytes) {
  Start(Doc({"ab"}));
  Type("中");
  EXPECT_EQ(Line(1), Gb("中") + "ab");
  EXPECT_EQ(Cursor(), std::make_pair(1, 3));
  EXPECT_EQ(Status().substr(31, 3), " 3 ");
}

// Every key of the table reaches a command and comes back to the loop (or
// waits in a dialogue); none but the ending keys ends the program.
TEST_F(CoreMainLoop, EveryKeyReturnsToTheLoop) {
  Start(NumberedLines(1, 40));
  Type("x");  // modified: Ctrl+Q asks instead of ending
  for (int code = 1; code <= 127; ++code) {
    moxi::test::Queue(std::string(1, static_cast<char>(code)));
    EXPECT_NE(moxi::test::RunUntilIdle(), Outcome::Ended) << code;
    E().modified = true;
  }
  for (int scan = 1; scan <= 160; ++scan) {
    if (scan == kF1 || scan == kShiftF1) continue;
    moxi::test::QueueScan(scan);
    EXPECT_NE(moxi::test::RunUntilIdle(), Outcome::Ended) << scan;
    E().modified = true;
  }
}

// F1 breaks into a long command (here automatic scrolling): the document
// is saved and the program ends.
TEST_F(CoreMainLoop, F1BreaksIntoALongCommandAndSaves) {
  Start(NumberedLines(1, 40));
  Type("x");
  moxi::test::Queue("\x07");  // Ctrl+G
  moxi::test::QueueScan(kF1);
  EXPECT_EQ(moxi::test::RunUntilIdle(), Outcome::Ended);
  EXPECT_EQ(File(), "x" + NumberedLines(1, 40));
}

// A command that fails in an unforeseen way is abandoned like one whose
// file failed: the document stays, with what the command had changed.
TEST_F(CoreMainLoop, ACommandThatFailsIsAbandonedAndTheDocumentStays) {
  Start(NumberedLines(1, 60));
  Scan(kPgDn);
  Type("x");
  ASSERT_GT(E().topOffset, 0);
  moxi::RunGuarded([] {
    moxi::SetLine(2, "changed");
    throw std::out_of_range("position beyond the line");
  });
  moxi::test::RunUntilIdle();
  EXPECT_EQ(E().topOffset, 0);
  EXPECT_EQ(Cursor(), std::make_pair(1, 1));
  EXPECT_EQ(RowText(2), "changed");
  EXPECT_EQ(Status().substr(0, 40), "doc.txt________Line 1  _____Col 1 ______");
  EXPECT_EQ(Scan(kF2), Outcome::Idle);
  std::string want = NumberedLines(1, 60);
  want.replace(want.find("line 2\r\n"), 6, "changed");
  want.insert(want.find("line 24\r\n"), "x");
  EXPECT_EQ(File(), want);
}

}  // namespace
}  // namespace core_test
