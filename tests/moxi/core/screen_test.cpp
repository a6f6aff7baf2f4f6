// The document window, the status line and the mode texts.
#include <gtest/gtest.h>

#include "moxi/core/progress.h"
#include "tests/moxi/core/editor_fixture.h"

namespace core_test {
namespace {

constexpr char kCtrlD[] = "\x04";
constexpr char kCtrlF[] = "\x06";

class CoreScreen : public EditorTest {};

// With 20 text rows set, the status line moves up to row 21. Rows 4-20 lie past the end of the
// document and have to be blank, and so does row 22 below the status line.
TEST_F(CoreScreen, ShortDocumentLeavesTheRestOfTheWindowBlank) {
  Start(Doc({"a", "b", "c"}), Settings(20));
  EXPECT_EQ(RowText(3), "c");
  for (int r = 4; r <= 20; ++r) EXPECT_EQ(RowText(r), "") << r;
  EXPECT_EQ(moxi::StatusRow(), 21);
  EXPECT_EQ(RowText(21),
            "doc.txt________Line 1  _____Col 1 ______Ins ON_______Lcp OFF______Draw OFF_____");
  EXPECT_EQ(RowText(22), "");
}

// The name field is 15 columns wide, so the five bytes of a.txt are followed by ten underscores.
TEST_F(CoreScreen, NameFieldIsFilledWithUnderscores) {
  Start(nullptr, "", "a.txt");
  EXPECT_EQ(Status().substr(0, 15), "a.txt__________");
}

// Line 1234 at column 5: " 1234  " at column 20, " 5 " at column 32.
TEST_F(CoreScreen, LineAndColumnNumbersBeforeEachKey) {
  moxi::ResetEditor();
  common::scripted::Start();
  E().displayRows = 23;
  E().fileName = "x";
  moxi::InsertLines(1, 1239);
  // The line shown is topOffset plus the cursor row: 1230 + 4 = 1234.
  E().topOffset = 1230;
  E().modeTexts = "Ins ON_______Lcp OFF______Draw OFF_____";
  moxi::ShowStatusLine();
  common::Locate(4, 5);
  moxi::ShowPosition();
  const std::string status = RowBytes(24);
  EXPECT_EQ(status.substr(19, 7), " 1234  ");
  EXPECT_EQ(status.substr(31, 3), " 5 ");
  EXPECT_EQ(status.substr(26, 5), "__Col");
  // ShowPosition writes on the status row, so it has to put the cursor back where the user was
  // typing.
  EXPECT_EQ(Cursor(), std::make_pair(4, 5));
}

// Long numbers stay in their fields: the line number before "Col", the
// column number before the mode texts; the longest are shortened.
TEST_F(CoreScreen, LongLineAndColumnNumbersKeepTheStatusLine) {
  // Numbers too long for their field are rounded to thousands: 123456789 becomes 123457k and
  // 2000000001 becomes 2000000k. 12345678 and 10485761 still fit because they give up the trailing
  // blank.
  const struct {
    int line, pos;
    const char* lineField;  // status columns 20-28
    const char* colField;   // status columns 32-40
  } cases[] = {
      {123456, 1234567, " 123456  ", " 1234567 "},
      {1234567, 10485761, " 1234567 ", " 10485761"},
      {12345678, 21, " 12345678", " 21 "},
      {123456789, 2000000001, " 123457k ", " 2000000k"},
  };
  for (const auto& c : cases) {
    moxi::ResetEditor();
    common::scripted::Start();
    E().fileName = "x";
    E().modeTexts = "Ins ON_______Lcp OFF______Draw OFF_____";
    E().topOffset = c.line - 1;
    // The view moves in steps of 20 columns. Position 1234567 gives offset 1234560 and cursor
    // column 7, while 21 gives offset 20 and column 1.
    E().horizOffset = (c.pos - 1) / 20 * 20;
    moxi::ShowStatusLine();
    common::Locate(1, c.pos - E().horizOffset);
    moxi::ShowPosition();
    const std::string status = RowBytes(24);
    SCOPED_TRACE(c.line);
    EXPECT_EQ(status.substr(19, 9), c.lineField);
    EXPECT_EQ(status.substr(28, 3), "Col");
    EXPECT_EQ(status.substr(31, strlen(c.colField)), c.colField);
    EXPECT_EQ(status.substr(40), "Ins ON_______Lcp OFF______Draw OFF_____ ");
  }
}

// A long open or save shows its share done before its notice; a short one
// shows nothing.
TEST_F(CoreScreen, ProgressOfLongWorkOnTheStatusRow) {
  Start(Doc({"abc"}));
  const std::string before = RowBytes(24);
  moxi::Progress quick(Gb("正在存盘"));
  // The default delay has not passed yet, so even a third of the work done leaves the row
  // untouched.
  quick.Update(1, 3);
  EXPECT_EQ(RowBytes(24), before);
  moxi::Progress slow(Gb("正在存盘"), std::chrono::milliseconds(0));
  for (size_t done : {0, 37, 100}) {
    slow.Update(done, 100);
    const std::string share = done == 0 ? "  0% " : done == 37 ? " 37% " : "100% ";
    // The right part fills columns 41-79: 26 stars, five columns of share with the number
    // right-aligned, and eight bytes for the four characters.
    EXPECT_EQ(RowBytes(24).substr(40, 39), std::string(26, '*') + share + Gb("正在存盘"));
  }
  EXPECT_EQ(RowBytes(24).substr(0, 40), before.substr(0, 40));
  EXPECT_EQ(Cursor(), std::make_pair(1, 1));
}

// The steps build on each other, each starting from the modes the one before left. Lcp is off
// before the first Ctrl+D and before the last key, which shows that switching Draw on switches Lcp
// on as well.
TEST_F(CoreScreen, ModeTextsFollowEveryToggle) {
  Start(Doc({"abc"}));
  struct Step {
    std::string key;  // a byte, or "\0" + scan
    const char* modes;
  } steps[] = {
      {std::string("\0R", 2), "Ins OFF______Lcp OFF______Draw OFF_____"},
      {std::string("\0R", 2), "Ins ON ______Lcp OFF______Draw OFF_____"},
      {kCtrlF, "Ins ON ______Lcp ON ______Draw OFF_____"},
      {std::string("\0\x92", 2), "Ins ON ______Lcp OFF______Draw OFF_____"},  // Ctrl+Ins
      {kCtrlD, "Ins ON ______Lcp ON ______Draw ON _____"},
      {kCtrlD, "Ins ON ______Lcp ON ______Draw OFF_____"},  // Lcp stays on
      {kCtrlF, "Ins ON ______Lcp OFF______Draw OFF_____"},
      {std::string("\0\x8f", 2), "Ins ON ______Lcp ON ______Draw ON _____"},  // Ctrl+keypad 5
  };
  for (const Step& s : steps) {
    QueueKey(s.key);
    moxi::test::RunUntilIdle();
    // The last byte of the key, its control code or scan code, tells which step failed.
    EXPECT_EQ(Status().substr(40), s.modes) << static_cast<int>(s.key.back());
  }
  // The cursor shape follows insert mode.
  Scan(kIns);
  // The steps ended with insert on, so this first Ins switches it off and the second brings it
  // back.
  EXPECT_EQ(common::Screen().cursorStart, 7);
  Scan(kIns);
  EXPECT_EQ(common::Screen().cursorStart, 4);
}

TEST_F(CoreScreen, CutCharacterAtTheWindowEdgeShowsABlank) {
  // Bytes 20-21 are one character: with the view 20 columns right, byte 21
  // is its second half.
  const std::string line = std::string(19, 'a') + Gb("中文") + "xyz";
  const std::string fifteen(15, 'b');
  Start(Doc({line, fifteen, std::string(20, 'c') + "tail"}));
  E().horizOffset = 20;
  moxi::RedrawScreen();
  // Byte 21 alone would be half a character, so column 1 is blank and the next whole character
  // starts in column 2.
  EXPECT_EQ(RowBytes(1).substr(0, 6), " " + Gb("文") + "xyz");
  // Fifteen bytes end before the view begins at byte 21, so nothing of this line is left to show.
  EXPECT_EQ(RowText(2), "");
  EXPECT_EQ(RowText(3), "tail");
}

TEST_F(CoreScreen, BlockMarkerOnTheLastRowDoesNotScroll) {
  Start(NumberedLines(1, 30), Settings(24));
  E().blockFirst = 23;
  E().blockCount = 2;
  moxi::RedrawScreen();
  EXPECT_EQ(RowBytes(23)[79], '<');
  EXPECT_EQ(RowBytes(24)[79], '<');
  EXPECT_EQ(RowBytes(22)[79], ' ');
  EXPECT_EQ(RowText(1), "line 1");
  EXPECT_EQ(RowText(24).substr(0, 7), "line 24");
  EXPECT_EQ(Status().substr(0, 7), "doc.txt");
}

}  // namespace
}  // namespace core_test
