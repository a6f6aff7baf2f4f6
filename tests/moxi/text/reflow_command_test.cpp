// Ctrl+A on the scripted console: the dialogue, the reflowed block, the view.
#include <gtest/gtest.h>

#include "common/linetypes.h"
#include "moxi/core/editing.h"
#include "moxi/core/screen.h"
#include "tests/moxi/core/editor_fixture.h"

namespace core_test {
namespace {

constexpr char kCtrlA[] = "\x01";

// Drives Ctrl+A from the prompt to the stored lines. MarkLines sets the block, Reflow gives the
// key and the answer, and Lines returns the document for comparison. MarkLines has to follow
// Start, which begins a new document, and the block must be in view or the command refuses it.
class ReflowCommand : public EditorTest {
 protected:
  // Both columns are 1, yet the tests expect the lines to be reflowed over their full width: the
  // line range decides what is reflowed.
  void MarkLines(int first, int count) {
    E().blockFirst = first;
    E().blockCount = count;
    E().blockFirstCol = 1;
    E().blockLastCol = 1;
  }
  // An empty answer sends just Enter, which accepts the width shown in the prompt.
  Outcome Reflow(const std::string& answer) {
    moxi::test::Queue(kCtrlA);
    moxi::test::Queue(answer + "\r");
    return moxi::test::RunUntilIdle();
  }
  // Runs up to lineCount, so a line too many or too few fails a comparison as surely as wrong
  // text.
  std::vector<std::string> Lines() {
    std::vector<std::string> out;
    for (int n = 1; n <= E().lineCount; ++n) out.push_back(Line(n));
    return out;
  }
};

TEST_F(ReflowCommand, WithoutABlockSaysSoAndWaitsForAKey) {
  Start(Doc({"abc", "def"}));
  moxi::test::Queue(kCtrlA);
  ASSERT_EQ(moxi::test::RunUntilIdle(), Outcome::InputEnded);
  const std::string status = RowBytes(moxi::StatusRow());
  EXPECT_EQ(status.substr(0, 34), std::string(34, '*'));
  EXPECT_EQ(status.substr(34, 30), Gb("(未定义行块或光标不在行块附近,"));
  // The second message is compared from its seventh byte, past the bracket, two characters and the
  // plus sign (1 + 4 + 1). The remaining 15 bytes directly follow the 30 of the first message,
  // which start at offset 34.
  EXPECT_EQ(status.substr(64, 15), Gb("(字母+回车键放弃排版)").substr(6));
}

TEST_F(ReflowCommand, BlockOutOfViewIsRefusedAfterAKey) {
  Start(NumberedLines(1, 60));
  MarkLines(40, 3);
  moxi::test::Queue(kCtrlA);
  // This x is the key the message waits for. It must be used up there: typed into the document, it
  // would set modified.
  moxi::test::Queue("x");
  EXPECT_EQ(moxi::test::RunUntilIdle(), Outcome::Idle);
  EXPECT_EQ(Line(40), "line 40");
  EXPECT_EQ(Line(41), "line 41");
  EXPECT_FALSE(E().modified);
  EXPECT_EQ(Status().substr(0, 4), "doc.");
}

TEST_F(ReflowCommand, AsksForTheWidthShowingTheCurrentOne) {
  Start(Doc({"abc", "def"}));
  MarkLines(1, 2);
  moxi::test::Queue(kCtrlA);
  // The run stops inside the prompt because no answer is queued, which leaves the question on the
  // status row. The width is shown three places wide, hence the blank before 76.
  ASSERT_EQ(moxi::test::RunUntilIdle(), Outcome::InputEnded);
  const std::string status = RowBytes(moxi::StatusRow());
  const std::string prompt =
      Gb("现对行块内容排版,宽度为") + " 76" + Gb(" 若改之,请输新值:") + "? ";
  EXPECT_EQ(status.substr(0, 4), "****");
  EXPECT_EQ(status.substr(4, prompt.size()), prompt);
}

TEST_F(ReflowCommand, WidthAnswers) {
  using L = std::vector<std::string>;
  // Widths from 2 to 120 are taken, after rounding: "1.6" counts as 2 and cuts each word into
  // pieces of at most two letters. At width 5 "abc def" needs seven columns and stays on two
  // lines, so modified is what tells that case from a refused answer. A refused answer keeps 76.
  const struct {
    const char* answer;
    bool reflowed;
    int width;
    L lines;
  } cases[] = {{"", true, 76, {"abc def"}},
               {"5", true, 5, {"abc", "def"}},
               {"1.6", true, 2, {"ab", "c", "de", "f"}},
               {"120", true, 120, {"abc def"}},
               {"abc", false, 76, {"abc", "def"}},
               {"1", false, 76, {"abc", "def"}},
               {"121", false, 76, {"abc", "def"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    // A new start for each case also brings the width back to 76, so the 120 accepted in one case
    // does not carry over into the next.
    Start(Doc({"abc", "def"}));
    MarkLines(1, 2);
    Reflow(c.answer);
    EXPECT_EQ(E().modified, c.reflowed);
    EXPECT_EQ(E().reflowWidth, c.width);
    EXPECT_EQ(Lines(), c.lines);
    EXPECT_EQ(Status().substr(0, 4), "doc.");
  }
}

TEST_F(ReflowCommand, ChineseAndEnglishParagraphWithTheLinesAroundIt) {
  const std::string zh30 = [] {
    std::string s;
    for (int i = 0; i < 30; ++i) s += Gb("中");
    return s;
  }();
  Start(Doc({"before", zh30, zh30 + zh30, "   and some English words", "after"}));
  MarkLines(2, 3);
  Goto(1, 1);
  Reflow("40");
  // The lengths are bytes: 20 hold ten characters and 40 hold twenty, a full line at this width.
  // The 90 characters fill four lines and leave ten, 20 columns wide. " and some English" adds 17,
  // and one more blank in each of its three gaps brings the line to 40. "words" no longer fits and
  // ends the paragraph unjustified.
  const std::string zh10 = zh30.substr(0, 20), zh20 = zh30.substr(0, 40);
  // 90 characters make four full lines; the English words join with a
  // blank and the full line is justified at its blanks.
  EXPECT_EQ(Lines(), (std::vector<std::string>{"before", zh20, zh20, zh20, zh20,
                                               zh10 + "  and  some  English", "words",
                                               "after"}));
  // The block grows from three lines to six, 2-7, and so still covers the whole paragraph.
  EXPECT_EQ(E().blockFirst, 2);
  EXPECT_EQ(E().blockCount, 6);
  // The cursor is on the block's last line, column 1; the screen shows it.
  EXPECT_EQ(moxi::CursorLine(), 7);
  EXPECT_EQ(Cursor().second, 1);
  EXPECT_EQ(RowBytes(6).substr(0, 40), zh10 + "  and  some  English");
  EXPECT_EQ(RowText(7).substr(0, 5), "words");
  EXPECT_EQ(RowText(8), "after");
  // The marker in the last column must follow the new end of the block: row 7 carries it, and row
  // 8, the line after the block, does not.
  EXPECT_EQ(RowBytes(7)[79], '<');
  EXPECT_EQ(RowBytes(8)[79], ' ');
}

// "Hello, world. How" is 17 columns and gets three more blanks to fill 20. The next line has 14
// before justifying, so 3.14159 would not fit behind it and moves down whole instead of being
// split at its point. The last line is left unjustified.
TEST_F(ReflowCommand, LatinTextKeepsItsBlanksAndItsNumbersWhole) {
  Start(Doc({"Hello, world. How are you?", "Pi is 3.14159 >> e.", "end"}));
  MarkLines(1, 2);
  Reflow("20");
  EXPECT_EQ(Lines(), (std::vector<std::string>{"Hello,  world.   How", "are  you?    Pi   is",
                                               "3.14159 >> e.", "end"}));
  Scan(kF2);
  EXPECT_EQ(File(), Doc({"Hello,  world.   How", "are  you?    Pi   is", "3.14159 >> e.", "end"}));
}

// The block takes in the table and "ghi", but the text behind the table is not reflowed. The count
// drops from 5 to 1 and covers just the joined line.
TEST_F(ReflowCommand, StopsInFrontOfATableAndTheBlockShrinks) {
  const std::string lt = common::LoadLineType(3);
  const std::string rule = common::RoleChar(lt, common::kTopLeft) +
                           common::RoleChar(lt, common::kHorizontal) +
                           common::RoleChar(lt, common::kTopRight);
  const std::string row = common::RoleChar(lt, common::kVertical) + "ab" +
                          common::RoleChar(lt, common::kVertical);
  Start(Doc({"abc", "def", rule, row, "ghi"}));
  MarkLines(1, 5);
  Reflow("");
  EXPECT_EQ(Lines(), (std::vector<std::string>{"abc def", rule, row, "ghi"}));
  EXPECT_EQ(E().blockFirst, 1);
  EXPECT_EQ(E().blockCount, 1);
}

TEST_F(ReflowCommand, ABlockStartingWithATableLineIsLeftAsItIs) {
  const std::string lt = common::LoadLineType(3);
  const std::string rule = common::RoleChar(lt, common::kTopLeft) +
                           common::RoleChar(lt, common::kTopRight);
  Start(Doc({"abc", rule, "def"}));
  MarkLines(2, 2);
  Goto(1, 2);
  Reflow("");
  EXPECT_EQ(Lines(), (std::vector<std::string>{"abc", rule, "def"}));
  EXPECT_EQ(E().blockFirst, 2);
  EXPECT_EQ(E().blockCount, 2);
  EXPECT_EQ(Cursor(), std::make_pair(1, 2));
  EXPECT_EQ(Status().substr(0, 4), "doc.");
  Scan(kF2);
  EXPECT_EQ(File(), Doc({"abc", rule, "def"}));
}

// The five lines become one, with single blanks between the words and no gap for the empty lines.
// The six leading blanks come out as four.
TEST_F(ReflowCommand, BlankLinesGoAndTheIndentStays) {
  Start(Doc({"      one", "", "two", "", "three", "end"}));
  MarkLines(1, 5);
  Reflow("");
  EXPECT_EQ(Lines(), (std::vector<std::string>{"    one two three", "end"}));
  Scan(kF2);
  EXPECT_EQ(File(), Doc({"    one two three", "end"}));
}

// A block past line 1000 is reflowed, and the document grows as it needs.
TEST_F(ReflowCommand, PastLine1000TheDocumentGrows) {
  std::string doc = NumberedLines(1, 1499) + Doc({std::string(40, 'x')}) + NumberedLines(1501, 1600);
  Start(doc);
  moxi::GotoPosition(1500, 1);
  moxi::test::RunUntilIdle();
  MarkLines(1500, 1);
  const int bells = common::scripted::BellCount();
  Reflow("2");
  EXPECT_EQ(common::scripted::BellCount(), bells);
  EXPECT_EQ(E().lineCount, 1619);
  EXPECT_EQ(Line(1499), "line 1499");
  EXPECT_EQ(Line(1500), "xx");
  EXPECT_EQ(Line(1519), "xx");
  EXPECT_EQ(Line(1520), "line 1501");
  EXPECT_EQ(E().blockFirst, 1500);
  EXPECT_EQ(E().blockCount, 20);
  EXPECT_TRUE(E().modified);
}

TEST_F(ReflowCommand, AResultThatJustFitsIsMade) {
  std::string doc = Doc({std::string(40, 'x')});
  doc += NumberedLines(2, 981);  // 981 - 1 + 20 = 1000 lines
  Start(doc);
  MarkLines(1, 1);
  Reflow("2");
  EXPECT_EQ(E().lineCount, 1000);
  EXPECT_EQ(Line(20), "xx");
  EXPECT_EQ(Line(21), "line 2");
  EXPECT_EQ(Line(1000), "line 981");
}

}  // namespace
}  // namespace core_test
