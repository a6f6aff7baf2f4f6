// Draw mode: the cursor keys draw and erase rulings of the current line
// type, joined into corners, T-junctions and crosses.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "common/scripted.h"
#include "tests/harness/scratch.h"
#include "tests/harness/tmux.h"
#include "tests/moxi/core/editor_fixture.h"
#include "tests/moxi/core/terminal_support.h"
#include "tests/moxi/table/table_keys.h"

namespace table_test {
namespace {

using core_test::Cursor;
using core_test::Doc;
using core_test::RowText;
using moxi::E;
using moxi::Line;

enum Scan {
  kShiftF1 = 84, kShiftF9 = 92, kShiftF10 = 93, kHome = 71, kUp = 72, kPgUp = 73, kLeft = 75,
  kRight = 77, kEnd = 79, kDown = 80, kPgDn = 81, kIns = 82, kDel = 83, kF9 = 67, kF10 = 68,
  kCtrlLeft = 115, kCtrlRight = 116, kCtrlEnd = 117, kCtrlPgDn = 118, kCtrlHome = 119,
  kCtrlUp = 141, kCtrlPad5 = 143, kCtrlDown = 145,
};

std::string Times(int n, const std::string& key) {
  std::string out;
  for (int i = 0; i < n; ++i) out += key;
  return out;
}

std::vector<std::string> Lines() {
  std::vector<std::string> out;
  for (int n = 1; n <= E().lineCount; ++n) out.push_back(common::Utf8(Line(n)));
  return out;
}

class DrawMode : public core_test::EditorTest {};

// Strokes from a given start, in line type 3 (the shipped settings).
TEST_F(DrawMode, StrokesJoinTheRulingsAround) {
  struct Case {
    const char* what;
    std::vector<std::string> doc;  // UTF-8
    int row, col;
    std::string keys;  // after Ctrl+D
    std::vector<std::string> after;
    std::pair<int, int> cursor;
  } cases[] = {
      {"Right five times", {""}, 1, 1, Times(5, K(kRight)), {"─────"}, {1, 11}},
      {"Right three times, Down twice", {""}, 1, 1, Times(3, K(kRight)) + Times(2, K(kDown)),
       {"───┐", "      │", ""}, {3, 7}},
      {"Down on the left end of a line", {"", "───"}, 2, 1, K(kDown), {"", "┌──", ""}, {3, 1}},
      {"Down there under a vertical", {"│", "───"}, 2, 1, K(kDown), {"│", "├──", ""}, {3, 1}},
      {"Down through a line under a vertical", {"  │", "───", ""}, 2, 3, K(kDown),
       {"  │", "─┼─", ""}, {3, 3}},
      {"Down on a vertical a line has reached", {"    │", "──│", "    │"}, 2, 5, K(kDown),
       {"    │", "──┤", "    │"}, {3, 5}},
      {"Up at the end of a line", {"", "───"}, 2, 5, K(kUp), {"", "──┘"}, {1, 5}},
      {"Left three times from column 5", {""}, 1, 5, Times(3, K(kLeft)), {"───"}, {1, 1}},
      {"Left round a corner", {"", "  │"}, 1, 3, K(kLeft), {"  ┐", "  │"}, {1, 1}},
      {"first key in an even column", {""}, 1, 2, K(kRight), {"  ─"}, {1, 5}},
      {"Down on the last line, three times", {"x"}, 1, 3, Times(3, K(kDown)),
       {"x │", "  │", "  │", ""}, {4, 3}},
      {"over the second half of a character", {"a中b"}, 1, 3, K(kRight), {"a ─"}, {1, 5}},
      {"just before a character", {"a中b"}, 1, 1, K(kRight), {"─ b"}, {1, 3}},
      {"on a whole character", {"中文"}, 1, 3, K(kDown), {"中│", ""}, {2, 3}},
      {"Ctrl+Right in the middle of a line", {"───"}, 1, 3, K(kCtrlRight), {"─  ─"}, {1, 5}},
      {"Ctrl+Right on the end of a line", {"───"}, 1, 5, K(kCtrlRight), {"──"}, {1, 7}},
      {"Ctrl+Right off the rulings moves only", {"ab"}, 1, 1, K(kCtrlRight), {"ab"}, {1, 2}},
      {"Ctrl+Left on a corner", {"┌─", "│"}, 1, 3, K(kCtrlLeft), {"┌", "│"}, {1, 1}},
      {"Ctrl+Left off the rulings moves only", {"abcd"}, 1, 4, K(kCtrlLeft), {"abcd"}, {1, 3}},
      {"Ctrl+Up on a vertical", {"│", "│", "│"}, 2, 1, K(kCtrlUp), {"│", "  ", "│"}, {1, 1}},
      {"PgDn on the top of a vertical", {"│", "│"}, 1, 1, K(kPgDn), {"  ", "│"}, {2, 1}},
      {"Ctrl+Down keeps a cross's other arms", {"  │", "─┼─", "  │"}, 2, 3, K(kCtrlDown),
       {"  │", "─┴─", "  │"}, {3, 3}},
      {"PgUp on a line changes nothing", {"───"}, 1, 3, K(kPgUp), {"───"}, {1, 3}},
  };
  for (const Case& c : cases) {
    std::string doc;
    for (const std::string& l : c.doc) doc += common::Gb(l) + "\r\n";
    Start(doc);
    Play(kCtrlD);
    Goto(c.row, c.col);
    Play(c.keys);
    EXPECT_EQ(Lines(), c.after) << c.what;
    EXPECT_EQ(Cursor(), c.cursor) << c.what;
    for (int r = 1; r <= E().lineCount && r <= 3; ++r)
      EXPECT_EQ(RowText(r), common::Utf8(common::TrimRight(Line(r)))) << c.what << " row " << r;
    EXPECT_TRUE(E().modified || c.after == c.doc) << c.what;
  }
}

// A table drawn with the arrow keys: every corner, T-junction and cross
// comes from the neighbours.
TEST_F(DrawMode, TwoByTwoTableFromTheArrowKeys) {
  Start(Doc({""}));
  Play(kCtrlD);
  Play(Times(6, K(kRight)) + Times(4, K(kDown)) + Times(6, K(kLeft)) + Times(4, K(kUp)) +
       K(kDown));
  // Across the middle and down the middle, moving there with draw mode off.
  Play(kCtrlD + Times(1, K(kDown)) + kCtrlD + Times(6, K(kRight)) + K(kDown));
  Play(kCtrlD);
  Goto(1, 7);
  Play(kCtrlD + Times(4, K(kDown)) + K(kUp));
  EXPECT_EQ(Lines(), (std::vector<std::string>{"┌──┬──┐", "│    │    │", "├──┼──┤",
                                               "│    │    │", "└──┴──┘"}));
  for (int r = 1; r <= 5; ++r) EXPECT_EQ(RowText(r), common::Utf8(Line(r)));
}

// Rulings of another line type are plain text: no joins with them.
TEST_F(DrawMode, OnlyTheCurrentLineTypeJoins) {
  const std::string type1Table = common::Gb("┎─┒") + "\r\n" + common::Gb("┃  ┃") + "\r\n";
  struct Case {
    const char* type;
    std::string cornerRow;  // what Down under the left vertical gives (UTF-8)
  } cases[] = {
      {"1", "┠─"},  // type 1: joins the vertical above and the line
      {"3", "┌─"},  // type 3: the type 1 vertical is text; ─ is shared
  };
  for (const Case& c : cases) {
    Start(type1Table + common::Gb("──") + "\r\n", core_test::Settings(23, c.type));
    Play(kCtrlD);
    Goto(3, 1);
    Play(K(kDown));
    EXPECT_EQ(common::Utf8(Line(3)), c.cornerRow) << "line type " << c.type;
    EXPECT_EQ(RowText(3), c.cornerRow) << "line type " << c.type;
  }
}

// The document grows downward only while the line table has room.
TEST_F(DrawMode, DownOnTheThousandthLineGoesOn) {
  Start(core_test::NumberedLines(1, 1000));
  Play(K(kCtrlPgDn));
  ASSERT_EQ(Cursor().first + E().topOffset, 1000);
  Play(kCtrlD);
  const int bells = common::scripted::BellCount();
  Play(K(kDown));
  Play(K(kDown));
  EXPECT_EQ(E().lineCount, 1002);
  EXPECT_EQ(common::scripted::BellCount(), bells);
  EXPECT_EQ(Line(1000), common::Gb("│") + "ne 1000");
  EXPECT_EQ(Line(1001), common::Gb("│"));
}

// Strokes go on behind position 1500 like anywhere else.
TEST_F(DrawMode, StrokesBehindPosition1500) {
  Start(Doc({std::string(1498, 'a')}));
  Play(K(kEnd));
  Play(kCtrlD);
  Play(K(kRight));  // the cell at 1499-1500
  ASSERT_EQ(moxi::CursorPos(), 1501);
  const int bells = common::scripted::BellCount();
  Play(K(kRight));
  Play(K(kDown));
  EXPECT_EQ(common::scripted::BellCount(), bells);
  EXPECT_EQ(E().lineCount, 2);
  EXPECT_EQ(Line(1), std::string(1498, 'a') + common::Gb("──┐"));
  EXPECT_EQ(moxi::CursorPos(), 1503);
}

// Left in column 1 of a view scrolled sideways moves the view: the cursor
// ends one drawing cell to the left.
TEST_F(DrawMode, LeftAtTheWindowEdgeMovesTheView) {
  Start(Doc({""}));
  Play(K(kCtrlRight));
  ASSERT_EQ(E().horizOffset, 40);
  Play(kCtrlD + K(kLeft));
  EXPECT_EQ(Line(1), std::string(40, ' ') + common::Gb("─"));
  EXPECT_EQ(E().horizOffset, 20);
  EXPECT_EQ(Cursor(), std::make_pair(1, 19));
  EXPECT_EQ(RowText(1), std::string(20, ' ') + "─");
}

// Keys that draw mode does not take work as without it.
TEST_F(DrawMode, OtherKeysBehaveAsWithoutDrawMode) {
  const std::string doc = Doc({"abc " + common::Gb("中文") + " def", "second", "third"});
  const std::string keys[] = {
      K(kEnd),
      K(kEnd) + K(kHome),
      K(kDel),
      K(kIns) + "xy",
      K(kShiftF9),
      K(kF10) + K(kShiftF10),
      K(kCtrlEnd),
      K(kCtrlHome),
      K(kCtrlPgDn),
  };
  for (const std::string& k : keys) {
    std::vector<std::string> rows[2], lines[2];
    std::pair<int, int> cursor[2];
    std::string modes[2];
    for (int draw = 0; draw < 2; ++draw) {
      Start(doc);
      if (draw) Play(kCtrlD + std::string(kCtrlF));  // draw on, Lcp off again
      Goto(1, 5);
      Play(k);
      lines[draw] = Lines();
      for (int r = 1; r <= 4; ++r) rows[draw].push_back(RowText(r));
      cursor[draw] = Cursor();
      modes[draw] = E().insertMode ? "ins" : "ovr";
    }
    EXPECT_EQ(lines[1], lines[0]) << core_test::Keys(k).size() << " keys";
    EXPECT_EQ(rows[1], rows[0]);
    EXPECT_EQ(cursor[1], cursor[0]);
    EXPECT_EQ(modes[1], modes[0]);
  }
}

TEST_F(DrawMode, TogglesShowOnTheStatusLine) {
  Start(Doc({"abc"}));
  Play(kCtrlD);
  EXPECT_NE(core_test::Status().find("Lcp ON ______Draw ON "), std::string::npos)
      << core_test::Status();
  Play(K(kCtrlPad5));
  EXPECT_NE(core_test::Status().find("Lcp ON ______Draw OFF"), std::string::npos)
      << core_test::Status();
  Play(K(kRight));  // draw mode off: Right only moves
  EXPECT_EQ(Line(1), "abc");
}

// The built program on a real terminal: a 2 x 2 table drawn with the
// arrow keys into an empty document, a word typed into a cell, saved.
class DrawModeTerminal : public ::testing::Test {
 protected:
  // One key, then wait for the cursor: keys sent together would count as a
  // held-down key.
  void Key(const std::string& name, int row, int col) {
    t_->SendKeys({name});
    ASSERT_TRUE(t_->WaitUntil([&](const std::vector<std::string>&) {
      return t_->Cursor() == std::make_pair(row, col);
    })) << name << " to " << row << "," << col << "\n" << t_->ScreenText();
  }
  void Keys(const std::string& name, int times, int row, int col, int dRow, int dCol) {
    for (int i = 1; i <= times; ++i) Key(name, row + i * dRow, col + i * dCol);
  }
  // Ctrl+D, then wait for the mode on the status line.
  void ToggleDraw(bool on) {
    t_->SendKeys({"C-d"});
    ASSERT_TRUE(t_->WaitUntil([&](const std::vector<std::string>& rows) {
      return rows[23].find(on ? "Draw ON" : "Draw OFF") != std::string::npos;
    })) << t_->ScreenText();
  }

