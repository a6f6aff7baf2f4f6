// Ctrl+C on the scripted console: column formulas over the line block,
// plain expressions typed in the text, and failures that reach the
// general error recovery.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/linetypes.h"
#include "common/scripted.h"
#include "moxi/core/editing.h"
#include "moxi/core/screen.h"
#include "moxi/table/calculation.h"
#include "tests/harness/scratch.h"
#include "tests/harness/tmux.h"
#include "tests/moxi/core/editor_fixture.h"

namespace core_test {
namespace {

constexpr char kCtrlC[] = "\x03";

std::string R(int role) { return common::RoleChar(common::LoadLineType(3), role); }
std::string Times(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}
const std::string V = R(common::kVertical);
// Cells of 4, 4 and 6 bytes.
std::string Rule(int left, int joint, int right) {
  const std::string H = R(common::kHorizontal);
  return R(left) + Times(H, 2) + R(joint) + Times(H, 2) + R(joint) + Times(H, 3) + R(right);
}
const std::string kTop = Rule(common::kTopLeft, common::kTopT, common::kTopRight);
const std::string kMiddle = Rule(common::kLeftT, common::kCross, common::kRightT);
const std::string kBottom = Rule(common::kBottomLeft, common::kBottomT, common::kBottomRight);
std::string Row(const std::string& c1, const std::string& c2, const std::string& c3 = "      ") {
  return V + c1 + V + c2 + V + c3 + V;
}

// The 78 text columns of window row r, as the user sees them.
std::string Shown(int r) { return common::Utf8(common::TrimRight(RowBytes(r).substr(0, 78))); }

class Calculation : public EditorTest {
 protected:
  // Lines 1-5 a table with two text rows, line 6 the formula; the block is
  // the table; the cursor right after the formula.
  void StartTable(const std::string& row1, const std::string& row2, const std::string& formula) {
    Start(Doc({kTop, row1, kMiddle, row2, kBottom, formula}), Settings());
    MarkLines(1, 5);
    Goto(6, static_cast<int>(formula.size()) + 1);
  }
  void MarkLines(int first, int count) {
    E().blockFirst = first;
    E().blockCount = count;
    E().blockFirstCol = 1;
    E().blockLastCol = 1;
  }
  Outcome Calculate() { return Press(kCtrlC); }
};

struct FormulaCase {
  std::string formula, c1, c2;
  std::string row;  // both text lines afterwards
};

TEST_F(Calculation, ColumnFormulaFillsTheTargetCellOfEveryTextLine) {
  const FormulaCase cases[] = {
      {"C3=C1*C2", " 12 ", "  3 ", Row(" 12 ", "  3 ", "    36")},
      {"C3=ROUND(C1/C2,2)", "10  ", "3   ", Row("10  ", "3   ", "  3.33")},
      {"C3=ROUND(C1/C2,2)", "1   ", "8   ", Row("1   ", "8   ", "   .13")},
      {"C3=ROUND(C1*2)", "12  ", "    ", Row("12  ", "    ", "    24")},
      {"C3=ROUND(C1/C2)", "7   ", "2   ", Row("7   ", "2   ", "     4")},  // halves go up
      {"C3=ROUND(C1/C2,-1)", "7   ", "2   ", Row("7   ", "2   ", "     4")},  // as 0
      {"C3=C1-C2", "10  ", "-4  ", Row("10  ", "-4  ", "    14")},  // 10--4
      {"C3=C1+C2", "10  ", "-4  ", Row("10  ", "-4  ", "     6")},  // 10+-4
      {"C3=C1*C2", "1234", "1000", Row("1234", "1000", "******")},  // 1234000: 7 bytes
      {"C3=C1*C2", "abc ", "5   ", Row("abc ", "5   ", "     0")},  // no number: 0
      {"C3=C1/C2*2", ".5  ", "4   ", Row(".5  ", "4   ", "   .25")},
      {"c3=round(c1/c2,1)", "1   ", "3   ", Row("1   ", "3   ", "    .3")},  // lower case
      {"C3=C01*C2", "3   ", "5   ", Row("3   ", "5   ", "    15")},  // a leading zero
      {"C3=C1*C2+C1", "2   ", "5   ", Row("2   ", "5   ", "    12")},
      {"C2=C1*3", "2   ", "x   ", Row("2   ", "   6")},  // another target cell
  };
  for (const FormulaCase& c : cases) {
    SCOPED_TRACE(c.formula + " with " + c.c1 + "," + c.c2);
    StartTable(Row(c.c1, c.c2), Row(c.c1, c.c2), c.formula);
    ASSERT_EQ(Calculate(), Outcome::Idle);
    EXPECT_EQ(Line(2), c.row);
    EXPECT_EQ(Line(4), c.row);
    EXPECT_EQ(Shown(2), common::Utf8(c.row));
    EXPECT_EQ(Line(1), kTop);
    EXPECT_EQ(Line(3), kMiddle);
    EXPECT_EQ(Line(5), kBottom);
    EXPECT_EQ(Line(6), c.formula);
    EXPECT_EQ(Cursor(), std::make_pair(6, static_cast<int>(c.formula.size()) + 1));
    EXPECT_TRUE(E().modified);
  }
}

TEST_F(Calculation, EachLineItsOwnValues) {
  Start(Doc({kTop, Row(" 12 ", "  3 "), kMiddle, Row("10  ", "-4  "), kBottom,
             "total C3=C1*C2"}), Settings());
  MarkLines(1, 5);
  Goto(6, 15);
  ASSERT_EQ(Calculate(), Outcome::Idle);
  EXPECT_EQ(Line(2), Row(" 12 ", "  3 ", "    36"));
  EXPECT_EQ(Line(4), Row("10  ", "-4  ", "   -40"));
  EXPECT_EQ(Line(6), "total C3=C1*C2");
}

TEST_F(Calculation, OnlyTheLinesOfTheBlock) {
  StartTable(Row("1   ", "2   "), Row("3   ", "4   "), "C3=C1+C2");
  MarkLines(1, 3);
  ASSERT_EQ(Calculate(), Outcome::Idle);
  EXPECT_EQ(Line(2), Row("1   ", "2   ", "     3"));
  EXPECT_EQ(Line(4), Row("3   ", "4   "));
}

TEST_F(Calculation, FormulasThatDoNothing) {
  const char* formulas[] = {
      "C0=C1",     // no target cell 0
      "C=C1",      // no cell number
      "C3=C",      // a reference without digits
      "C3=C0*2",   // a reference to cell 0
      "C3=C9",     // no line has cell 9
      "C3C1",      // no "="
      "C3=",       // nothing after "="
      "C3=ROUND(", // an empty ROUND
      "C9=C1",     // no line has cell 9 to write
      "C1",        // too short
  };
  for (const char* f : formulas) {
    SCOPED_TRACE(f);
    StartTable(Row("1   ", "2   "), Row("3   ", "4   "), f);
    ASSERT_EQ(Calculate(), Outcome::Idle);
    EXPECT_EQ(Line(2), Row("1   ", "2   "));
    EXPECT_EQ(Line(4), Row("3   ", "4   "));
    EXPECT_EQ(Line(6), f);
    EXPECT_FALSE(E().modified);
  }
}

TEST_F(Calculation, NoBlockNoCalculation) {
  StartTable(Row("1   ", "2   "), Row("3   ", "4   "), "C3=C1+C2");
  MarkLines(0, 0);
  ASSERT_EQ(Calculate(), Outcome::Idle);
  EXPECT_EQ(Line(2), Row("1   ", "2   "));
  EXPECT_FALSE(E().modified);
}

TEST_F(Calculation, LineWithoutAReferencedCellIsSkipped) {
  // Line 4 has two cells only: cell 3 is missing there.
  Start(Doc({Row("1   ", "2   "), "plain text", V + "5   " + V + "6   " + V, "C3=C1+C2"}),
        Settings());
  MarkLines(1, 3);
  Goto(4, 9);
  ASSERT_EQ(Calculate(), Outcome::Idle);
  EXPECT_EQ(Line(1), Row("1   ", "2   ", "     3"));
  EXPECT_EQ(Line(2), "plain text");
  EXPECT_EQ(Line(3), V + "5   " + V + "6   " + V);
}

TEST_F(Calculation, RulingsOfAnotherLineTypeAreNoCells) {
  const std::string v1 = common::RoleChar(common::LoadLineType(1), common::kVertical);
  const std::string other = v1 + "1   " + v1 + "2   " + v1 + "      " + v1;
  Start(Doc({other, "C3=C1+C2"}), Settings());
  MarkLines(1, 1);
  Goto(2, 9);
  ASSERT_EQ(Calculate(), Outcome::Idle);
  EXPECT_EQ(Line(1), other);
}

struct FailureCase {
  const char* what;
  std::string formula, c2First;  // cell 2 of the first line (cell 1 holds 2)
  std::string c1, c2;            // cells of the second line
  std::string first;             // cell 3 of the first line afterwards
  std::string reason;            // on the status row until the next key
};

TEST_F(Calculation, FailuresReachTheErrorRecoveryAndKeepEarlierLines) {
  const FailureCase cases[] = {
      {"division by zero", "C3=C1/C2", "1   ", "1   ", "0   ", "     2", "division by zero"},
      {"overflow", "C3=C1^C2", "2   ", "10  ", "99  ", "     4", "overflow (beyond 1.7D+38)"},
      {"negative to a fraction", "C3=C1^C2", "2   ", "-8  ", ".5  ", "     4",
       "a negative number to a fractional power"},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A long document, the view scrolled down to the table.
    std::string doc = NumberedLines(1, 40);
    doc += Doc({kTop, Row("2   ", c.c2First), kMiddle,
                Row(c.c1, c.c2), kBottom, c.formula});
    Start(doc, Settings());
    moxi::GotoPosition(46, static_cast<int>(c.formula.size()) + 1);
    ASSERT_GT(E().topOffset, 0);
    MarkLines(41, 5);
    ASSERT_EQ(Calculate(), Outcome::Idle);
    EXPECT_EQ(Line(42).substr(Line(42).size() - 8), c.first + V);
    EXPECT_EQ(Line(44), Row(c.c1, c.c2));
    // The view is back at the top of the document.
    EXPECT_EQ(E().topOffset, 0);
    EXPECT_EQ(Cursor(), std::make_pair(1, 1));
    EXPECT_EQ(RowText(1), "line 1");
    EXPECT_EQ(Status(), "计算出错 Calculation failed: " + c.reason);
    EXPECT_TRUE(E().modified);
    // The editor goes on; the next key brings the status line back.
    ASSERT_EQ(Press("z"), Outcome::Idle);
    EXPECT_EQ(Line(1), "zline 1");
    EXPECT_EQ(Status().substr(0, 7), "doc.txt");
  }
}

struct ExpressionCase {
  std::string line;
  int col;  // cursor position
  std::string after;
};

TEST_F(Calculation, PlainExpressionGetsItsValueAfterIt) {
  const ExpressionCase cases[] = {
      {"3+4*2", 6, "3+4*2=11"},  // the trailing blank goes while the editor waits
      {"3+4*2 rest", 6, "3+4*2=11  rest"},
      {"sum: 10/4", 10, "sum: 10/4=2.5"},
      {"2*(3+4)", 8, "2*(3+4)=14"},
      {"1/3", 4, "1/3=.3333333333333333"},
      {"3+4*2", 9, "3+4*2   =11"},  // beyond the end: blanks up to the cursor
      {"a 2e3", 6, "a 2e3=2000"},
      {"C1+2", 5, "C1+2"},    // a cell reference with no "="
      {"1+C2", 5, "1+C2"},    // a reference in a plain expression
      {"12", 3, "12"},        // too short
      {"abc", 4, "abc"},      // no formula at all
  };
  for (const ExpressionCase& c : cases) {
    SCOPED_TRACE(c.line);
    Start(Doc({"first", c.line}));
    Goto(2, c.col);
    ASSERT_EQ(Calculate(), Outcome::Idle);
    EXPECT_EQ(Line(2), c.after);
    EXPECT_EQ(Shown(2), c.after);
    EXPECT_EQ(Cursor(), std::make_pair(2, c.col));
    EXPECT_EQ(E().modified, c.after != c.line);
  }
}

TEST_F(Calculation, ExpressionAfterChineseText) {
  Start(Doc({Gb("合计") + "12*3"}));
  Goto(1, 9);
  ASSERT_EQ(Calculate(), Outcome::Idle);
  EXPECT_EQ(Line(1), Gb("合计") + "12*3=36");
  EXPECT_EQ(RowText(1), "合计12*3=36");
}

TEST_F(Calculation, FailingExpressionLeavesTheLine) {
  Start(Doc({"x", "1/0"}));
  Goto(2, 4);
  ASSERT_EQ(Calculate(), Outcome::Idle);
  EXPECT_EQ(Line(2), "1/0");
  EXPECT_EQ(Cursor(), std::make_pair(1, 1));
  EXPECT_EQ(Status(), "计算出错 Calculation failed: division by zero");
}

TEST_F(Calculation, ExpressionPastPosition1500IsCalculated) {
  const std::string line = std::string(1494, 'x') + " 1+2";
  Start(Doc({line}));
  moxi::GotoPosition(1, 1499);
  const int bells = common::scripted::BellCount();
  ASSERT_EQ(Calculate(), Outcome::Idle);
  EXPECT_EQ(common::TrimRight(Line(1)), line + "=3");
  EXPECT_EQ(common::scripted::BellCount(), bells);
}

TEST(GetCell, CellsBetweenVerticalLines) {
  moxi::ResetEditor();
  E().lineType = common::LoadLineType(3);
  const std::string line = R(common::kLeftT) + "ab" + V + "cd" + Gb("中") + V + V + "ef";
  const moxi::TableCell one = moxi::GetCell(line, 1);
  EXPECT_EQ(one.text, "cd" + Gb("中"));
  EXPECT_EQ(one.start, 7);
  EXPECT_EQ(moxi::GetCell(line, 2).text, "");  // two verticals side by side
  EXPECT_EQ(moxi::GetCell(line, 3).text, "");  // no closing vertical
  EXPECT_EQ(moxi::GetCell(line, 0).text, "");
}

// ---- typed for real: moxi.exe in tmux --------------------------------------

namespace calc_terminal {

using testing_support::TmuxSession;

// One key, then wait until the cursor is where it should be (keys sent
// together would count as a held-down key).
void Key(TmuxSession& t, const std::string& name, int row, int col) {
  t.SendKeys({name});
  ASSERT_TRUE(t.WaitUntil([&](const std::vector<std::string>&) {
    return t.Cursor() == std::make_pair(row, col);
  })) << name << " to " << row << "," << col << "\n" << t.ScreenText();
}

// Typed one character at a time, each waited for.
void Text(TmuxSession& t, const std::string& ascii, int row, int col) {
  for (size_t i = 0; i < ascii.size(); ++i) {
    t.SendText(ascii.substr(i, 1));
    const int at = col - static_cast<int>(ascii.size() - 1 - i);
    ASSERT_TRUE(t.WaitUntil([&](const std::vector<std::string>&) {
      return t.Cursor() == std::make_pair(row, at);
    })) << ascii << " at " << i << "\n" << t.ScreenText();
  }
}

void Answer(TmuxSession& t, const std::string& answer, const std::string& nextPrompt) {
  if (!answer.empty()) t.SendText(answer);
  t.SendKeys({"Enter"});
  ASSERT_TRUE(t.WaitFor(nextPrompt)) << nextPrompt << "\n" << t.ScreenText();
}

bool RowHas(const std::vector<std::string>& rows, int row, const std::string& utf8) {
  return static_cast<int>(rows.size()) >= row && rows[row - 1].find(utf8) != std::string::npos;
}

TEST(CalculationTerminal, GenerateFillCalculateAndSave) {
  if (!testing_support::TmuxAvailable()) FAIL() << "tmux is not installed (./suite.sh installs it)";
  testing_support::ScratchDir dir;
  testing_support::CopyProgram("moxi.exe", dir.path());
  TmuxSession t({dir / "moxi.exe"});
  ASSERT_TRUE(t.started());
  ASSERT_TRUE(t.WaitFor("Please input the filename")) << t.ScreenText();
  t.SendText("calc.txt");
  t.SendKeys({"Enter"});
  ASSERT_TRUE(t.WaitForRow(24, "calc.txt")) << t.ScreenText();

  // Three columns of three characters, one text line a row, two rows.
  t.SendKeys({"S-F8"});
  ASSERT_TRUE(t.WaitFor("表的第 1 列为几个汉字宽度:?")) << t.ScreenText();
  Answer(t, "3", "表的第 2 列为几个汉字宽度:?");
  Answer(t, "3", "表的第 3 列为几个汉字宽度:?");
  Answer(t, "3", "表的第 4 列为几个汉字宽度:?");
  Answer(t, "", "每行表线内要几行汉字(默认为 1 ):?");
  Answer(t, "", "该表总共需要多少行 ( 默认为 10 行 ):?");
  t.SendText("2");
  t.SendKeys({"Enter"});
  ASSERT_TRUE(t.WaitForRow(24, "Lcp ON")) << t.ScreenText();
  ASSERT_TRUE(t.WaitUntil([&](const std::vector<std::string>& rows) {
    return RowHas(rows, 6, "┘") && t.Cursor() == std::make_pair(1, 1);
  })) << t.ScreenText();

  // Numbers into the first two cells of both text rows; Lcp keeps the rulings.
  Key(t, "Down", 2, 1);
  Key(t, "Down", 3, 1);
  Key(t, "Right", 3, 3);
  Text(t, "12", 3, 5);
  Key(t, "Tab", 3, 11);
  Text(t, "3", 3, 12);
  Key(t, "Down", 4, 11);
  Key(t, "Down", 5, 11);
  Key(t, "Home", 5, 1);
  Key(t, "Right", 5, 3);
  Text(t, "10", 5, 5);
  Key(t, "Tab", 5, 11);
  Text(t, "-4", 5, 13);

  // The table becomes the line block.
  Key(t, "Home", 5, 1);
  for (int row = 4; row >= 2; --row) Key(t, "Up", row, 1);
  t.SendKeys({"F8"});
  ASSERT_TRUE(t.WaitUntil([](const std::vector<std::string>& rows) {
    return rows[1].size() > 0 && rows[1].back() == '<';
  })) << t.ScreenText();
  for (int row = 3; row <= 6; ++row) Key(t, "Down", row, 1);
  t.SendKeys({"F8"});
  ASSERT_TRUE(t.WaitUntil([](const std::vector<std::string>& rows) {
    return rows[5].size() > 0 && rows[5].back() == '<';
  })) << t.ScreenText();

  // Lcp off, a new line below the table, the formula, Ctrl+C.
  t.SendKeys({"C-f"});
  ASSERT_TRUE(t.WaitForRow(24, "Lcp OFF")) << t.ScreenText();
  Key(t, "End", 6, 27);
  Key(t, "Enter", 7, 1);
  Text(t, "C3=C1*C2", 7, 9);
  t.SendKeys({"C-c"});
  ASSERT_TRUE(t.WaitUntil([](const std::vector<std::string>& rows) {
    return RowHas(rows, 3, "    36│") && RowHas(rows, 5, "   -40│");
  })) << t.ScreenText();
  ASSERT_EQ(t.Cursor(), std::make_pair(7, 9));

  // A plain expression on the next line.
  Key(t, "Enter", 8, 1);
  Text(t, "2*(3+4)", 8, 8);
  t.SendKeys({"C-c"});
  ASSERT_TRUE(t.WaitForRow(8, "2*(3+4)=14")) << t.ScreenText();
  ASSERT_EQ(t.Cursor(), std::make_pair(8, 8));

  t.SendKeys({"F2"});
  const std::string H3 = Times(R(common::kHorizontal), 3);
  const std::string expected = Doc({
      "",
      R(common::kTopLeft) + H3 + R(common::kTopT) + H3 + R(common::kTopT) + H3 +
          R(common::kTopRight),
      V + "12    " + V + "3     " + V + "    36" + V,
      R(common::kLeftT) + H3 + R(common::kCross) + H3 + R(common::kCross) + H3 +
          R(common::kRightT),
      V + "10    " + V + "-4    " + V + "   -40" + V,
      R(common::kBottomLeft) + H3 + R(common::kBottomT) + H3 + R(common::kBottomT) + H3 +
          R(common::kBottomRight),
      "C3=C1*C2",
      "2*(3+4)=14",
  });
  const std::string saved = dir / "calc.txt";
  ASSERT_TRUE(t.WaitUntil([&](const std::vector<std::string>&) {
    return std::filesystem::exists(saved) && testing_support::ReadFile(saved) == expected;
  })) << (std::filesystem::exists(saved) ? common::Utf8(testing_support::ReadFile(saved)) : "");
  t.SendKeys({"C-q"});
  EXPECT_TRUE(t.WaitExit().has_value());
}

}  // namespace calc_terminal

}  // namespace
}  // namespace core_test
