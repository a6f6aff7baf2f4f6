// Shift+F8 on the scripted console: the questions on the status row, the
// table inserted below the cursor line, Lcp mode and the cursor afterwards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/linetypes.h"
#include "common/scripted.h"
#include "moxi/core/screen.h"
#include "tests/moxi/core/editor_fixture.h"

namespace core_test {
namespace {

// The tests queue the key and its answers, run the editor until it stops, and compare the status
// row or the document with a table rebuilt from the expected widths and counts. InputEnded means a
// question was still waiting for an answer, Idle that the dialogue was over. Expected rulings
// mostly come from the line type in use, so Start must run before the helpers that look them up.
constexpr int kShiftF8 = 91;

std::string R(int role) { return common::RoleChar(E().lineType, role); }
std::string Times(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

class TableGenerator : public EditorTest {
 protected:
  // Shift+F8 with the answers, each ended by Enter.
  Outcome Generate(const std::vector<std::string>& answers) {
    // One answer too few is a way to stop at a chosen question and look at its prompt.
    moxi::test::QueueScan(kShiftF8);
    for (const std::string& a : answers) moxi::test::Queue(a + "\r");
    return moxi::test::RunUntilIdle();
  }
  // The row is kept in its two-byte encoding so that byte offsets equal screen columns; in UTF-8
  // the offsets in ExpectPrompt would be wrong.
  std::string StatusBytes() { return RowBytes(moxi::StatusRow()); }
  // The status row holds the prompt at column 5 with "*" before it.
  void ExpectPrompt(const std::string& prompt) {
    const std::string row = StatusBytes();
    EXPECT_EQ(row.substr(0, 4), "****");
    EXPECT_EQ(row.substr(4, prompt.size() + 2), prompt + "? ") << common::Utf8(row);
  }
  // Lines first.. hold a table of the given column widths, h text lines per
  // table row and r rows, and the line after it is next.
  void ExpectTable(int first, const std::vector<int>& widths, int h, int r) {
    const std::string H = R(common::kHorizontal), V = R(common::kVertical);
    // A joint follows each column but the last, which gets the right-hand character.
    auto rule = [&](int left, int joint, int right) {
      std::string line = R(left);
      for (size_t k = 0; k < widths.size(); ++k)
        line += Times(H, widths[k]) + R(k + 1 < widths.size() ? joint : right);
      return line;
    };
    // Widths count two-byte characters, so a column of 3 has three horizontals in a rule and six
    // blanks in a text line.
    std::string text = V;
    for (int w : widths) text += std::string(2 * w, ' ') + V;
    int n = first;
    EXPECT_EQ(Line(n++), rule(common::kTopLeft, common::kTopT, common::kTopRight));
    // Each table row is h text lines and the rule that closes it; only the last row closes with
    // the bottom rule.
    for (int g = 0; g < r; ++g) {
      for (int i = 0; i < h; ++i) EXPECT_EQ(Line(n++), text) << "line " << n - 1;
      const bool last = g == r - 1;
      EXPECT_EQ(Line(n++), last ? rule(common::kBottomLeft, common::kBottomT, common::kBottomRight)
                                : rule(common::kLeftT, common::kCross, common::kRightT))
          << "line " << n - 1;
    }
  }
};

TEST_F(TableGenerator, AsksForEachColumnThenTheRowsOnTheStatusRow) {
  Start(Doc({"title"}));
  moxi::test::QueueScan(kShiftF8);
  ASSERT_EQ(moxi::test::RunUntilIdle(), Outcome::InputEnded);
  ExpectPrompt(Gb("表的第 1 列为几个汉字宽度:"));
  EXPECT_EQ(common::ScreenAttr(moxi::StatusRow(), 1), common::ScreenAttr(moxi::StatusRow(), 79));

  Start(Doc({"title"}));
  ASSERT_EQ(Generate({"3", "12"}), Outcome::InputEnded);
  ExpectPrompt(Gb("表的第 3 列为几个汉字宽度:"));

  // A long answer before leaves nothing behind the next prompt.
  Start(Doc({"title"}));
  // The long text still reads as width 1 and is accepted, so the question for column 2 is drawn
  // over it.
  ASSERT_EQ(Generate({"1.00000000000000000000000000000000"}), Outcome::InputEnded);
  ExpectPrompt(Gb("表的第 2 列为几个汉字宽度:"));
  // The prompt is 26 bytes and "? " two more, so the stars must fill columns 33 to 79.
  EXPECT_EQ(StatusBytes().substr(4 + 28, 47), std::string(47, '*'));

  Start(Doc({"title"}));
  ASSERT_EQ(Generate({"3", ""}), Outcome::InputEnded);
  ExpectPrompt(Gb("每行表线内要几行汉字(默认为 1 ):"));

  Start(Doc({"title"}));
  ASSERT_EQ(Generate({"3", "", ""}), Outcome::InputEnded);
  ExpectPrompt(Gb("该表总共需要多少行 ( 默认为 10 行 ):"));
}

TEST_F(TableGenerator, EmptyFirstAnswerLeavesTheDocument) {
  Start(Doc({"one", "two"}));
  Goto(2, 3);
  // Idle after a single answer shows that no further question was asked.
  ASSERT_EQ(Generate({""}), Outcome::Idle);
  EXPECT_EQ(E().lineCount, 2);
  EXPECT_EQ(Line(2), "two");
  EXPECT_FALSE(E().lcpMode);
  EXPECT_EQ(Cursor(), std::make_pair(2, 1));
  EXPECT_EQ(Status().substr(0, 7), "doc.txt");
}

// The answers include those that are refused and asked again; widths, h and r describe the table
// that should result.
struct GeneratorCase {
  const char* what;
  int linesBefore;
  std::vector<std::string> answers;
  std::vector<int> widths;
  int h, r;
};

TEST_F(TableGenerator, InsertsTheTableTheAnswersAskFor) {
  const GeneratorCase cases[] = {
      {"two narrow columns, defaults", 2, {"1", "1", "", "", ""}, {1, 1}, 1, 10},
      {"800 refused, 10 asked again", 2, {"800", "10", "", "1", "1"}, {10}, 1, 1},
      {"widths rounded; zero ends", 2, {"2.5", "1.4", "0", "2", "3"}, {3, 1}, 2, 3},
      {"60 text lines give 50", 2, {"1", "", "60", "1"}, {1}, 50, 1},
      {"not numbers: one line, one row", 2, {"1", "", "abc", "x"}, {1}, 1, 1},
      {"blank answers take the defaults", 2, {"1", " ", " ", " "}, {1}, 1, 10},
      {"880 lines: 20 rows as asked", 880, {"1", "", "", "20"}, {1}, 1, 20},
      {"900 lines: 5 rows as asked", 900, {"1", "", "3", "5"}, {1}, 3, 5},
  };
  for (const GeneratorCase& c : cases) {
    SCOPED_TRACE(c.what);
    Start(NumberedLines(1, c.linesBefore));
    Goto(1, 4);
    ASSERT_EQ(Generate(c.answers), Outcome::Idle);
    const int inserted = (c.h + 1) * c.r + 1;
    ASSERT_EQ(E().lineCount, c.linesBefore + inserted);
    EXPECT_EQ(Line(1), "line 1");
    ExpectTable(2, c.widths, c.h, c.r);
    EXPECT_EQ(Line(2 + inserted), "line 2");
    EXPECT_TRUE(E().modified);
  }
}

TEST_F(TableGenerator, WidestTableStaysBelow1500Bytes) {
  // 2 + 740 * 2 + 2 = 1484; a 1st column of 745 (W = 1494) leaves room
  // for a 2nd of 1 (W = 1498), not of 2 (W = 1500).
  Start(Doc({"x"}));
  // 745 is accepted, 2 is refused and 1 is taken in its place; the blank then ends the columns.
  ASSERT_EQ(Generate({"745", "2", "1", "", "", "1"}), Outcome::Idle);
  ExpectTable(2, {745, 1}, 1, 1);
  EXPECT_EQ(Line(2).size(), 1498u);
}

TEST_F(TableGenerator, FiftyColumnsAtMost) {
  Start(Doc({"x"}));
  // No blank answer ends the columns here: after the fiftieth the line question must come by
  // itself, or the 2 would be taken as a width.
  std::vector<std::string> answers(50, "1");
  answers.push_back("2");  // taken by the line question
  answers.push_back("1");
  ASSERT_EQ(Generate(answers), Outcome::Idle);
  ExpectTable(2, std::vector<int>(50, 1), 2, 1);
}

TEST_F(TableGenerator, LcpOnAndTheCursorOnTheLineAbove) {
  Start(Doc({"one", "two", "three"}));
  Goto(2, 3);
  // One row of one text line makes three lines, 3 to 5, so "three" moves to row 6.
  ASSERT_EQ(Generate({"2", "", "", "1"}), Outcome::Idle);
  EXPECT_TRUE(E().lcpMode);
  EXPECT_NE(Status().find("Lcp ON"), std::string::npos) << Status();
  EXPECT_EQ(Cursor(), std::make_pair(2, 1));
  EXPECT_EQ(RowText(2), "two");
  EXPECT_EQ(RowText(3), common::Utf8(Line(3)));
  EXPECT_EQ(RowText(6), "three");
}

TEST_F(TableGenerator, TypeOneExampleBytes) {
  Start(Doc({"x"}), Settings(23, "1"));
  ASSERT_EQ(Generate({"2", "3", "", "", "1"}), Outcome::Idle);
  ASSERT_EQ(E().lineCount, 4);
  // The characters are written out instead of taken from R(), so a wrong entry in the role table
  // would show here. Widths 2 and 3 give 2 + 4 + 2 + 6 + 2 = 16 bytes.
  EXPECT_EQ(Line(2), Gb("┎──┰───┒"));
  EXPECT_EQ(Line(3), Gb("┃") + "    " + Gb("┃") + "      " + Gb("┃"));
  EXPECT_EQ(Line(4), Gb("┖──┸───┚"));
  EXPECT_EQ(Line(2).size(), 16u);
  EXPECT_EQ(RowText(2), "┎──┰───┒");
}

TEST_F(TableGenerator, TypeFourCorners) {
  Start(Doc({"x"}), Settings(23, "4"));
  ASSERT_EQ(Generate({"1", "", "", "2"}), Outcome::Idle);
  EXPECT_EQ(Line(2), Gb("┏━┓"));
  EXPECT_EQ(Line(3), Gb("┃") + "  " + Gb("┃"));
  EXPECT_EQ(Line(4), Gb("┣━┫"));
  EXPECT_EQ(Line(6), Gb("┗━┛"));
}

// A table takes the document past 1000 lines like any other: 960 lines and
// 30 rows of 50 text lines give 960 + 30 * 51 + 1.
TEST_F(TableGenerator, TableTakesTheDocumentPastAThousandLines) {
  Start(NumberedLines(1, 960));
  Goto(1, 4);
  const int bells = common::scripted::BellCount();
  ASSERT_EQ(Generate({"1", "", "50", "30"}), Outcome::Idle);
  EXPECT_EQ(E().lineCount, 960 + 30 * 51 + 1);
  ExpectTable(2, {1}, 50, 30);
  EXPECT_EQ(Line(E().lineCount), "line 960");
  EXPECT_TRUE(E().lcpMode);
  EXPECT_EQ(common::scripted::BellCount(), bells);
}

// A thousand million rows asked for by a slip: more than the memory left
// could hold, so the bell and the document as it was.
TEST_F(TableGenerator, TableBeyondTheMemoryLeftIsRefused) {
  Start(NumberedLines(1, 5));
  const int bells = common::scripted::BellCount();
  ASSERT_EQ(Generate({"700", "", "50", "999999999"}), Outcome::Idle);
  EXPECT_EQ(E().lineCount, 5);
  EXPECT_EQ(Line(2), "line 2");
  EXPECT_FALSE(E().lcpMode);
  EXPECT_EQ(common::scripted::BellCount(), bells + 1);
}

}  // namespace
}  // namespace core_test
