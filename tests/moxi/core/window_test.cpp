// The window takes the terminal's size: document rows and columns, the
// status line on the last row, resizing between keys, and the mouse.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "common/keys.h"
#include "moxi/core/window.h"
#include "tests/harness/env_setting.h"
#include "tests/moxi/core/editor_fixture.h"
#include "tests/moxi/core/long_lines.h"

namespace core_test {
namespace {

using common::keys::MouseEvent;

TEST(Window, FromTheTerminalsSize) {
  struct Case {
    int rows, cols, settingsRows;
    int docRows, columns, screenRows;
  };
  const Case cases[] = {
      {25, 80, 23, 23, 80, 25},    // the designed screen: the settings' rows
      {24, 80, 23, 23, 80, 25},    // smaller: the same screen (the terminal is asked to grow)
      {20, 60, 23, 23, 80, 25},
      {25, 132, 9, 9, 132, 25},    // wider only: the settings' rows still
      {40, 132, 23, 39, 132, 40},  // taller: every row, the status line on the last
      {26, 80, 9, 25, 80, 26},
  };
  for (const Case& c : cases) {
    moxi::Window w = moxi::WindowFor(common::TerminalSize{c.rows, c.cols}, c.settingsRows);
    SCOPED_TRACE(std::to_string(c.cols) + "x" + std::to_string(c.rows));
    EXPECT_EQ(w.rows, c.docRows);
    EXPECT_EQ(w.columns, c.columns);
    EXPECT_EQ(w.screenRows, c.screenRows);
    EXPECT_EQ(w.statusRow(), c.docRows + 1);
    EXPECT_EQ(w.textColumns(), c.columns - 2);
    EXPECT_EQ(w.lastCursorColumn(), c.columns - 4);
  }
  const moxi::Window classic = moxi::WindowFor(common::TerminalSize{25, 80}, 23);
  EXPECT_EQ(classic.textColumns(), 78);
  EXPECT_EQ(classic.markerColumn(), 80);
  EXPECT_EQ(classic.lastCursorColumn(), 76);
}

class CoreWindow : public EditorTest {
 protected:
  void StartIn(int rows, int cols, const std::string& content, const std::string& settings = "") {
    testing_support::WriteFile("doc.txt", content);
    ASSERT_EQ(moxi::test::StartForTestIn(rows, cols, "doc.txt", settings), Outcome::Idle);
    ASSERT_EQ(moxi::test::RunUntilIdle(), Outcome::Idle);
  }
  static Outcome Resize(int rows, int cols) {
    common::scripted::PushResize(rows, cols);
    return moxi::test::RunUntilIdle();
  }
  static Outcome Mouse(char kind, int row, int col) {
    common::scripted::PushMouse(kind, row, col);
    return moxi::test::RunUntilIdle();
  }
  static std::string StatusText() { return RowText(moxi::StatusRow()); }
};

TEST_F(CoreWindow, WideTallTerminalShowsLongLinesWholeAndEveryRow) {
  StartIn(40, 132, LongLines(60, 120));
  EXPECT_EQ(common::Screen().cols, 132);
  EXPECT_EQ(E().displayRows, 39);
  EXPECT_EQ(moxi::StatusRow(), 40);
  EXPECT_EQ(RowText(1), Line(1));
  EXPECT_EQ(RowText(39), Line(39));
  // The designed fields at the left, the line count and encoding at the right.
  const std::string status = StatusText();
  EXPECT_EQ(status.substr(0, 79),
            "doc.txt________Line 1  _____Col 1 ______Ins ON_______Lcp OFF______Draw OFF_____");
  EXPECT_EQ(RowBytes(40).size(), 132u);
  EXPECT_EQ(RowBytes(40).substr(79), "  60 lines  GB2312 " + std::string(132 - 80 - 18, ' '));
  EXPECT_EQ(common::ScreenAttr(40, 81), common::ScreenAttr(40, 1));  // in status colours
  EXPECT_EQ(common::ScreenAttr(40, 98), common::ScreenAttr(40, 1));
  EXPECT_EQ(common::ScreenAttr(40, 99), common::ScreenAttr(1, 1));  // then the screen's own
  // The count follows the document.
  Scan(kF10);
  EXPECT_EQ(RowBytes(40).substr(80, 17), " 59 lines  GB2312");
  // End goes to column 121 without moving the view; the view moves right
  // past column 128, in steps of 20.
  Scan(kEnd);
  EXPECT_EQ(Cursor(), std::make_pair(1, 121));
  EXPECT_EQ(E().horizOffset, 0);
  EXPECT_NE(Status().find("Col 121 "), std::string::npos);
  Press(std::string(8, 'x'));
  EXPECT_EQ(Cursor(), std::make_pair(1, 109));
  EXPECT_EQ(E().horizOffset, 20);
}

TEST_F(CoreWindow, MoxiScreenGivesTheDesignedScreenInALargerTerminal) {
  testing_support::EnvSetting screen("MOXI_SCREEN", "80x25");
  StartIn(50, 132, LongLines(60, 120));
  EXPECT_EQ(common::Screen().cols, 80);
  EXPECT_EQ(common::Screen().rows, 25);
  EXPECT_EQ(moxi::StatusRow(), 24);
  EXPECT_EQ(RowText(1), Line(1).substr(0, 78));
  EXPECT_EQ(RowText(24), "doc.txt________Line 1  _____Col 1 ______Ins ON_______Lcp OFF______Draw OFF_____");
}

TEST_F(CoreWindow, ResizeRedrawsAtOnceKeepingTheCursorInView) {
  StartIn(40, 132, LongLines(100, 120));
  Scan(kCtrlEnd);  // line 39, the last row
  Scan(kEnd);      // column 121
  ASSERT_EQ(Cursor(), std::make_pair(39, 121));
  ASSERT_EQ(Resize(30, 100), Outcome::Idle);
  EXPECT_EQ(E().displayRows, 29);
  EXPECT_EQ(moxi::StatusRow(), 30);
  // Line 39 on the new last row, column 121 through a view 40 to the right.
  EXPECT_EQ(moxi::CursorLine(), 39);
  EXPECT_EQ(moxi::CursorPos(), 121);
  EXPECT_EQ(E().horizOffset, 40);
  EXPECT_EQ(Cursor(), std::make_pair(29, 81));
  EXPECT_EQ(RowText(29), Line(39).substr(40, 98));
  EXPECT_NE(Status().find("Line 39 "), std::string::npos) << Status();
  EXPECT_NE(Status().find("Col 121 "), std::string::npos) << Status();
  // Back: the view needs no step to the right any more.
  ASSERT_EQ(Resize(40, 132), Outcome::Idle);
  EXPECT_EQ(E().horizOffset, 0);
  EXPECT_EQ(moxi::CursorLine(), 39);
  EXPECT_EQ(moxi::CursorPos(), 121);
  EXPECT_EQ(RowText(moxi::CursorRow()), Line(39));
  // Down to the designed screen: 23 rows again.
  ASSERT_EQ(Resize(25, 80), Outcome::Idle);
  EXPECT_EQ(E().displayRows, 23);
  EXPECT_EQ(moxi::CursorLine(), 39);
  EXPECT_EQ(moxi::CursorPos(), 121);
  EXPECT_EQ(RowText(24).substr(0, 15), "doc.txt________");
}

// A failure notice over the status line stays there, on the new last
// row, until the next key.
TEST_F(CoreWindow, ANoticeOutlivesAResize) {
  StartIn(40, 132, NumberedLines(1, 60));
  std::filesystem::create_directory("moxi.blk");  // the block file cannot be written
  Scan(kF8);
  Scan(88);  // Shift+F5: the block into moxi.blk
  ASSERT_NE(StatusText().find("cannot replace moxi.blk"), std::string::npos) << StatusText();
  ASSERT_EQ(Resize(30, 100), Outcome::Idle);
  EXPECT_EQ(moxi::StatusRow(), 30);
  EXPECT_NE(StatusText().find("cannot replace moxi.blk"), std::string::npos) << StatusText();
  Scan(kDown);
  EXPECT_EQ(StatusText().substr(0, 15), "doc.txt________");
}

// The settings' display lines are the rows of an 80 x 25 terminal: a
// taller one keeps all its rows, and the answer holds when it shrinks.
TEST_F(CoreWindow, SettingsDisplayLinesCountForTheDesignedScreen) {
  StartIn(40, 132, NumberedLines(1, 60));
  moxi::test::QueueScan(90);  // Shift+F7
  moxi::test::Queue("20\r\r1\r\r\r\r");
  ASSERT_EQ(moxi::test::RunUntilIdle(), Outcome::Idle);
  EXPECT_EQ(E().settingsRows, 19);
  EXPECT_EQ(E().displayRows, 39);
  EXPECT_EQ(StatusText().substr(0, 15), "doc.txt________");
  ASSERT_EQ(Resize(25, 80), Outcome::Idle);
  EXPECT_EQ(E().displayRows, 19);
  EXPECT_EQ(RowText(20).substr(0, 15), "doc.txt________");
}

// Keys queued around a resize are each carried out once.
TEST_F(CoreWindow, NoKeyIsLostOrDoubledAcrossAResize) {
  StartIn(40, 132, Doc({"", "second"}));
  moxi::test::Queue("ab");
  common::scripted::PushResize(30, 100);
  moxi::test::Queue("cd");
  common::scripted::PushResize(50, 140);
  moxi::test::Queue("e");
  ASSERT_EQ(moxi::test::RunUntilIdle(), Outcome::Idle);
  EXPECT_EQ(Line(1), "abcde");
  EXPECT_EQ(RowText(1), "abcde");
  EXPECT_EQ(moxi::StatusRow(), 50);
  EXPECT_EQ(Cursor(), std::make_pair(1, 6));
}

// A resize while a dialogue waits leaves the dialogue's screen alone; the
// window follows when the command is done.
TEST_F(CoreWindow, ResizeDuringADialogueIsCarriedOutAfterIt) {
  StartIn(40, 132, LongLines(60, 120));
  moxi::test::QueueScan(kF5);  // search: the question on the status row
  common::scripted::PushResize(30, 100);
  moxi::test::Queue("59\r");  // go to line 59
  ASSERT_EQ(moxi::test::RunUntilIdle(), Outcome::Idle);
  EXPECT_EQ(moxi::StatusRow(), 30);
  EXPECT_EQ(common::Screen().cols, 100);
  EXPECT_EQ(moxi::CursorLine(), 59);
  EXPECT_EQ(RowText(moxi::CursorRow()), Line(59).substr(0, 98));
  EXPECT_EQ(StatusText().substr(0, 15), "doc.txt________");
}

TEST_F(CoreWindow, ClickPutsTheCursorOnTheCharacterClicked) {
  StartIn(40, 132, Doc({"ab中文cd", "x", "y"}));
  Mouse(MouseEvent::kClick, 1, 4);  // the second byte of 中
  EXPECT_EQ(Cursor(), std::make_pair(1, 3));
  Mouse(MouseEvent::kClick, 1, 7);  // c
  EXPECT_EQ(Cursor(), std::make_pair(1, 7));
  Mouse(MouseEvent::kClick, 2, 50);  // behind the end of a line: that place
  EXPECT_EQ(Cursor(), std::make_pair(2, 50));
  Mouse(MouseEvent::kClick, 30, 1);  // below the last line: the last line
  EXPECT_EQ(Cursor(), std::make_pair(3, 1));
  Mouse(MouseEvent::kClick, 40, 5);  // the status line: nothing
  EXPECT_EQ(Cursor(), std::make_pair(3, 1));
  EXPECT_EQ(Line(1), Gb("ab中文cd"));
  EXPECT_FALSE(E().modified);
}

TEST_F(CoreWindow, ClickOnACharacterCutByTheWindowEdgeMovesTheView) {
  std::string line(19, 'a');
  line += Gb("中文");
  StartIn(25, 80, Doc({line}));
  E().horizOffset = 20;  // bytes 20-21 are 中: column 1 shows its second half blank
  moxi::RedrawScreen();
  Mouse(MouseEvent::kClick, 1, 1);
  EXPECT_EQ(E().horizOffset, 0);
  EXPECT_EQ(moxi::CursorPos(), 20);
}

TEST_F(CoreWindow, DrawModeClickOnlyMovesTheCursor) {
  StartIn(25, 80, Doc({"abc", "def"}));
  Press("\x04");  // draw mode on
  ASSERT_TRUE(E().drawMode);
  Mouse(MouseEvent::kClick, 2, 3);
  EXPECT_EQ(Cursor(), std::make_pair(2, 3));
  EXPECT_EQ(Line(1), "abc");
  EXPECT_EQ(Line(2), "def");
  EXPECT_EQ(RowText(2), "def");
}

TEST_F(CoreWindow, WheelScrollsThreeLines) {
  StartIn(25, 80, NumberedLines(1, 30));
  Mouse(MouseEvent::kWheelDown, 5, 5);
  EXPECT_EQ(E().topOffset, 3);
  EXPECT_EQ(RowText(1), "line 4");
  EXPECT_EQ(RowText(23), "line 26");
  EXPECT_EQ(moxi::CursorLine(), 4);  // line 1 left the window: the first row
  Mouse(MouseEvent::kWheelDown, 5, 5);
  Mouse(MouseEvent::kWheelDown, 5, 5);  // only 1 more line to the end
  EXPECT_EQ(E().topOffset, 7);
  EXPECT_EQ(RowText(23), "line 30");
  Mouse(MouseEvent::kWheelDown, 5, 5);
  EXPECT_EQ(E().topOffset, 7);
  Mouse(MouseEvent::kWheelUp, 5, 5);
  EXPECT_EQ(E().topOffset, 4);
  EXPECT_EQ(RowText(1), "line 5");
  EXPECT_EQ(RowText(23), "line 27");
  EXPECT_EQ(moxi::CursorLine(), 8);  // still in sight: the cursor keeps its line
  for (int i = 0; i < 3; ++i) Mouse(MouseEvent::kWheelUp, 5, 5);
  EXPECT_EQ(E().topOffset, 0);
  EXPECT_EQ(RowText(1), "line 1");
}

// Enter at column 1 opens a row at the cursor (the cheaper scroll): the
// screen is what a redraw shows, block markers included.
TEST_F(CoreWindow, EnterAtColumnOneLeavesTheScreenARedrawWouldShow) {
  StartIn(25, 80, NumberedLines(1, 40));
  auto screen = [] {
    std::vector<std::string> rows;
    for (int r = 1; r <= 25; ++r) rows.push_back(RowBytes(r));
    return rows;
  };
  Scan(kDown);
  Scan(kF8);  // the block: lines 2-4
  Scan(kDown);
  Scan(kDown);
  Scan(kF8);
  for (int times = 0; times < 2; ++times) {
    Scan(kUp);  // the cursor on line 3, 2 after the first Enter
    Press("\r");
    const std::vector<std::string> shown = screen();
    const std::pair<int, int> cursor = Cursor();
    moxi::RedrawScreen();
    moxi::ShowPosition();
    EXPECT_EQ(shown, screen()) << "Enter " << times + 1;
    EXPECT_EQ(Cursor(), cursor);
  }
  Scan(kCtrlEnd);  // the bottom row
  Press("\r");
  EXPECT_EQ(E().topOffset, 1);
  EXPECT_EQ(Cursor(), std::make_pair(23, 1));
  const std::vector<std::string> shown = screen();
  moxi::RedrawScreen();
  moxi::ShowPosition();
  EXPECT_EQ(shown, screen());
  EXPECT_EQ(RowText(22), "");
}

// While a question waits for its key the mouse is no answer.
TEST_F(CoreWindow, MouseReportsDuringAQuestionAreNoAnswer) {
  StartIn(25, 80, NumberedLines(1, 30));
  Press("z");
  moxi::test::Queue("\x11");  // Ctrl+Q: "确认退出?(Y/n)"
  common::scripted::PushMouse(MouseEvent::kClick, 5, 5);
  common::scripted::PushMouse(MouseEvent::kWheelDown, 5, 5);
  moxi::test::Queue("y");
  EXPECT_EQ(moxi::test::RunUntilIdle(), Outcome::Ended);
}

}  // namespace
}  // namespace core_test
