// Tab and Shift+Tab by table cell or tab stop; setting and removing stops.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tests/moxi/core/editor_fixture.h"
#include "tests/moxi/table/table_keys.h"

namespace table_test {
namespace {

using common::Gb;
using core_test::Cursor;
using core_test::Doc;
using moxi::E;

// The tests play Tab, Shift+Tab, Ctrl+V and Ctrl+U, then compare the cursor or the whole stop list
// with values worked out by hand. Movement depends on both the rulings in the line and the stops,
// so the cases mix lines with and without rulings. Expected lists start from DefaultStopsWith,
// which assumes that Start has put the default stops back.
constexpr int kShiftTab = 15, kCtrlRight = 116;

// With two-byte rulings the cells begin at 3 and 9, and the text past the last ruling at 15.
const std::string kCells = Gb("│ab  │cd  │");      // rulings at 1, 7, 13
const std::string kChinese = "a" + Gb("一二三四五六");  // stop 13 is a second byte

std::vector<int> Stops() { return {E().tabStops.begin(), E().tabStops.end()}; }

std::vector<int> DefaultStopsWith(int extra) {
  std::vector<int> stops;
  // The stops are 1, 13, 25 and so on up to 589.
  for (int k = 1; k <= 50; ++k) stops.push_back(12 * k - 11);
  // The list stays at 50 entries: adding 20 puts it between 13 and 25, and 589 drops off the end.
  if (extra > 0) {
    stops.insert(std::upper_bound(stops.begin(), stops.end(), extra), extra);
    stops.pop_back();
  }
  return stops;
}

class TabStops : public core_test::EditorTest {};

TEST_F(TabStops, TabAndShiftTabMoveByCellOrStop) {
  struct Case {
    const char* what;
    std::string line;
    int col;
    const char* key;  // "T" Tab, "S" Shift+Tab
    int target;
  } cases[] = {
      {"no ruling, from 14", "hello", 14, "T", 25},
      {"into the next cell", kCells, 3, "T", 9},
      {"into the last cell", kCells, 9, "T", 15},
      {"from a ruling", kCells, 13, "T", 15},
      {"past the last ruling", kCells, 15, "T", 25},
      {"stop on a second byte", kChinese, 1, "T", 14},
      {"on a Chinese character", "abcdefghijk" + Gb("中"), 12, "T", 25},
      {"back to the cell start", kCells, 10, "S", 9},
      {"back from a cell start", kCells, 9, "S", 3},
      {"back from the first cell", kCells, 3, "S", 1},
      {"back from column 1", kCells, 1, "S", 1},
      {"back, no ruling", "hello", 30, "S", 25},
      {"back just past a stop", "hello", 15, "S", 13},
      {"back onto a stop", "hello", 14, "S", 1},
      {"back to a second byte", kChinese, 20, "S", 12},
  };
  // Shift+Tab from 15 stops at 13, but from 14 it goes on to 1, since a stop one column to the
  // left counts as already reached.
  for (const Case& c : cases) {
    Start(Doc({c.line}));
    Goto(1, c.col);
    Play(std::string(c.key) == "T" ? std::string(kTab) : K(kShiftTab));
    EXPECT_EQ(Cursor(), std::make_pair(1, c.target)) << c.what;
    EXPECT_EQ(moxi::Line(1), c.line) << c.what;
  }
}

TEST_F(TabStops, ShiftTabAtTheWindowEdgeMovesTheView) {
  Start(Doc({"hello"}));
  Play(K(kCtrlRight));
  ASSERT_EQ(E().horizOffset, 40);
  Goto(1, 5);  // position 45
  Play(K(kShiftTab));
  // Stop 37 lies left of the first visible position, 41, so the view moves to offset 20 and the
  // cursor shows at column 37 - 20 = 17.
  EXPECT_EQ(E().horizOffset, 20);
  EXPECT_EQ(Cursor(), std::make_pair(1, 17));  // stop 37
}

TEST_F(TabStops, SetAndClearAStop) {
  Start(Doc({"hello"}));
  Goto(1, 20);
  Play(kCtrlV);
  EXPECT_EQ(Stops(), DefaultStopsWith(20));
  Goto(1, 14);
  Play(kTab);
  EXPECT_EQ(Cursor(), std::make_pair(1, 20));
  Play(kCtrlU);
  // Setting 20 pushed 589 out, so clearing it leaves 49 stops. The last one, 577 at index 48, is
  // repeated to fill the fiftieth place.
  std::vector<int> doubled = DefaultStopsWith(0);
  doubled.back() = doubled[48];
  EXPECT_EQ(Stops(), doubled);
  Goto(1, 14);
  Play(kTab);
  EXPECT_EQ(Cursor(), std::make_pair(1, 25));
}

// A stop next to the cursor moves onto it; Ctrl+U takes only a stop next
// to the cursor.
TEST_F(TabStops, StopsNextToTheCursor) {
  struct Case {
    const char* what;
    const char* key;
    int col;
    int changed;  // index into the default stops, -1: unchanged
    int value;    // its new value, 0: removed
  } cases[] = {
      {"set beside 13", kCtrlV, 14, 1, 14},
      {"set before 13", kCtrlV, 12, 1, 12},
      {"set on 13", kCtrlV, 13, 1, 13},
      {"clear beside 13", kCtrlU, 14, 1, 0},
      {"clear two away", kCtrlU, 15, -1, 0},
      {"clear between stops", kCtrlU, 19, -1, 0},
  };
  for (const Case& c : cases) {
    Start(Doc({"hello"}));
    Goto(1, c.col);
    Play(c.key);
    std::vector<int> expected = DefaultStopsWith(0);
    // A set beside a stop replaces it in place, so no stop is lost at the end.
    if (c.changed >= 0 && c.value > 0) expected[c.changed] = c.value;
    if (c.changed >= 0 && c.value == 0) {
      expected.erase(expected.begin() + c.changed);
      // Here 589 was never pushed out, so it is the value that fills the freed last place.
      expected.push_back(expected.back());
    }
    EXPECT_EQ(Stops(), expected) << c.what;
  }
}

}  // namespace
}  // namespace table_test
