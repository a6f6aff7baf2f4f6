// The terminal shows the screen model after every update as a fresh draw
// of it would: a program (this test program, run inside tmux as
// UpdatesChild.DISABLED_Run) changes its screen in hundreds of ways, once
// with an update after each change and once with one update at the end,
// and both terminals must show the same cells in the same colours.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "common/console.h"
#include "tests/harness/process.h"
#include "tests/harness/scratch.h"
#include "tests/harness/tmux.h"

using namespace common;
using testing_support::TmuxSession;

namespace {

constexpr int kSteps = 400;

// What the changes are made of: text, a hanzi, line type 2's row-06 codes
// (letters or rulings, as their neighbours decide), a row-09 ruling that
// makes them rulings, and a first byte standing alone.
const char* const kPieces[] = {"ab", " ", "  ", "\xD6\xD0", "\xA6\xA4", "\xA6\xA7", "\xA6\xB2",
                               "\xA6\xB6", "\xA6\xBA", "\xA6\xBE", "\xA9\xC0", "\xA9\xA4", "\xB0"};
// Colours as NO_COLOR shows them (plain and reverse), so that a blank
// looks the same whichever colour was current when it was written.
const unsigned char kAttrs[] = {0x07, 0x70, 0x17};

void ChangeTheScreen(std::mt19937& random, int step) {
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  ScreenModel& screen = Screen();
  switch (pick(10)) {
    case 0: {  // colours alone change
      const int row = 1 + pick(8), col = 1 + pick(30);
      Locate(row, col);
      PutCharAttr(ScreenByte(row, col), kAttrs[pick(3)], 1 + pick(6));
      break;
    }
    case 1: {
      const bool up = pick(2) == 0;
      const int first = 1 + pick(6);
      ScrollBand(up, 1 + pick(2), first, first + 2 + pick(4), 1, kScreenCols, kAttrs[pick(3)]);
      break;
    }
    case 2:
      screen.lineTypeTwo = !screen.lineTypeTwo;
      break;
    case 3:
      screen.textEdgeColumn = pick(2) == 0 ? 0 : 10 + pick(20);
      break;
    case 4:
      if (step % 97 == 0) {
        SetColour(7, 0);
        Cls();
        break;
      }
      [[fallthrough]];
    default: {
      const unsigned char attr = kAttrs[pick(3)];
      SetColour(attr & 15, attr >> 4);
      // Pairs start in odd columns, so that they stand above one another.
      Locate(1 + pick(8), 1 + 2 * pick(15));
      std::string text;
      for (int n = 1 + pick(5); n > 0; --n) text += kPieces[pick(sizeof kPieces / sizeof kPieces[0])];
      Print(text);
    }
  }
}

// Changes whose effect shows on a row they do not touch, or without a
// cell of the row changing.
void ChangeWhatRowsDependOn(bool everyStep) {
  ScreenModel& screen = Screen();
  screen.lineTypeTwo = false;
  screen.textEdgeColumn = 0;
  SetColour(7, 0);
  const std::string vertical = "\xA6\xA7", verticalRuling = "\xA9\xA6", teeRight = "\xA9\xC0";
  Locate(18, 19);
  Print("\xB0" "x");  // a first byte alone
  if (everyStep) Refresh();
  screen.textEdgeColumn = 19;  // where a cut character shows a blank
  if (everyStep) Refresh();
  Locate(20, 1);
  Print("a line marked as a block");
  if (everyStep) Refresh();
  Locate(20, 1);
  PutCharAttr(ScreenByte(20, 1), 0x70, 1);  // only the colour changes
  if (everyStep) Refresh();
  // A band scrolled in a colour the terminal cannot erase in: the row that
  // comes in is as it was, but not on the terminal.
  ScrollBand(true, 0, 21, 23, 1, kScreenCols, 0x70);
  if (everyStep) Refresh();
  ScrollBand(true, 1, 21, 23, 1, kScreenCols, 0x70);
  if (everyStep) Refresh();
  const struct {
    int row, col;
    std::string text;
  } steps[] = {
      {12, 1, "ab"},           // a ruling that becomes a letter
      {11, 1, vertical},
      {12, 1, teeRight},
      {12, 1, "ab"},
      {13, 1, vertical},       // a letter that becomes a ruling
      {14, 1, teeRight},
      {15, 5, vertical},       // letters, rulings once a third joins them
      {16, 5, vertical},
      {14, 5, verticalRuling},
  };
  for (const auto& s : steps) {
    Locate(s.row, s.col);
    Print(s.text);
    if (everyStep) Refresh();
  }
}

// Disabled: it runs only as the child that the test below starts in tmux.
TEST(UpdatesChild, DISABLED_Run) {
  const char* mode = std::getenv("MOXI_UPDATES_CHILD");
  if (!mode) FAIL() << "run only by TerminalUpdates";
  const bool everyStep = std::string(mode) == "every";
  InitConsole(ConsoleKind::Terminal);
  std::mt19937 random(2027);
  for (int step = 0; step < kSteps; ++step) {
    ChangeTheScreen(random, step);
    if (everyStep) Refresh();
  }
  ChangeWhatRowsDependOn(everyStep);
  SetColour(7, 0);
  Locate(kScreenRows, 1);
  Print("drawn");
  WaitKey();
  ShutdownConsole();
  _exit(0);
}

// The rows of tmux's capture as their cells, each character after "r" in
// reverse video or "b" in bold (else "."), blanks at the end of a row left
// out: whether tmux was sent them or not, they look the same. Attributes
// carry on from one row to the next.
std::vector<std::string> CellRows(const std::string& capture) {
  std::vector<std::string> rows(1);
  bool reverse = false, bold = false;
  auto trim = [](std::string& out) {
    while (out.size() >= 2 && out.compare(out.size() - 2, 2, ". ") == 0) out.resize(out.size() - 2);
  };
  const std::string& row = capture;
  for (size_t i = 0; i < row.size();) {
    if (row[i] == '\n') {
      trim(rows.back());
      rows.emplace_back();
      ++i;
      continue;
    }
    if (row.compare(i, 2, "\x1b[") == 0) {
      const size_t end = row.find('m', i);
      std::istringstream params(row.substr(i + 2, end - i - 2));
      for (std::string p; std::getline(params, p, ';');) {
        const int n = p.empty() ? 0 : std::stoi(p);
        if (n == 0) reverse = bold = false;
        if (n == 1 || n == 22) bold = n == 1;
        if (n == 7 || n == 27) reverse = n == 7;
      }
      i = end + 1;
      continue;
    }
    const unsigned char lead = static_cast<unsigned char>(row[i]);
    const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    rows.back() += reverse ? 'r' : bold ? 'b' : '.';
    rows.back() += row.substr(i, length);
    i += length;
  }
  trim(rows.back());
  if (rows.back().empty()) rows.pop_back();
  return rows;
}

std::string FinalScreen(const char* mode) {
  TmuxSession::Options o;
  o.env = {std::string("MOXI_UPDATES_CHILD=") + mode, "NO_COLOR=1"};
  TmuxSession t({testing_support::SelfPath(), "--gtest_filter=UpdatesChild.DISABLED_Run", "--gtest_also_run_disabled_tests"}, o);
  EXPECT_TRUE(t.WaitForRow(kScreenRows, "drawn", 30000)) << mode << "\n" << t.ScreenText();
  // Every cell in its colours, blanks at the end of a row too.
  const std::string rows = t.Command({"capture-pane", "-p", "-e", "-N", "-t", "main"});
  t.SendText("q");
  EXPECT_EQ(t.WaitExit(10000), std::optional<int>(0));
  return rows;
}

TEST(TerminalUpdates, UpdatesAfterEveryChangeShowWhatOneDrawShows) {
  ASSERT_TRUE(testing_support::TmuxAvailable()) << "tmux is needed for the terminal tests";
  testing_support::ScratchDir dir;
  const std::string once = FinalScreen("once");
  const std::string every = FinalScreen("every");
  const std::vector<std::string> want = CellRows(once), got = CellRows(every);
  ASSERT_EQ(want.size(), static_cast<size_t>(kScreenRows)) << once;
  ASSERT_EQ(got.size(), want.size()) << every;
  for (size_t r = 0; r < want.size(); ++r) EXPECT_EQ(got[r], want[r]) << "row " << r + 1;
}

}  // namespace