  testing_support::ScratchDir dir_;
  std::unique_ptr<testing_support::TmuxSession> t_;
};

TEST_F(DrawModeTerminal, TableDrawnTypedAndSaved) {
  if (!testing_support::TmuxAvailable()) FAIL() << "tmux is not installed (./suite.sh installs it)";
  testing_support::CopyProgram("moxi.exe", dir_.path());
  t_ = std::make_unique<testing_support::TmuxSession>(
      std::vector<std::string>{dir_ / "moxi.exe"});
  ASSERT_TRUE(t_->started());
  ASSERT_TRUE(t_->WaitForRow(9, "Please input the filename")) << t_->ScreenText();
  t_->SendText("table.txt");
  t_->SendKeys({"Enter"});
  ASSERT_TRUE(t_->WaitForRow(24, "table.txt")) << t_->ScreenText();

  ToggleDraw(true);
  Keys("Right", 6, 1, 1, 0, 2);  // the top rule
  Keys("Down", 4, 1, 13, 1, 0);  // the right side, the document growing
  Keys("Left", 6, 5, 13, 0, -2); // the bottom rule
  Keys("Up", 4, 5, 1, -1, 0);    // the left side
  Key("Down", 2, 1);             // the top-left corner
  ToggleDraw(false);
  Key("Down", 3, 1);
  ToggleDraw(true);
  Keys("Right", 6, 3, 1, 0, 2);  // the middle rule
  Key("Down", 4, 13);            // its right end joins the side
  ToggleDraw(false);
  Keys("Up", 3, 4, 13, -1, 0);
  Keys("Left", 3, 1, 13, 0, -2);
  ToggleDraw(true);
  Keys("Down", 4, 1, 7, 1, 0);   // the middle vertical
  Key("Up", 4, 7);               // its bottom end joins the bottom rule
  ToggleDraw(false);             // Lcp mode stays on
  ASSERT_NE(t_->Row(24).find("Lcp ON"), std::string::npos) << t_->Row(24);
  Key("Home", 4, 1);
  Keys("Up", 2, 4, 1, -1, 0);
  Key("Right", 2, 3);
  t_->SendText("表格");
  ASSERT_TRUE(t_->WaitUntil([&](const std::vector<std::string>&) {
    return t_->Cursor() == std::make_pair(2, 7);
  })) << t_->ScreenText();

  t_->SendKeys({"F2"});
  ASSERT_TRUE(t_->WaitUntil([&](const std::vector<std::string>&) {
    return std::filesystem::exists("table.txt");
  })) << t_->ScreenText();
  const char* const table[] = {"┌──┬──┐", "│表格│    │", "├──┼──┤", "│    │    │",
                               "└──┴──┘"};
  std::string expected;
  for (const char* line : table) expected += common::Gb(line) + "\r\n";
  EXPECT_EQ(testing_support::ReadFile("table.txt"), expected);

  // Each ruling takes two terminal columns; every vertical stroke of the
  // table stands in the same column on every row.
  const std::set<std::string> downStrokes = {"┌", "┬", "┐", "│", "├", "┼", "┤", "└", "┴", "┘"};
  for (int r = 1; r <= 5; ++r)
    EXPECT_EQ(core_test::ColumnsOf(t_->Row(r), downStrokes), (std::vector<int>{1, 7, 13}))
        << t_->ScreenText();
  EXPECT_EQ(t_->Row(1), "┌─────┬─────┐");
  EXPECT_EQ(t_->Row(3), "├─────┼─────┤");
  EXPECT_EQ(t_->Row(5), "└─────┴─────┘");
  EXPECT_EQ(t_->Row(2), "│ 表格│     │");
  EXPECT_EQ(t_->Row(4), "│     │     │");
  EXPECT_EQ(t_->Row(6), "");

  t_->SendKeys({"C-q"});
  EXPECT_EQ(t_->WaitExit(), std::optional<int>(0));
}

}  // namespace
}  // namespace table_test
