// The main loop: trims while waiting, one empty last line per key, keys
// that enter nothing, and the key table.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace core_test
