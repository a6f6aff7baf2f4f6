// Loading, the line table operations, saving, and the commands that end
// the program or edit another file.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <filesystem>

#include "moxi/core/lines.h"
#include "tests/moxi/core/editor_fixture.h"

namespace core_test {
namespace {

using testing_support::ReadFile;
using testing_support::WriteFile;

constexpr char kCtrlQ[] = "\x11";
constexpr char kCtrlR[] = "\x12";

class CoreDocument : public EditorTest {};

TEST_F(CoreDocument, MissingFileGivesOneEmptyLineAndLeavesNoFile) {
  Start(nullptr, "", "new.txt");
  EXPECT_EQ(E().lineCount, 1);
  EXPECT_EQ(Line(1), "");
  EXPECT_FALSE(std::filesystem::exists("new.txt"));
  // Saving it unchanged writes nothing either.
  Scan(kF2);
  EXPECT_FALSE(std::filesystem::exists("new.txt"));
}

TEST_F(CoreDocument, FiveLinesAreReadAndShown) {
  Start(Doc({"one", "two", Gb("三行"), "four", "five"}));
  EXPECT_EQ(E().lineCount, 5);
  EXPECT_EQ(Line(3), Gb("三行"));
  EXPECT_EQ(RowText(3), "三行");
  EXPECT_EQ(RowText(5), "five");
  EXPECT_EQ(RowText(6), "");
  EXPECT_EQ(Cursor(), std::make_pair(1, 1));
}

TEST_F(CoreDocument, FileNameIsMatchedWithoutRegardToCase) {
  WriteFile("Report.TXT", Doc({"abc"}));
  Start(nullptr, "", "report.txt");
  EXPECT_EQ(Line(1), "abc");
}

TEST_F(CoreDocument, LoadingAShorterDocumentEmptiesTheSlotsAboveIt) {
  WriteFile("ten.txt", NumberedLines(1, 10));
  WriteFile("three.txt", NumberedLines(1, 3));
  Start(nullptr, "", "ten.txt");
  moxi::test::QueueScan(kShiftF2);
  moxi::test::Queue("three.txt\r");
  moxi::test::RunUntilIdle();
  EXPECT_EQ(E().lineCount, 3);
  for (int i = 4; i <= 10; ++i) EXPECT_EQ(Line(i), "") << i;
  EXPECT_EQ(Status().substr(0, 14), "three.txt_____");
}

// Every line of a long document is there: found, reached and edited, and
// the save changes only the line edited.
TEST_F(CoreDocument, FiveThousandLinesAreSearchedReachedAndSaved) {
  std::string file = NumberedLines(1, 2999) + "the needle\r\n" + NumberedLines(3001, 5000);
  Start(file);
  EXPECT_EQ(E().lineCount, 5000);
  moxi::test::QueueScan(kF5);
  moxi::test::Queue("/needle\r");
  moxi::test::RunUntilIdle();
  EXPECT_EQ(moxi::CursorLine(), 3000);
  EXPECT_EQ(moxi::CursorPos(), 5);
  EXPECT_EQ(Status().substr(19, 7), " 3000  ");
  Scan(kCtrlPgDn);
  EXPECT_EQ(moxi::CursorLine(), 5000);
  EXPECT_EQ(RowText(moxi::CursorRow()), "line 5000");
  Scan(kHome);
  Type("x");
  Scan(kF2);
  file.replace(file.rfind("line 5000"), 0, "x");
  EXPECT_EQ(File(), file);
}

// About a million lines: line 1 234 567 reached, shown with its number on
// the status line, edited, and the save differs from the file only there.
TEST_F(CoreDocument, MillionLineDocumentSavesOnlyTheEdit) {
  std::string file = NumberedLines(1, 1300000);
  Start(file);
  EXPECT_EQ(E().lineCount, 1300000);
  moxi::test::QueueScan(kF5);
  moxi::test::Queue("1234567\r");
  moxi::test::RunUntilIdle();
  ASSERT_EQ(moxi::CursorLine(), 1234567);
  EXPECT_EQ(RowText(moxi::CursorRow()), "line 1234567");
  EXPECT_EQ(Status().substr(15, 16), "Line 1234567 Col");
  Scan(kEnd);
  Type("!");
  Scan(kF2);
  file.insert(file.find("line 1234567\r\n") + 12, "!");
  EXPECT_EQ(File(), file);
}

// An empty line is the last one only at the end of the document.
TEST_F(CoreDocument, EmptyLinePastTheThousandthStays) {
  std::string file;
  for (int i = 1; i <= 1200; ++i) file += (i == 1000 ? "" : "l" + std::to_string(i)) + "\r\n";
  Start(file);
  for (int i = 0; i < 3; ++i) Press(kCtrlR);
  EXPECT_EQ(E().lineCount, 1200);
  Type("y");
  Scan(kF2);
  EXPECT_EQ(File(), "y" + file);
}

struct DeleteCase {
  int first, count;     // the block before
  int from, n;          // lines deleted
  int newFirst, newCount;
};

// Lines 1-20, a block, DeleteLines: the block keeps covering its text.
TEST(CoreLineTable, DeleteLinesAdjustsTheBlock) {
  const DeleteCase cases[] = {
      {6, 4, 5, 3, 5, 2},    // block starts inside the range
      {1, 3, 5, 3, 1, 3},    // wholly above
      {10, 2, 5, 3, 7, 2},   // wholly below
      {2, 10, 5, 3, 2, 7},   // range inside the block
      {2, 4, 5, 3, 2, 3},    // block ends inside the range
      {5, 3, 5, 3, 0, 0},    // block deleted whole
      {6, 1, 5, 3, 0, 0},    // block inside the range
      {5, 4, 5, 3, 5, 1},    // same first line, block longer
  };
  for (const DeleteCase& c : cases) {
    moxi::ResetEditor();
    for (int i = 1; i <= 20; ++i) moxi::SetLine(i, "L" + std::to_string(i));
    E().blockFirst = c.first;
    E().blockCount = c.count;
    moxi::DeleteLines(c.from, c.n);
    EXPECT_EQ(E().blockFirst, c.newFirst) << c.first << "+" << c.count;
    EXPECT_EQ(E().blockCount, c.newCount) << c.first << "+" << c.count;
    EXPECT_EQ(E().lineCount, 17);
    EXPECT_EQ(Line(c.from), "L" + std::to_string(c.from + c.n));
    for (int i = 18; i <= 20; ++i) EXPECT_EQ(Line(i), "");
    if (c.newCount > 0) {
      // The first line of the block still holds text that was in the block.
      int was = std::stoi(Line(c.newFirst).substr(1));
      EXPECT_GE(was, c.first);
      EXPECT_LT(was, c.first + c.count);
    }
  }
}

TEST(CoreLineTable, InsertLinesMovesOrGrowsTheBlock) {
  moxi::ResetEditor();
  for (int i = 1; i <= 5; ++i) moxi::SetLine(i, "L" + std::to_string(i));
  E().blockFirst = 2;
  E().blockCount = 2;
  moxi::InsertLines(3, 2);  // inside the block: it grows
  EXPECT_EQ(E().lineCount, 7);
  EXPECT_EQ(E().blockCount, 4);
  EXPECT_EQ(Line(5), "L3");
  EXPECT_EQ(Line(7), "L5");
  moxi::InsertLines(1, 1);  // above it: it moves
  EXPECT_EQ(E().blockFirst, 3);
  EXPECT_EQ(E().blockCount, 4);
}

TEST_F(CoreDocument, EmptyDocumentIsSavedByDeletingTheFile) {
  Start(Doc({"   "}));
  Scan(kDel);  // modified, still only blanks
  Scan(kF2);
  EXPECT_FALSE(std::filesystem::exists("doc.txt"));
  EXPECT_TRUE(E().modified);
}

TEST_F(CoreDocument, TwoLinesWithAnEmptySecondAreWritten) {
  Start(nullptr, "", "two.txt");
  Type("abc");
  Scan(kDown);  // on the last line: nothing
  Press("\r");
  Scan(kF2);
  EXPECT_EQ(ReadFile("two.txt"), "abc\r\n\r\n");
  EXPECT_FALSE(E().modified);
}

TEST_F(CoreDocument, UnchangedDocumentWritesNothing) {
  Start(Doc({"abc", "def"}));
  std::filesystem::last_write_time("doc.txt", std::filesystem::file_time_type());
  Scan(kF2);
  EXPECT_EQ(std::filesystem::last_write_time("doc.txt"), std::filesystem::file_time_type());
}

// A file name longer than 14 characters: the status line shows 14, the
// document goes back to the file it came from.
TEST_F(CoreDocument, LongNameIsShownCutAndSavedWhole) {
  const std::string name = "a-rather-long-name.txt";
  WriteFile(name, Doc({"abc"}));
  Start(nullptr, "", name);
  EXPECT_EQ(Status().substr(0, 15), "a-rather-long-_");
  Type("x");
  Scan(kF2);
  EXPECT_EQ(ReadFile(name), "xabc\r\n");
  EXPECT_FALSE(std::filesystem::exists("a-rather-long-"));
}

TEST_F(CoreDocument, SavingKeepsTheFilePermissions) {
  WriteFile("doc.txt", Doc({"abc"}));
  chmod("doc.txt", 0640);
  Start(nullptr);
  Type("x");
  Scan(kF2);
  struct stat st;
  ASSERT_EQ(stat("doc.txt", &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// The file cannot be replaced (a directory took its name): the old content
// stays, the document stays modified, and the view is back at the top.
TEST_F(CoreDocument, FailingWriteReturnsToTheTopWithTheScreenRedrawn) {
  Start(NumberedLines(1, 60));
  Scan(kPgDn);
  Scan(kDown);
  Type("x");
  ASSERT_GT(E().topOffset, 0);
  std::filesystem::remove("doc.txt");
  std::filesystem::create_directory("doc.txt");
  EXPECT_EQ(Scan(kF2), Outcome::Idle);
  EXPECT_TRUE(std::filesystem::is_directory("doc.txt"));
  EXPECT_TRUE(E().modified);
  EXPECT_EQ(E().topOffset, 0);
  EXPECT_EQ(Cursor(), std::make_pair(1, 1));
  EXPECT_EQ(RowText(1), "line 1");
  // The notice says why until the next key, which brings the status line back.
  EXPECT_EQ(Status(), "cannot replace doc.txt: Is a directory");
  Scan(kRight);
  EXPECT_EQ(Status().substr(0, 40), "doc.txt________Line 1  _____Col 2 ______");
  // The document is still there: it can be saved under another name.
  Scan(kF1);
  EXPECT_TRUE(std::filesystem::is_directory("doc.txt"));
  EXPECT_TRUE(E().modified);  // F1 did not end the program either
}

// Writing fails half-way (the disk is full): the old file is as it was, the
// document stays modified, and the next F2 writes it.
TEST_F(CoreDocument, FailingSaveKeepsTheOldFileAndTheDocument) {
  const std::string file = NumberedLines(1, 60);
  Start(file);
  Type("x");
  struct rlimit old;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = {16, old.rlim_max};
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  Scan(kF2);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &old), 0);
  EXPECT_EQ(File(), file);
  EXPECT_TRUE(E().modified);
  // The document and the journal of the running editor, nothing else.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), {}), 2) << "temporary file left";
  Scan(kF2);
  EXPECT_EQ(File(), "x" + file);
  EXPECT_FALSE(E().modified);
}

TEST_F(CoreDocument, F1SavesAndEnds) {
  Start(Doc({"abc"}));
  Type("x");
  EXPECT_EQ(Scan(kF1), Outcome::Ended);
  EXPECT_EQ(File(), "xabc\r\n");
  Start(Doc({"abc"}));
  Type("y");
  EXPECT_EQ(Scan(kShiftF1), Outcome::Ended);
  EXPECT_EQ(File(), "yabc\r\n");
}

TEST_F(CoreDocument, CtrlQUnmodifiedEndsAtOnce) {
  Start(Doc({"abc"}));
  EXPECT_EQ(Press(kCtrlQ), Outcome::Ended);
  EXPECT_EQ(File(), Doc({"abc"}));
}

TEST_F(CoreDocument, CtrlQModifiedAsksAndNReturnsToTheScreen) {
  Start(Doc({"abc", "def"}));
  Type("x");
  const std::string row1 = RowText(1), row2 = RowText(2);
  moxi::test::Queue(kCtrlQ);
  moxi::test::Queue("N");
  EXPECT_EQ(moxi::test::RunUntilIdle(), Outcome::Idle);
  EXPECT_EQ(RowText(1), row1);
  EXPECT_EQ(RowText(2), row2);
  EXPECT_EQ(Cursor(), std::make_pair(1, 2));
  // Asked, and "y" ends without saving.
  moxi::test::Queue(kCtrlQ);
  EXPECT_EQ(moxi::test::RunUntilIdle(), Outcome::InputEnded);
  EXPECT_EQ(RowText(1), "确认退出?(Y/n)");
  moxi::test::Queue(kCtrlQ);
  moxi::test::Queue("y");
  EXPECT_EQ(moxi::test::RunUntilIdle(), Outcome::Ended);
  EXPECT_EQ(File(), Doc({"abc", "def"}));
}

TEST_F(CoreDocument, ShiftF2UnmodifiedAsksForAnotherFileAtOnce) {
  Start(Doc({"abc"}));
  moxi::test::QueueScan(kShiftF2);
  EXPECT_EQ(moxi::test::RunUntilIdle(), Outcome::InputEnded);
  EXPECT_EQ(RowText(1), "若编另一文件,请输入文件名");
  EXPECT_EQ(RowText(2), "Please input the filename?");
}

TEST_F(CoreDocument, ShiftF2SavesUnderANewNameAndKeepsTheOldName) {
  Start(Doc({"abc"}));
  Type("x");
  moxi::test::QueueScan(kShiftF2);
  moxi::test::Queue("y");              // save
  moxi::test::Queue("copy.txt\r");     // under this name
  moxi::test::Queue("\r");             // no other file
  EXPECT_EQ(moxi::test::RunUntilIdle(), Outcome::Idle);
  EXPECT_EQ(ReadFile("copy.txt"), "xabc\r\n");
  EXPECT_EQ(File(), Doc({"abc"}));
  EXPECT_FALSE(E().modified);
  EXPECT_EQ(Status().substr(0, 14), "doc.txt_______");
  EXPECT_EQ(RowText(1), "xabc");
}

TEST_F(CoreDocument, ShiftF2AsksBeforeOverwritingAnotherFile) {
  WriteFile("other.txt", Doc({"keep"}));
  Start(Doc({"abc"}));
  Type("x");
  moxi::test::QueueScan(kShiftF2);
  moxi::test::Queue("y");
  moxi::test::Queue("other.txt\r");
  moxi::test::Queue("n");  // do not overwrite: the command ends
  EXPECT_EQ(moxi::test::RunUntilIdle(), Outcome::Idle);
  EXPECT_EQ(ReadFile("other.txt"), Doc({"keep"}));
  EXPECT_TRUE(E().modified);
  EXPECT_EQ(RowText(1), "xabc");
}

TEST_F(CoreDocument, ShiftF2NoSaveThenEditsAnotherFile) {
  WriteFile("other.txt", Doc({"other"}));
  Start(Doc({"abc"}));
  Type("x");
  moxi::test::QueueScan(kShiftF2);
  moxi::test::Queue("n");
  moxi::test::Queue("other.txt\r");
  EXPECT_EQ(moxi::test::RunUntilIdle(), Outcome::Idle);
  EXPECT_EQ(File(), Doc({"abc"}));
  EXPECT_EQ(Line(1), "other");
  EXPECT_EQ(Status().substr(0, 14), "other.txt_____");
  EXPECT_EQ(Cursor(), std::make_pair(1, 1));
}

TEST_F(CoreDocument, NameThatCannotBeOpenedEndsTheProgram) {
  std::filesystem::create_directory("adir");
  EXPECT_EQ(moxi::test::StartForTest("adir"), Outcome::Ended);
  EXPECT_EQ(moxi::test::ExitStatus(), 1);
  EXPECT_EQ(moxi::test::StartForTest("nodir/x.txt"), Outcome::Ended);
  EXPECT_EQ(moxi::test::StartForTest(""), Outcome::Ended);
  EXPECT_EQ(moxi::test::ExitStatus(), 0);
}

// The commands that add a line do so past the 1000th as anywhere, without
// a bell.
TEST_F(CoreDocument, LinesAreAddedPastTheThousandth) {
  Start(NumberedLines(1, 1000));
  const int bells = common::scripted::BellCount();
  Scan(kEnd);
  Press("\r");  // split at the end: an empty line 2
  Scan(kHome);
  Press("\r");  // split at the start: line 2 moves down
  Scan(kCtrlPgDn);
  Scan(kIns);  // overwrite: Enter on the last line appends one
  Press("\r");
  Type("z");
  EXPECT_EQ(E().lineCount, 1003);
  EXPECT_EQ(common::scripted::BellCount(), bells);
  Scan(kF2);
  EXPECT_EQ(File(), "line 1\r\n\r\n\r\n" + NumberedLines(2, 1000) + "z\r\n");
}

}  // namespace
}  // namespace core_test
