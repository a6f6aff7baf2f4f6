// Ctrl+X on the scripted console: the line table, the row and the cursor.
#include <gtest/gtest.h>

#include "common/linetypes.h"
#include "moxi/core/screen.h"
#include "tests/moxi/core/editor_fixture.h"

namespace core_test {
namespace {

constexpr char kCtrlX[] = "\x18";

const std::string kType = common::LoadLineType(3);
// A ruling takes two bytes and so two columns; the cursor columns in these tests count on that.
std::string Rule(int role) { return common::RoleChar(kType, role); }

class CentreCommand : public EditorTest {};

TEST_F(CentreCommand, CentresTheCellBetweenItsRulings) {
  const std::string V = Rule(common::kVertical);
  Start(Doc({V + "ab        " + V + "x"}));
  Goto(1, 3);
  Press(kCtrlX);
  EXPECT_EQ(Line(1), V + "    ab    " + V + "x");
  // 2 + 10 + 2 + 1 = 15 bytes: ruling, cell, ruling and the x, which must not move.
  EXPECT_EQ(RowBytes(1).substr(0, 15), V + "    ab    " + V + "x");
  EXPECT_TRUE(E().modified);
  EXPECT_EQ(Cursor(), std::make_pair(1, 3));
}

TEST_F(CentreCommand, OnTheRightVerticalLineTheCellToItsLeft) {
  const std::string V = Rule(common::kVertical);
  Start(Doc({V + "ab       " + V}));
  // The cell is bytes 3-11 and the right ruling starts at 12. Of its 7 blanks 3 go left and 4
  // right.
  Goto(1, 12);
  Press(kCtrlX);
  EXPECT_EQ(Line(1), V + "   ab    " + V);
}

TEST_F(CentreCommand, NothingOnCornersHorizontalsOrBehindTheLastRuling) {
  const std::string V = Rule(common::kVertical), H = Rule(common::kHorizontal);
  const std::string top = Rule(common::kTopLeft) + H + H + Rule(common::kTopRight);
  const std::string row = V + "ab  " + V;
  Start(Doc({top, row}));
  // In order: a corner, a horizontal ruling, the column just behind the closing ruling (bytes
  // 7-8), and one far past the line's end.
  const struct {
    int row, col;
  } places[] = {{1, 1}, {1, 3}, {2, 9}, {2, 20}};
  for (const auto& p : places) {
    Goto(p.row, p.col);
    Press(kCtrlX);
    EXPECT_EQ(Line(1), top);
    EXPECT_EQ(Line(2), row);
  }
  EXPECT_FALSE(E().modified);
}

TEST_F(CentreCommand, APlainLineWithinTheReflowWidth) {
  Start(Doc({"  abc", "x"}));
  Press(kCtrlX);
  EXPECT_EQ(Line(1), std::string(36, ' ') + "abc");
  EXPECT_EQ(RowText(1), std::string(36, ' ') + "abc");
  E().reflowWidth = 10;
  Goto(2, 1);
  Press(kCtrlX);
  // The changed width counts at once: (10 - 1) / 2 gives 4 blanks.
  EXPECT_EQ(Line(2), "    x");
}

TEST_F(CentreCommand, TheCursorKeepsToACharacterBoundary) {
  Start(Doc({"  " + Gb("中")}));
  Goto(1, 39);
  Press(kCtrlX);
  EXPECT_EQ(Line(1), std::string(37, ' ') + Gb("中"));
  // The character now fills columns 38-39, so column 39 would be its second half; the cursor steps
  // back to its start.
  EXPECT_EQ(Cursor(), std::make_pair(1, 38));
}

}  // namespace
}  // namespace core_test
