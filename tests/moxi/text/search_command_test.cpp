// F5 on the scripted console: the prompt, finding, changing, going to a line.
#include <gtest/gtest.h>

#include "moxi/core/screen.h"
#include "tests/moxi/core/editor_fixture.h"

namespace core_test {
namespace {

// Drives the prompt through queued keys and reads the result from the cursor, the editor state and
// the scripted screen. Answer presses F5 itself, so tests that want to look at the open prompt
// queue F5 by hand and let the input run out.
class SearchCommand : public EditorTest {
 protected:
  // F5 and an answer ended by Enter.
  Outcome Answer(const std::string& answer) {
    // One Enter is added below; an extra one in the argument answers the prompt that comes back
    // after a failed search.
    moxi::test::QueueScan(kF5);
    moxi::test::Queue(answer + "\r");
    return moxi::test::RunUntilIdle();
  }
  // Line and position both count from 1, the position in bytes.
  std::pair<int, int> Place() { return {moxi::CursorLine(), moxi::CursorPos()}; }
};

TEST_F(SearchCommand, FindsLettersRegardlessOfCaseAndRepeatsWithSlash) {
  Start(Doc({"xx ABC yy Abc", "abc"}));
  Answer("/abc");
  EXPECT_EQ(Place(), std::make_pair(1, 4));
  EXPECT_EQ(Status().substr(0, 4), "doc.");  // the status line is back
  // A bare slash repeats the last search from beyond the cursor; otherwise it would stop at
  // position 4 again. It does not replace the remembered "/abc".
  Answer("/");
  EXPECT_EQ(Place(), std::make_pair(1, 11));
  Answer("/");
  EXPECT_EQ(Place(), std::make_pair(2, 1));
  EXPECT_EQ(E().lastSearch, "/abc");
  EXPECT_FALSE(E().modified);
}

TEST_F(SearchCommand, FromTheLastCharacterOfALineOnIntoTheNext) {
  Start(Doc({"abc", "zabc"}));
  Goto(1, 3);
  Answer("/abc");
  EXPECT_EQ(Place(), std::make_pair(2, 2));
}

TEST_F(SearchCommand, ChinesePatternMatchesWholeCharactersOnly) {
  // 行 (D0D0) is the middle of 中兴 (D6D0 D0CB).
  Start(Doc({"x", Gb("中兴")}));
  Answer("c/" + Gb("行") + "/" + Gb("走") + "//\r");  // not found; asked again
  EXPECT_EQ(Place(), std::make_pair(1, 1));
  EXPECT_EQ(Line(2), Gb("中兴"));
  Scan(kF2);
  EXPECT_EQ(File(), Doc({"x", Gb("中兴")}));
  Answer("c/" + Gb("兴") + "/" + Gb("走") + "/");
  EXPECT_EQ(Line(2), Gb("中走"));
  // The replacement begins at byte 3, after the two-byte first character; changing a single
  // occurrence leaves the cursor on its start.
  EXPECT_EQ(Place(), std::make_pair(2, 3));
}

TEST_F(SearchCommand, PromptShowsTheLastSearchOfTwoCharactersOrMore) {
  Start(Doc({"abc"}));
  // With no answer queued the run ends while the prompt is still on the screen, so the status row
  // can be read.
  moxi::test::QueueScan(kF5);
  ASSERT_EQ(moxi::test::RunUntilIdle(), Outcome::InputEnded);
  const std::string status = common::scripted::RowBytes(moxi::StatusRow());
  EXPECT_EQ(status.substr(0, 4), "****");
  EXPECT_EQ(status.substr(4, 16), Gb("现找(Look for)? "));
  // The prompt fills 79 columns: 4 + 16 + 59.
  EXPECT_EQ(status.substr(20, 59), std::string(59, '*'));
}

TEST_F(SearchCommand, PromptWithTheLastSearchAndNotFoundAskingAgain) {
  Start(Doc({"abc"}));
  Answer("/b");
  moxi::test::QueueScan(kF5);
  moxi::test::Queue("/zz\r");
  ASSERT_EQ(moxi::test::RunUntilIdle(), Outcome::InputEnded);  // asked again
  const std::string status = common::scripted::RowBytes(moxi::StatusRow());
  // A search that failed is remembered too: "/zz" has replaced "/b".
  EXPECT_EQ(status.substr(4, 13), Gb(" 上次找: ") + "/zz ");
  EXPECT_EQ(status.substr(40, 16), Gb("现找(Look for)? "));
  EXPECT_EQ(status.substr(56, 23), std::string(8, '*') + Gb("未找到") + std::string(9, '*'));
}

TEST_F(SearchCommand, SlashWithoutALastSearchGoesToTheLastLine) {
  Start(Doc({"abc", "def"}));
  Answer("/");
  EXPECT_EQ(Place(), std::make_pair(2, 1));
  EXPECT_EQ(E().lastSearch, "");
  Goto(1, 1);
  Answer("/b");
  EXPECT_EQ(E().lastSearch, "/b");
  moxi::test::QueueScan(kF5);
  ASSERT_EQ(moxi::test::RunUntilIdle(), Outcome::InputEnded);
  const std::string status = common::scripted::RowBytes(moxi::StatusRow());
  EXPECT_EQ(status.substr(4, 13), Gb(" 上次找: ") + "/b *");
  EXPECT_EQ(status.substr(40, 16), Gb("现找(Look for)? "));
}

TEST_F(SearchCommand, NotFoundThenEmptyAnswerLeavesTheCursor) {
  Start(Doc({"abc", "def"}));
  Goto(1, 2);
  // The first Enter submits the search; the one added by Answer is the empty reply that closes the
  // prompt.
  Answer("/zz\r");
  EXPECT_EQ(Place(), std::make_pair(1, 2));
  EXPECT_EQ(Status().substr(0, 4), "doc.");
}

TEST_F(SearchCommand, ChangeNextVersusEvery) {
  Start(Doc({"x ab ab", "ab"}));
  Answer("c/ab/xy/");
  EXPECT_EQ(Line(1), "x xy ab");
  EXPECT_EQ(Line(2), "ab");
  EXPECT_EQ(Place(), std::make_pair(1, 3));
  EXPECT_EQ(RowText(1), "x xy ab");
  EXPECT_TRUE(E().modified);
  // Two closing slashes change the matches from the cursor on, across lines; one slash changes
  // just the next.
  Answer("c/ab/xy//");
  EXPECT_EQ(Line(1), "x xy xy");
  EXPECT_EQ(Line(2), "xy");
  EXPECT_EQ(Place(), std::make_pair(2, 3));  // just after the last replacement
  EXPECT_EQ(RowText(2), "xy");
  Scan(kF2);
  EXPECT_EQ(File(), Doc({"x xy xy", "xy"}));
}

TEST_F(SearchCommand, ChangeEveryGoesOnOneByteAfterEachReplacement) {
  Start(Doc({"", "aa"}));
  // After the first "a" became "b" the scan resumes one byte beyond the replacement, so the second
  // "a" is skipped. The empty first line keeps the match ahead of the cursor.
  Answer("c/a/b//");
  EXPECT_EQ(Line(2), "ba");
}

// Lines grow past 1500 bytes; the change goes on past line 1000.
TEST_F(SearchCommand, ChangeEveryPassesLongLinesAndLine1000) {
  // The first line has 1 + 1497 + 1 = 1499 bytes, which the longer replacement raises to 1501.
  Start(Doc({"-" + std::string(1497, 'q') + "a"}) + NumberedLines(2, 1200) + Doc({"a"}));
  const int bells = common::scripted::BellCount();
  Answer("c/a/xyz//");
  EXPECT_EQ(Line(1), "-" + std::string(1497, 'q') + "xyz");
  EXPECT_EQ(Line(1201), "xyz");
  EXPECT_EQ(moxi::CursorLine(), 1201);
  EXPECT_EQ(common::scripted::BellCount(), bells);
}

TEST_F(SearchCommand, AbandonedAndShortChangeCommands) {
  Start(NumberedLines(1, 40));
  Answer("c/ab/xy");  // no closing "/": abandoned
  EXPECT_EQ(Place(), std::make_pair(1, 1));
  Answer("c/ab");     // too short: the last line
  EXPECT_EQ(Place(), std::make_pair(40, 1));
  EXPECT_FALSE(E().modified);
}

TEST_F(SearchCommand, GoToLine) {
  Start(NumberedLines(1, 40));
  const struct {
    const char* answer;
    int line;
  } cases[] = {{"25", 25}, {"9999", 40}, {"3", 3}, {"", 3}, {"hello", 40}, {"0", 40}};
  for (const auto& c : cases) {
    Answer(c.answer);
    EXPECT_EQ(Place(), std::make_pair(c.line, 1)) << c.answer;
    EXPECT_EQ(RowText(moxi::CursorRow()), "line " + std::to_string(c.line)) << c.answer;
  }
}

}  // namespace
}  // namespace core_test
