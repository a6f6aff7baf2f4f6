// Typing, overwriting, deleting, splitting and joining lines that mix
// single bytes with GB2312 characters; cursor movement.
#include <gtest/gtest.h>

#include "common/scripted.h"
#include "tests/moxi/core/editor_fixture.h"

namespace core_test {
namespace {

class CoreEditing : public EditorTest {};

// Overwrite mode on double-byte characters.
TEST_F(CoreEditing, OverwriteKeepsCharactersWhole) {
  struct Case {
    const char* what;
    std::string line;
    int col;
    const char* typed;  // UTF-8
    std::string after;
    int cursorCol;
  } cases[] = {
      {"single on double", Gb("中文"), 1, "a", "a " + Gb("文"), 2},
      {"double on two singles", "abcd", 1, "中", Gb("中") + "cd", 3},
      {"double on a single before a double", "a" + Gb("中") + "b", 1, "文", Gb("文") + " b", 3},
      {"double on the last byte", "ab", 2, "中", "a" + Gb("中"), 4},
      {"single on single", "ab", 1, "x", "xb", 2},
      {"double on double", Gb("中文"), 3, "字", Gb("中字"), 5},
  };
  for (const Case& c : cases) {
    Start(Doc({c.line}));
    Scan(kIns);
    Goto(1, c.col);
    Type(c.typed);
    EXPECT_EQ(Line(1), c.after) << c.what;
    EXPECT_EQ(RowBytes(1).substr(0, c.after.size()), c.after) << c.what;
    EXPECT_EQ(Cursor(), std::make_pair(1, c.cursorCol)) << c.what;
    EXPECT_TRUE(E().modified);
  }
}

TEST_F(CoreEditing, InsertShiftsTheRestOfTheRow) {
  Start(Doc({"ab" + Gb("中文") + "cd"}));
  Goto(1, 3);
  Type("x字");
  EXPECT_EQ(Line(1), "abx" + Gb("字中文") + "cd");
  EXPECT_EQ(RowText(1), "abx字中文cd");
  EXPECT_EQ(Cursor(), std::make_pair(1, 6));
}

TEST_F(CoreEditing, TypingBehindTheEndPadsOnlyForText) {
  Start(Doc({"abc"}));
  Goto(1, 6);
  Type(" ");
  EXPECT_EQ(Line(1), "abc");
  EXPECT_EQ(Cursor(), std::make_pair(1, 7));
  Goto(1, 6);
  Type("x");
  EXPECT_EQ(Line(1), "abc  x");
}

TEST_F(CoreEditing, DelOfTheLastCharacterTakesTheBlanksBeforeIt) {
  Start(Doc({"ab  c", "next"}));
  Goto(1, 5);
  Scan(kDel);
  EXPECT_EQ(Line(1), "ab");
  EXPECT_EQ(Cursor(), std::make_pair(1, 5));
  Goto(1, 1);
  Scan(kDel);
  EXPECT_EQ(Line(1), "b");
  EXPECT_EQ(RowText(1), "b");
}

TEST_F(CoreEditing, DelOnADoubleByteCharacterTakesBothBytes) {
  Start(Doc({"a" + Gb("中文") + "b"}));
  Goto(1, 2);
  Scan(kDel);
  EXPECT_EQ(Line(1), "a" + Gb("文") + "b");
  EXPECT_EQ(RowText(1), "a文b");
}

TEST_F(CoreEditing, DelBehindTheEndJoinsTheNextLine) {
  Start(Doc({"abc", "0123456789", "third"}));
  E().blockFirst = 2;
  E().blockCount = 2;
  Scan(kEnd);
  Scan(kDel);
  EXPECT_EQ(Line(1), "abc0123456789");
  EXPECT_EQ(Line(2), "third");
  EXPECT_EQ(E().lineCount, 2);
  EXPECT_EQ(RowText(1).substr(0, 13), "abc0123456789");
  EXPECT_EQ(RowText(2).substr(0, 5), "third");
  EXPECT_EQ(RowText(3), "");
  // The block began on the joined line: it now begins on the cursor line.
  EXPECT_EQ(E().blockFirst, 1);
  EXPECT_EQ(E().blockCount, 2);
  EXPECT_EQ(RowBytes(1)[79], '<');
}

// A join that would pass 1500 bytes moves only what fits, and never half
// a character; onto a line that is full nothing moves.
// Joined lines stay whole however long they get.
TEST_F(CoreEditing, JoinKeepsLongLinesWhole) {
  const struct {
    int length;  // of the cursor line, all 'a'
    std::string next;
  } cases[] = {{1495, "abcd" + Gb("中文") + "xyz"}, {1500, "xyz"}, {4000, std::string(3000, 'b')}};
  for (const auto& c : cases) {
    const std::string line(c.length, 'a');
    Start(Doc({line, c.next, "end"}));
    Scan(kEnd);
    ASSERT_EQ(moxi::CursorPos(), c.length + 1);
    Scan(kDel);
    EXPECT_EQ(Line(1), line + c.next) << c.length;
    EXPECT_EQ(Line(2), "end") << c.length;
    EXPECT_EQ(E().lineCount, 2);
  }
}

TEST_F(CoreEditing, BackspaceJoinsWithTheLineAbove) {
  Start(Doc({"abc", "def"}));
  Scan(kDown);
  Press("\b");
  EXPECT_EQ(Line(1), "abcdef");
  EXPECT_EQ(E().lineCount, 1);
  EXPECT_EQ(Cursor(), std::make_pair(1, 4));
  Press("\b");
  EXPECT_EQ(Line(1), "abdef");
  EXPECT_EQ(Cursor(), std::make_pair(1, 3));
}

// A line that ends in a lone first half pairs it with the first byte
// joined onto it: the cursor goes onto that character, not its second half.
TEST_F(CoreEditing, JoinOntoALoneFirstHalfLeavesTheCursorOnTheCharacter) {
  const std::string lone = "\xB0", half = "\xA1";  // together: 啊
  struct Case {
    const char* what;
    std::string above;
    const char* key;
    int horizOffset;
    std::pair<int, int> cursor;
  } cases[] = {
      {"Del behind the end", "ab" + lone, "del", 0, {1, 3}},
      {"Backspace, short line above", "ab" + lone, "\b", 0, {1, 3}},
      {"Backspace, long line above", std::string(99, 'a') + lone, "\b", 40, {1, 60}},
  };
  for (const Case& c : cases) {
    Start(Doc({c.above, half + "cd"}));
    if (std::string(c.key) == "del") {
      Scan(kEnd);
      Scan(kDel);
    } else {
      Scan(kDown);
      Press(c.key);
    }
    EXPECT_EQ(Line(1), c.above + half + "cd") << c.what;
    EXPECT_EQ(E().horizOffset, c.horizOffset) << c.what;
    EXPECT_EQ(Cursor(), c.cursor) << c.what;
  }
}

TEST_F(CoreEditing, BackspaceOverADoubleByteCharacter) {
  Start(Doc({"a" + Gb("中") + "b"}));
  Goto(1, 4);
  Press("\b");
  EXPECT_EQ(Line(1), "ab");
  EXPECT_EQ(Cursor(), std::make_pair(1, 2));
}

// Ctrl+Right leaves the cursor in column 1, far behind a short line: there
// is nothing before the cursor to delete.
TEST_F(CoreEditing, BackspaceBehindTheEndOfAScrolledView) {
  Start(Doc({"abc", "def"}));
  Scan(kDown);
  Scan(kCtrlRight);
  ASSERT_EQ(E().horizOffset, 40);
  ASSERT_EQ(Cursor(), std::make_pair(2, 1));
  Press("\b");
  EXPECT_EQ(Line(1), "abc");
  EXPECT_EQ(Line(2), "def");
  EXPECT_EQ(E().horizOffset, 0);
  EXPECT_EQ(Cursor(), std::make_pair(2, 4));
  EXPECT_EQ(RowText(2), "def");
}

TEST_F(CoreEditing, BackspaceInColumnOneOfLineOneChangesNothing) {
  Start(Doc({"abc"}));
  Press("\b");
  EXPECT_EQ(Line(1), "abc");
  EXPECT_EQ(Cursor(), std::make_pair(1, 1));
}

TEST_F(CoreEditing, DownOntoTheSecondByteGoesOneLeft) {
  Start(Doc({"abcdef", "abc" + Gb("中") + "x"}));
  Goto(1, 5);
  Scan(kDown);
  EXPECT_EQ(Cursor(), std::make_pair(2, 4));
  Scan(kUp);
  EXPECT_EQ(Cursor(), std::make_pair(1, 4));
}

TEST_F(CoreEditing, RightOverADoubleByteCharacterAtColumn76ScrollsTheView) {
  Start(Doc({std::string(75, 'a') + Gb("中") + "bcd"}));
  Goto(1, 76);
  Scan(kRight);
  // Column 78, then the loop moves the view 20 columns right.
  EXPECT_EQ(E().horizOffset, 20);
  EXPECT_EQ(Cursor(), std::make_pair(1, 58));
  EXPECT_EQ(moxi::CursorPos(), 78);
  EXPECT_EQ(Status().substr(31, 4), " 78 ");
  EXPECT_EQ(RowText(1), std::string(55, 'a') + "中bcd");
}

TEST_F(CoreEditing, LeftRightAndTheEdges) {
  Start(Doc({"ab", Gb("中") + "x"}));
  Scan(kDown);
  Scan(kRight);
  EXPECT_EQ(Cursor(), std::make_pair(2, 3));
  Scan(kLeft);
  EXPECT_EQ(Cursor(), std::make_pair(2, 1));
  Scan(kLeft);  // to the end of the short line above
  EXPECT_EQ(Cursor(), std::make_pair(1, 3));
  Scan(kHome);
  Scan(kLeft);
  EXPECT_EQ(Cursor(), std::make_pair(1, 1));
}

// A key held down while the editor falls behind: one press carried out, a
// second before; then three more presses, read since, that each waited
// 400 ms before the editor took them.
void HeldDown(const std::string& key) {
  QueueKey(key);
  moxi::test::RunUntilIdle();
  E().runSince -= std::chrono::seconds(1);  // the key has been running for a second
  for (int i = 0; i < 3; ++i) {
    if (key.size() == 2 && key[0] == '\0')
      common::scripted::PushScan(static_cast<unsigned char>(key[1]), 400);
    else
      common::scripted::PushKeysWaited(key, 400);
  }
  moxi::test::RunUntilIdle();
}

TEST_F(CoreEditing, HeldDownKeyStopsButOtherKeysStay) {
  // Of the three presses that waited, the two behind the first are the key
  // running on after its release: dropped; a different key is kept.
  Start(Doc({"abcdefgh"}));
  HeldDown(std::string("\0M", 2));
  Type("X");
  EXPECT_EQ(Line(1), "abXcdefgh");

  // The same for Backspace and Del; Left too.
  Start(Doc({"abcdefgh"}));
  Scan(kEnd);
  HeldDown("\b");
  EXPECT_EQ(Line(1), "abcdef");
  HeldDown(std::string("\0K", 2));
  EXPECT_EQ(Cursor(), std::make_pair(1, 5));
  HeldDown(std::string("\0S", 2));
  EXPECT_EQ(Line(1), "abcd");
}

TEST_F(CoreEditing, KeysTypedAheadBehindALongCommandAllCount) {
  // Six Backspaces that came together while the editor was busy (a paste,
  // a long command) waited just as long, but no key was held: all count.
  Start(Doc({"abcdefgh"}));
  moxi::test::QueueScan(kEnd);
  common::scripted::PushKeysWaited("\b\b\b\b\b\b", 600);
  for (int i = 0; i < 3; ++i) common::scripted::PushScan(kLeft, 600);
  moxi::test::RunUntilIdle();
  EXPECT_EQ(Line(1), "ab");
  EXPECT_EQ(Cursor(), std::make_pair(1, 1));
}

TEST_F(CoreEditing, KeysThatArriveTogetherAreAllCarriedOut) {
  Start(Doc({"abcdefghijkl"}));
  for (int i = 0; i < 4; ++i) moxi::test::QueueScan(kRight);
  moxi::test::Queue("X");
  moxi::test::QueueScan(kEnd);
  moxi::test::Queue("\b\b\b");
  for (int i = 0; i < 2; ++i) moxi::test::QueueScan(kLeft);
  for (int i = 0; i < 2; ++i) moxi::test::QueueScan(kDel);
  moxi::test::RunUntilIdle();
  EXPECT_EQ(Line(1), "abcdXefg");
}

// Typing goes on past 1500 bytes in the same line; a line of 3000 bytes
// edited at its end is shown there and saved whole.
TEST_F(CoreEditing, TypingPastPosition1500KeepsTheLine) {
  Start(Doc({std::string(1499, 'a')}));
  Scan(kEnd);
  Type("bc");
  EXPECT_EQ(Line(1), std::string(1499, 'a') + "bc");
  EXPECT_EQ(E().lineCount, 1);
  EXPECT_EQ(moxi::CursorPos(), 1502);

  std::string line;
  while (line.size() < 3000) line += "ab" + Gb("中文");
  Start(Doc({line, "next"}));
  Scan(kEnd);
  Type("xy");
  Type("字");
  EXPECT_EQ(E().horizOffset, 2940);
  EXPECT_EQ(Cursor(), std::make_pair(1, 3005 - 2940));
  EXPECT_EQ(RowText(1), common::Utf8(line.substr(2940) + "xy" + Gb("字")));
  Scan(kF2);
  EXPECT_EQ(File(), Doc({line + "xy" + Gb("字"), "next"}));
}

TEST_F(CoreEditing, PageKeysAtTheEndsChangeNothing) {
  Start(NumberedLines(1, 10));
  Scan(kPgUp);
  EXPECT_EQ(E().topOffset, 0);
  Scan(kPgDn);
  EXPECT_EQ(E().topOffset, 0);
  EXPECT_EQ(RowText(1), "line 1");
  EXPECT_EQ(Cursor(), std::make_pair(1, 1));
}

TEST_F(CoreEditing, PageKeysMoveTheWindow) {
  Start(NumberedLines(1, 60));
  Scan(kDown);
  Scan(kPgDn);
  EXPECT_EQ(E().topOffset, 23);
  EXPECT_EQ(RowText(2), "line 25");
  EXPECT_EQ(Cursor(), std::make_pair(2, 1));
  Scan(kPgDn);
  EXPECT_EQ(E().topOffset, 37);  // the last line at the bottom row
  EXPECT_EQ(RowText(23), "line 60");
  Scan(kPgUp);
  EXPECT_EQ(E().topOffset, 14);
}

TEST_F(CoreEditing, VerticalMovesScrollAtTheWindowEdges) {
  Start(NumberedLines(1, 30));
  for (int i = 0; i < 23; ++i) Scan(kDown);
  EXPECT_EQ(E().topOffset, 1);
  EXPECT_EQ(Cursor(), std::make_pair(23, 1));
  EXPECT_EQ(RowText(1), "line 2");
  EXPECT_EQ(RowText(23), "line 24");
  Goto(1, 1);
  Scan(kUp);
  EXPECT_EQ(E().topOffset, 0);
  EXPECT_EQ(RowText(1), "line 1");
  EXPECT_EQ(RowText(23), "line 23");
}

TEST_F(CoreEditing, EndAndHomeAcrossTheView) {
  Start(Doc({std::string(100, 'a') + "END", "x"}));
  Scan(kEnd);
  EXPECT_EQ(moxi::CursorPos(), 104);
  EXPECT_EQ(E().horizOffset, 40);
  Scan(kHome);
  EXPECT_EQ(E().horizOffset, 0);
  EXPECT_EQ(Cursor(), std::make_pair(1, 1));
  Scan(kCtrlRight);
  EXPECT_EQ(E().horizOffset, 40);
  Scan(kCtrlLeft);
  EXPECT_EQ(E().horizOffset, 0);
}

TEST_F(CoreEditing, EnterSplitsTheLineAndTheBlockFollows) {
  struct Case {
    int col;
    int first, count;        // the block before
    int newFirst, newCount;  // after
  } cases[] = {
      {4, 1, 1, 1, 2},  // the first part stays in the block
      {1, 1, 1, 2, 1},  // from position 1: the block begins at the new line
      {7, 1, 1, 1, 1},  // at the end: the empty new line stays out
      {4, 2, 1, 3, 1},  // a block below moves down
  };
  for (const Case& c : cases) {
    Start(Doc({"abcdef", "next"}));
    E().blockFirst = c.first;
    E().blockCount = c.count;
    moxi::RedrawScreen();
    Goto(1, c.col);
    Press("\r");
    const std::string head = std::string("abcdef").substr(0, c.col - 1);
    EXPECT_EQ(Line(1), head);
    EXPECT_EQ(Line(2), std::string("abcdef").substr(c.col - 1));
    EXPECT_EQ(Line(3), "next");
    EXPECT_EQ(E().blockFirst, c.newFirst) << c.col;
    EXPECT_EQ(E().blockCount, c.newCount) << c.col;
    EXPECT_EQ(Cursor(), std::make_pair(2, 1));
    EXPECT_EQ(RowText(1).substr(0, head.size()), head);
    EXPECT_EQ(RowText(3).substr(0, 4), "next");
    for (int r = 1; r <= 3; ++r)
      EXPECT_EQ(RowBytes(r)[79] == '<', moxi::InBlock(r)) << "row " << r << " col " << c.col;
  }
}

TEST_F(CoreEditing, EnterInOverwriteModeOnlyMoves) {
  Start(Doc({"abc"}));
  Scan(kIns);
  Goto(1, 2);
  Press("\r");
  EXPECT_EQ(E().lineCount, 2);
  EXPECT_EQ(Line(1), "abc");
  EXPECT_EQ(Cursor(), std::make_pair(2, 1));
}

}  // namespace
}  // namespace core_test
