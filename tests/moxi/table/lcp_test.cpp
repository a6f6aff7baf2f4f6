// Lcp mode: typing, deleting and Enter stay inside a table cell and leave
// the rulings where they are.
#include <gtest/gtest.h>

#include "common/scripted.h"
#include "tests/moxi/core/editor_fixture.h"
#include "tests/moxi/table/table_keys.h"

namespace table_test {
namespace {

using common::Gb;
using core_test::Cursor;
using core_test::Doc;
using core_test::RowText;
using core_test::Type;
using moxi::E;
using moxi::Line;

constexpr int kIns = 82, kDel = 83, kF2 = 60;

class Lcp : public core_test::EditorTest {
 protected:
  void StartLcp(const std::string& doc, const std::string& settings = "") {
    Start(doc, settings);
    Play(kCtrlF);
    ASSERT_TRUE(E().lcpMode);
  }
};

// A typed character that would land on a ruling is refused with the bell,
// and the cursor jumps over the ruling.
TEST_F(Lcp, TypingOnARulingIsRefused) {
  const std::string row = Gb("│ab  │");
  struct Case {
    const char* what;
    bool insert;
    int col;
    const char* typed;
    bool refused;
    int cursorCol;
  } cases[] = {
      {"letter on the ruling, overwrite", false, 1, "x", true, 3},
      {"letter on the ruling, insert", true, 7, "x", true, 9},
      {"Chinese before the ruling, overwrite", false, 6, "中", true, 9},
      {"Chinese before the ruling, insert", true, 6, "中", true, 9},
      {"letter before the ruling, overwrite", false, 6, "x", false, 7},
      {"Chinese in the cell", false, 3, "中", false, 5},
  };
  for (const Case& c : cases) {
    StartLcp(Doc({row}));
    if (!c.insert) Play(K(kIns));
    Goto(1, c.col);
    const int bells = common::scripted::BellCount();
    Type(c.typed);
    EXPECT_EQ(common::scripted::BellCount(), bells + (c.refused ? 1 : 0)) << c.what;
    if (c.refused) {
      EXPECT_EQ(Line(1), row) << c.what;
      EXPECT_EQ(RowText(1), "│ab  │") << c.what;
    } else {
      EXPECT_NE(Line(1), row) << c.what;
    }
    EXPECT_EQ(Cursor(), std::make_pair(1, c.cursorCol)) << c.what;
    EXPECT_NE(Line(1).find(Gb("│")), std::string::npos) << c.what;
  }
}

// Without Lcp mode the same keys go into the text.
TEST_F(Lcp, WithoutLcpTheRulingIsOverwritten) {
  Start(Doc({Gb("│ab  │")}));
  Play(K(kIns));
  Goto(1, 1);
  Type("x");
  EXPECT_EQ(Line(1), "x ab  " + Gb("│"));
}

// Insertion pushes the cell text towards its ruling; what passes the end
// of the cell is lost, the ruling never moves.
TEST_F(Lcp, InsertStaysInTheCell) {
  struct Case {
    const char* what;
    std::string line;  // UTF-8
    int col;
    const char* typed;
    std::string after;  // UTF-8
    int cursorCol;
  } cases[] = {
      {"two letters and four blanks", "│ab    │cd│", 3, "x", "│xab   │cd│", 4},
      {"a full cell", "│abcdef│cd│", 3, "x", "│xabcde│cd│", 4},
      {"in the middle of a cell", "│ab    │", 4, "中", "│a中b  │", 6},
      {"half a character pushed out", "│ab中│", 3, "x", "│xab │", 4},
      {"no ruling to the right", "│ab", 3, "x", "│xab", 4},
      {"second cell", "│ab│cd  │", 7, "x", "│ab│xcd │", 8},
  };
  for (const Case& c : cases) {
    StartLcp(Doc({Gb(c.line)}));
    Goto(1, c.col);
    Type(c.typed);
    EXPECT_EQ(common::Utf8(Line(1)), c.after) << c.what;
    EXPECT_EQ(RowText(1), c.after) << c.what;
    EXPECT_EQ(Cursor(), std::make_pair(1, c.cursorCol)) << c.what;
  }
}

// Del and Backspace close the gap inside the cell with blanks at its end.
TEST_F(Lcp, DeleteStaysInTheCell) {
  struct Case {
    const char* what;
    std::string line;  // UTF-8
    int col;
    std::string keys;
    std::string after;  // UTF-8
    int cursorCol;
  } cases[] = {
      {"Del on the first character", "│ab    │cd│", 3, K(kDel), "│b     │cd│", 3},
      {"Del on a Chinese character", "│中文│", 3, K(kDel), "│文  │", 3},
      {"Del on a ruling", "│ab    │cd│", 9, K(kDel), "│ab    │cd│", 9},
      {"Del on the first ruling", "│ab│", 1, K(kDel), "│ab│", 1},
      {"Backspace behind a letter", "│ab│", 4, "\x08", "│b │", 3},
      {"Backspace behind a ruling", "│ab│cd│", 7, "\x08", "│ab│cd│", 5},
      {"Del with no ruling to the right", "│ab", 3, K(kDel), "│b", 3},
  };
  for (const Case& c : cases) {
    StartLcp(Doc({Gb(c.line)}));
    Goto(1, c.col);
    Play(c.keys);
    EXPECT_EQ(common::Utf8(Line(1)), c.after) << c.what;
    EXPECT_EQ(RowText(1), c.after) << c.what;
    EXPECT_EQ(Cursor(), std::make_pair(1, c.cursorCol)) << c.what;
  }
}

// Lines are not joined while Lcp mode is on: a ruling would move.
TEST_F(Lcp, NoJoinsAtTheLineEnds) {
  StartLcp(Doc({Gb("│ab│"), Gb("│cd│")}));
  Goto(1, 7);
  Play(K(kDel));
  Goto(2, 1);
  Play("\x08");
  EXPECT_EQ(E().lineCount, 2);
  EXPECT_EQ(Line(1), Gb("│ab│"));
  EXPECT_EQ(Line(2), Gb("│cd│"));
}

const char* const kTable[] = {
    "┌──┬──┐",
    "│ab  │cd  │",
    "├──┼──┤",
    "│    │    │",
    "└──┴──┘",
};

std::string TableDoc() {
  std::string doc;
  for (const char* l : kTable) doc += Gb(l) + "\r\n";
  return doc;
}

// Enter goes to the first position of the same cell in the next text row,
// over horizontal rulings.
TEST_F(Lcp, EnterGoesToTheCellBelow) {
  struct Case {
    const char* what;
    int row, col;
    std::pair<int, int> cursor;
  } cases[] = {
      {"over a ruling row, second cell", 2, 10, {4, 9}},
      {"over a ruling row, first cell", 2, 5, {4, 3}},
      {"on the ruling row itself", 3, 9, {4, 9}},
  };
  for (const Case& c : cases) {
    StartLcp(TableDoc());
    Goto(c.row, c.col);
    Play(kEnter);
    EXPECT_EQ(Cursor(), c.cursor) << c.what;
    EXPECT_EQ(E().lineCount, 5) << c.what;
    EXPECT_EQ(common::Utf8(Line(2)), kTable[1]) << c.what;
  }
}

// With no ruling and no tab stop to go back to, the cursor goes down
// where it stood, but not onto the second byte of a character there.
TEST_F(Lcp, EnterWithoutACellKeepsCharactersWhole) {
  StartLcp(Doc({"ab", "x" + Gb("中文")}));
  Play(kCtrlU);  // the stop at position 1 goes
  Play(kEnter);
  EXPECT_EQ(Cursor(), std::make_pair(2, 2));  // on 中, not on its second byte
}

// A cell row below the window is scrolled into it.
TEST_F(Lcp, EnterBelowTheWindowScrolls) {
  std::string doc;
  for (int i = 1; i <= 6; ++i) doc += "x\r\n";
  StartLcp(doc + TableDoc(), core_test::Settings(9));
  Goto(8, 10);  // line 8: the first text row of the table
  Play(kEnter);
  EXPECT_EQ(E().topOffset, 1);
  EXPECT_EQ(Cursor(), std::make_pair(9, 9));
  EXPECT_EQ(RowText(6), kTable[0]);
  EXPECT_EQ(RowText(7), kTable[1]);
  EXPECT_EQ(RowText(8), kTable[2]);
  EXPECT_EQ(RowText(9), kTable[3]);
}

// Below the last row of a table that ends the document a new line is
// added, so that what is typed there is kept.
TEST_F(Lcp, EnterPastTheLastRulingAddsALine) {
  StartLcp(TableDoc());
  Goto(4, 10);
  Play(kEnter);
  EXPECT_EQ(E().lineCount, 6);
  EXPECT_EQ(Cursor(), std::make_pair(6, 1));
  Type("x");
  Play(K(kF2));
  EXPECT_EQ(File(), TableDoc() + "x\r\n");
}

}  // namespace
}  // namespace table_test
