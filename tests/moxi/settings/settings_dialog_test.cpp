// Shift+F7 through the editor on the scripted console: the answers, the
// values in force afterwards, the screen, and what reaches moxi.exe.
#include <string>
#include <vector>

#include "common/linetypes.h"
#include "moxi/settings/settings_save.h"
#include "tests/moxi/core/editor_fixture.h"

using namespace core_test;

namespace {

constexpr int kShiftF7 = 90;

struct Values {
  int displayRows, videoMode, lineType, text, back, border;
};

// Shift+F7, then the answers.
Outcome Dialog(const std::string& keys) {
  moxi::test::QueueScan(kShiftF7);
  moxi::test::Queue(keys);
  return moxi::test::RunUntilIdle();
}

Values Current() {
  const moxi::Editor& e = E();
  return {e.displayRows, e.videoMode, e.lineTypeNumber, e.textColour, e.backColour, e.borderColour};
}

void ExpectValues(const Values& want) {
  Values got = Current();
  EXPECT_EQ(got.displayRows, want.displayRows);
  EXPECT_EQ(got.videoMode, want.videoMode);
  EXPECT_EQ(got.lineType, want.lineType);
  EXPECT_EQ(got.text, want.text);
  EXPECT_EQ(got.back, want.back);
  EXPECT_EQ(got.border, want.border);
  EXPECT_EQ(E().lineType, common::LoadLineType(want.lineType));
}

// The shipped settings: 23 rows, mode 18, line type 3, colours 2 0 7.
const Values kShipped{23, 18, 3, 2, 0, 7};

struct DialogCase {
  const char* name;
  const char* keys;  // every answer of the dialog, in order
  Values after;
};

const DialogCase kCases[] = {
    // Ten lines: mode 6 without the mode question, so "4" is the line type.
    {"TenLinesTakesMode6", "10\r4\r\r\r\r", {9, 6, 4, 2, 0, 7}},
    {"TwentyFiveLines", "25\r3\r5\r\r\r\r", {24, 3, 5, 2, 0, 7}},
    {"FourCharactersEnd", "1000\r", kShipped},
    {"FourCharactersWithBlanksEnd", "  12\r", kShipped},
    {"NineEnds", "9\r", kShipped},
    {"TwentySixEnds", "26\r", kShipped},
    {"EmptyModeKeepsMode", "20\r\r1\r\r\r\r", {19, 18, 1, 2, 0, 7}},
    {"ZeroMode", "20\r0\r1\r\r\r\r", {19, 0, 1, 2, 0, 7}},
    {"ZeroWrittenOtherwiseKeepsMode", "20\r00\r1\r\r\r\r", {19, 18, 1, 2, 0, 7}},
    {"NegativeModeKeepsMode", "20\r-3\r1\r\r\r\r", {19, 18, 1, 2, 0, 7}},
    {"WordModeKeepsMode", "20\rabc\r1\r\r\r\r", {19, 18, 1, 2, 0, 7}},
    {"LineTypeZeroFallsBack", "20\r3\r0\r\r\r\r", {19, 3, 3, 2, 0, 7}},
    {"LineTypeNineFallsBack", "20\r3\r9\r\r\r\r", {19, 3, 3, 2, 0, 7}},
    // A malformed number is asked again at the same place.
    {"MalformedLineTypeAskedAgain", "20\r3\rx\r2\r\r\r\r", {19, 3, 2, 2, 0, 7}},
    // Each digit sets the colour of its step; another key moves on.
    {"ThreeFoursThenEnter", "20\r3\r4\r444\r\r\r", {19, 3, 4, 4, 0, 7}},
    {"EveryColourStep", "20\r3\r4\r6\x1b" "15q" "9 ", {19, 3, 4, 6, 5, 9}},
};

class SettingsDialog : public EditorTest, public ::testing::WithParamInterface<DialogCase> {};

TEST_P(SettingsDialog, ValuesInForceAfterTheDialog) {
  Start(NumberedLines(1, 5));
  ASSERT_EQ(Dialog(GetParam().keys), Outcome::Idle);
  ExpectValues(GetParam().after);
  // The document is back, the status line below the new window.
  EXPECT_EQ(RowText(1), "line 1");
  EXPECT_EQ(Status().substr(0, 14), "doc.txt_______");
  EXPECT_EQ(Line(1), "line 1");
  EXPECT_EQ(E().lineCount, 5);
}

INSTANTIATE_TEST_SUITE_P(Answers, SettingsDialog, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditorTest, SettingsDialogLineTypeFallsBackToTheStartingOne) {
  // The run began with line type 4; a first dialog sets 5, a second one
  // answered with 0 or 9 goes back to 4, not to 5.
  Start(NumberedLines(1, 5), Settings(23, "4"));
  ASSERT_EQ(Dialog("20\r3\r5\r\r\r\r"), Outcome::Idle);
  EXPECT_EQ(E().lineTypeNumber, 5);
  for (const char* answer : {"0\r", "9\r"}) {
    ASSERT_EQ(Dialog(std::string("20\r3\r") + answer + "\r\r\r"), Outcome::Idle);
    EXPECT_EQ(E().lineTypeNumber, 4) << answer;
    EXPECT_EQ(E().lineType, common::LoadLineType(4)) << answer;
  }
}

TEST_F(EditorTest, SettingsDialogQuestionsOnTheScreen) {
  Start(NumberedLines(1, 5));
  ASSERT_EQ(Dialog("20\r3\r"), Outcome::InputEnded);  // waits for the line type
  EXPECT_EQ(RowText(1), "屏幕行数 Display lines(10-25):? 20");
  EXPECT_EQ(RowText(2), "显示方式 Screen mode (3,18,...):? 3");
  // After "2、" the cross of line type 2 as its two bytes.
  EXPECT_EQ(common::TrimRight(RowBytes(3)),
            Gb("制表线型 Line-type (1、╂  2、") + "\xA6\xE6" + Gb("(06区)  3、┼  4、╋  5、┿):?"));
}

TEST_F(EditorTest, SettingsDialogColourStepShowsTheNewColourAtOnce) {
  Start(NumberedLines(1, 5));
  ASSERT_EQ(Dialog("20\r3\r4\r444\r"), Outcome::InputEnded);  // waits in step 2
  EXPECT_EQ(RowText(9), std::string(19, ' ') + "数字键选颜色,其它键定型2");
  EXPECT_EQ(E().textColour, 4);
  // Text colour 4 on background 0 over the whole screen.
  EXPECT_EQ(common::ScreenAttr(9, 20), 0x04);
  EXPECT_EQ(common::ScreenAttr(25, 80), 0x04);
}

TEST_F(EditorTest, SettingsDialogEndKeepsTheCursorLine) {
  Start(NumberedLines(1, 40));
  Goto(20, 5);
  ASSERT_EQ(Dialog("10\r3\r\r\r\r"), Outcome::Idle);  // nine display rows
  EXPECT_EQ(E().topOffset, 17);
  EXPECT_EQ(Cursor(), std::make_pair(3, 5));
  EXPECT_EQ(RowText(3), "line 20");
  EXPECT_EQ(moxi::StatusRow(), 10);
}

TEST_F(EditorTest, SettingsDialogCursorAboveTheLastRowStays) {
  Start(NumberedLines(1, 40));
  Goto(8, 2);
  ASSERT_EQ(Dialog("10\r3\r\r\r\r"), Outcome::Idle);
  EXPECT_EQ(E().topOffset, 0);
  EXPECT_EQ(Cursor(), std::make_pair(8, 2));
}

TEST_F(EditorTest, SettingsDialogEarlyEndStillAdjustsTheCursor) {
  Start(NumberedLines(1, 40));
  Goto(23, 1);
  ASSERT_EQ(Dialog("26\r"), Outcome::Idle);
  EXPECT_EQ(E().topOffset, 20);
  EXPECT_EQ(Cursor(), std::make_pair(3, 1));
  EXPECT_EQ(RowText(3), "line 23");
}

// The built program file in the current directory: the values land in
// its block, and nothing else of it changes.
TEST_F(EditorTest, SettingsDialogSavesIntoTheProgramFile) {
  testing_support::CopyProgram("moxi.exe", dir_.path());
  const std::string before = File("moxi.exe");
  Start(NumberedLines(1, 5));
  const std::string shipped = E().settings;
  const size_t at = before.find(shipped.substr(0, 10));
  ASSERT_NE(at, std::string::npos);
  ASSERT_EQ(before.find(shipped.substr(0, 10), at + 1), std::string::npos);
  ASSERT_EQ(before.substr(at, shipped.size()), shipped);

  ASSERT_EQ(Dialog("25\r3\r4\r6\r1\r5\r"), Outcome::Idle);
  const std::string after = File("moxi.exe");
  ASSERT_EQ(after.size(), before.size());

  // The cache names the record after the one where the block starts,
  // when that number fits its four places (else it stays blank).
  const long r = static_cast<long>(at) / 120 + 2;
  std::string cache = r <= moxi::kLargestCachedRecord ? std::to_string(r) : "";
  cache.resize(4, ' ');

  std::string expected = before;
  auto put = [&](int pos, const std::string& text) { expected.replace(at + pos - 1, text.size(), text); };
  put(11, "24");
  put(13, cache);
  put(25, "4");
  put(26, " 3");
  put(30, moxi::TodayDate());
  put(41, " 6 1 5");
  EXPECT_EQ(after, expected);
  // The loaded block is not changed: the running editor keeps its date.
  EXPECT_EQ(E().settings, shipped);
}

TEST_F(EditorTest, SettingsDialogEndingEarlySavesNothing) {
  testing_support::CopyProgram("moxi.exe", dir_.path());
  const std::string before = File("moxi.exe");
  Start(NumberedLines(1, 5));
  ASSERT_EQ(Dialog("1000\r"), Outcome::Idle);
  EXPECT_EQ(File("moxi.exe"), before);
}

}  // namespace
