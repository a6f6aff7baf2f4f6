// Ctrl+P and Ctrl+T through the editor: the dialog on the scripted screen
// and the bytes that reach the file or the printer device.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "common/blocks.h"
#include "common/console.h"
#include "common/files.h"
#include "common/linetypes.h"
#include "common/scripted.h"
#include "common/text.h"
#include "moxi/core/editing.h"
#include "moxi/core/screen.h"
#include "moxi/core/state.h"
#include "moxi/core/test_entry.h"
#include "tests/harness/env_setting.h"
#include "tests/harness/file_size_limit.h"
#include "tests/harness/scratch.h"
#include "tests/moxi/print/editor_print_test.h"

using common::Gb;
using moxi::test::Outcome;
using testing_support::EnvSetting;
using testing_support::ReadFile;
using testing_support::WriteFile;

namespace {

constexpr char kCtrlP[] = "\x10";
constexpr char kCtrlT[] = "\x14";

std::string Lines(int from, int to) {
  std::string out;
  for (int i = from; i <= to; ++i) out += "line " + std::to_string(i) + "\r\n";
  return out;
}

std::string Empty(int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += "\r\n";
  return out;
}

std::string PageNumber(int blanks, int n) {
  return std::string(blanks, ' ') + "-- " + std::to_string(n) + " --\r\n";
}

// True when some screen row shows the text (UTF-8).
bool ScreenShows(const std::string& text) {
  for (int r = 1; r <= common::kScreenRows; ++r)
    if (common::scripted::RowText(r).find(text) != std::string::npos) return true;
  return false;
}

class PrintCommand : public print_test::EditorPrintTest {
 protected:
  void Start(int lines) { StartWith(Lines(1, lines)); }
};

}  // namespace

TEST_F(PrintCommand, DialogQuestionsAndDefaults) {
  Start(3);
  // Mode 1, every answer empty: the values stay; no page numbers; quit.
  moxi::test::Queue(std::string(kCtrlP) + "1\r\r\r\r");
  moxi::test::RunUntilIdle();  // waits at the destination menu with nothing queued
  EXPECT_EQ(common::scripted::RowText(1), "从当前行开始打印-----请接通打印机...");
  EXPECT_EQ(common::scripted::RowText(2), "1-----定页长打印");
  EXPECT_EQ(common::scripted::RowText(3), "2-----普通打印(按文中 ^^ 分页)");
  EXPECT_EQ(common::scripted::RowText(4), "其它键------返回");
  EXPECT_EQ(common::scripted::RowText(5), "左边空白 = 1 ?");
  EXPECT_EQ(common::scripted::RowText(6), "页长 = 58 ?");
  EXPECT_EQ(common::scripted::RowText(7), "页间空白 = 1 （输入 1 表示页间暂停）?");
  EXPECT_EQ(common::scripted::RowText(8), "起始页号 :（回车键表示不要页号）?");
  EXPECT_EQ(common::scripted::RowText(9), "Q----退出    F----打印到文件   其它键输出到打印机");
}

TEST_F(PrintCommand, LeavingTheDialogRedrawsAndKeepsTheCursor) {
  Start(5);
  moxi::test::PressScan(80);  // cursor to line 2, column 1
  for (const std::string& keys : {std::string(kCtrlP) + "x", std::string(kCtrlP) + "2\rq"}) {
    EXPECT_EQ(Run(keys), Outcome::Idle);
    EXPECT_EQ(common::scripted::RowText(1), "line 1");
    EXPECT_EQ(common::scripted::RowText(2), "line 2");
    EXPECT_EQ(common::CursorRow(), 2);
    EXPECT_EQ(common::CursorCol(), 1);
  }
  EXPECT_FALSE(common::FileLength("prn.out"));
}

TEST_F(PrintCommand, FixedPagesWithNumbersToAFile) {
  Start(100);
  // Margin 3, page length 58, gap 1 (to a file: no pause), numbers from 1 at column 10.
  EXPECT_EQ(Run(std::string(kCtrlP) + "1" + "3\r" + "58\r" + "\r" + "1\r" + "10\r" + "F" + "out.prn\r"),
            Outcome::Idle);
  auto margin = [](int from, int to) {
    std::string out;
    for (int i = from; i <= to; ++i) out += "  line " + std::to_string(i) + "\r\n";
    return out;
  };
  EXPECT_EQ(ReadFile(dir_ / "OUT.PRN"), margin(1, 58) + "\r\n" + PageNumber(12, 1) + margin(59, 100) +
                                            Empty(16) + "\r\n" + PageNumber(12, 2));
  EXPECT_FALSE(ScreenShows("请你注意换纸分页....."));
  EXPECT_EQ(moxi::E().leftMargin, 3);
  EXPECT_EQ(moxi::E().pageNumberColumn, 10);
}

TEST_F(PrintCommand, PageGapOneIntoAFileNeitherPausesNorFills) {
  Start(100);
  // Page length 58, gap 1, no page numbers: page 2 is not filled up.
  EXPECT_EQ(Run(std::string(kCtrlP) + "1\r\r\r\rFout.prn\r"), Outcome::Idle);
  EXPECT_EQ(ReadFile(dir_ / "OUT.PRN"), Lines(1, 100));
  EXPECT_FALSE(ScreenShows("请你注意换纸分页....."));
}

TEST_F(PrintCommand, FixedPagesWithGapLines) {
  Start(100);
  EXPECT_EQ(Run(std::string(kCtrlP) + "1\r\r3\r\rFout.prn\r"), Outcome::Idle);
  EXPECT_EQ(ReadFile(dir_ / "OUT.PRN"), Lines(1, 58) + Empty(3) + Lines(59, 100));
}

TEST_F(PrintCommand, FewerLinesThanAPageFromTheCursorLine) {
  Start(5);
  moxi::test::PressScan(80);
  moxi::test::PressScan(80);
  EXPECT_EQ(Run(std::string(kCtrlP) + "1\r\r\r\rFout.prn\r"), Outcome::Idle);
  EXPECT_EQ(ReadFile(dir_ / "OUT.PRN"), Lines(3, 5));
  EXPECT_EQ(common::CursorRow(), 3);
}

// Ctrl+P from line 2990 of 3000 prints the last lines; Ctrl+T a block that
// lies past line 1000.
TEST_F(PrintCommand, LinesPastTheThousandth) {
  Start(3000);
  moxi::GotoPosition(2990, 1);
  moxi::test::RunUntilIdle();
  EXPECT_EQ(Run(std::string(kCtrlP) + "1\r\r\r\rFout.prn\r"), Outcome::Idle);
  EXPECT_EQ(ReadFile(dir_ / "OUT.PRN"), Lines(2990, 3000));
  moxi::E().blockFirst = 1500;
  moxi::E().blockCount = 3;
  EXPECT_EQ(Run(std::string(kCtrlT) + "1\r\r\r\rFblock.prn\r"), Outcome::Idle);
  EXPECT_EQ(ReadFile(dir_ / "BLOCK.PRN"), Lines(1500, 1502));
}

TEST_F(PrintCommand, PageLengthAnswers) {
  Start(3);
  Run(std::string(kCtrlP) + "1\r200\r\r\rq");
  EXPECT_EQ(moxi::E().pageLength, 1);
  Run(std::string(kCtrlP) + "1\r30\r\r\rq");
  Run(std::string(kCtrlP) + "1\r3\r\r\rq");
  EXPECT_EQ(moxi::E().pageLength, 30);
  // The value is kept for the next job and shown as the current one.
  moxi::test::Queue(std::string(kCtrlP) + "1\r");
  moxi::test::RunUntilIdle();
  EXPECT_EQ(common::scripted::RowText(6), "页长 = 30 ?");
}

TEST_F(PrintCommand, PageMarksEndPages) {
  StartWith("one\r\ntwo^^\r\nthree^^x^^\r\nfour^^\r\n");
  EXPECT_EQ(Run(std::string(kCtrlP) + "2\rFout.prn\r"), Outcome::Idle);
  EXPECT_EQ(ReadFile(dir_ / "OUT.PRN"), "one\r\ntwo\r\nthreex^\r\nfour\r\n");
}

TEST_F(PrintCommand, PageMarksOnAPrinterPauseExceptAfterTheLastLine) {
  StartWith("one^^\r\ntwo^^\r\n");
  EXPECT_EQ(Run(std::string(kCtrlP) + "2\rPC"), Outcome::Idle);  // one pause, answered C
  EXPECT_EQ(ReadFile(dir_ / "prn.out"), "one\r\ntwo\r\n");
}

// Characters beyond GB2312 (a GBK document's names) go into a print file in
// GB18030, to a GB2312 printer as □; the printer codes stay as they are.
TEST_F(PrintCommand, CharactersBeyondGb2312IntoAFileAndToAPrinter) {
  StartWith("\xD6\xEC\xE9\x46\xBB\xF9^B x\r\n");  // 朱镕基, GBK
  EXPECT_EQ(Run(std::string(kCtrlP) + "2\rFout.prn\r"), Outcome::Idle);
  const std::string code = common::PrinterCode(moxi::E().printerCodes, 'B');
  EXPECT_EQ(ReadFile(dir_ / "OUT.PRN"), "\xD6\xEC\xE9\x46\xBB\xF9" + code + " x\r\n");
  EXPECT_EQ(Run(std::string(kCtrlP) + "2\rP"), Outcome::Idle);
  EXPECT_EQ(ReadFile(dir_ / "prn.out"), Gb("朱□基") + code + " x\r\n");
}

TEST_F(PrintCommand, OverwriteQuestion) {
  Start(2);
  WriteFile(dir_ / "SHORT", "ab");
  WriteFile(dir_ / "LONG", "abcd");
  // A 2-byte file is overwritten without asking.
  EXPECT_EQ(Run(std::string(kCtrlP) + "2\rFshort\r"), Outcome::Idle);
  EXPECT_EQ(ReadFile(dir_ / "SHORT"), Lines(1, 2));
  // A longer one is asked about (the run stops at the question) ...
  EXPECT_EQ(Run(std::string(kCtrlP) + "2\rFlong\r"), Outcome::InputEnded);
  EXPECT_TRUE(ScreenShows("重写吗?"));
  EXPECT_EQ(ReadFile(dir_ / "LONG"), "abcd");
  // ... "n" goes back to the menu, which then quits; "y" overwrites.
  Start(2);
  EXPECT_EQ(Run(std::string(kCtrlP) + "2\rFlong\rnq"), Outcome::Idle);
  EXPECT_EQ(ReadFile(dir_ / "LONG"), "abcd");
  EXPECT_EQ(Run(std::string(kCtrlP) + "2\rFlong\ry"), Outcome::Idle);
  EXPECT_EQ(ReadFile(dir_ / "LONG"), Lines(1, 2));
  // An empty name goes back to the menu too.
  EXPECT_EQ(Run(std::string(kCtrlP) + "2\rF\rQ"), Outcome::Idle);
}

TEST_F(PrintCommand, FileNameWithFoldersUpcasesOnlyTheFileName) {
  Start(2);
  ASSERT_EQ(mkdir((dir_ / "Sub").c_str(), 0755), 0);
  // The folder is found without regard to case, the file's own name is
  // upper-cased; an absolute name keeps its folders as typed.
  EXPECT_EQ(Run(std::string(kCtrlP) + "2\rFsub/out.txt\r"), Outcome::Idle);
  EXPECT_EQ(ReadFile(dir_ / "Sub/OUT.TXT"), Lines(1, 2));
  EXPECT_EQ(Run(std::string(kCtrlP) + "2\rF" + dir_.path() + "/abs.txt\r"), Outcome::Idle);
  EXPECT_EQ(ReadFile(dir_ / "ABS.TXT"), Lines(1, 2));
  // A longer file there is asked about like any other.
  WriteFile(dir_ / "Sub/old.txt", "abcd");
  EXPECT_EQ(Run(std::string(kCtrlP) + "2\rFsub/OLD.txt\r"), Outcome::InputEnded);
  EXPECT_TRUE(ScreenShows("重写吗?"));
  Start(2);
  EXPECT_EQ(Run(std::string(kCtrlP) + "2\rFsub/OLD.txt\ry"), Outcome::Idle);
  EXPECT_EQ(ReadFile(dir_ / "Sub/old.txt"), Lines(1, 2));
}

TEST_F(PrintCommand, PrintFileThatCannotBeOpenedIsNamed) {
  Start(30);
  moxi::test::PressScan(81);  // a window down
  EXPECT_EQ(Run(std::string(kCtrlP) + "2\rFnone/out.txt\r"), Outcome::Idle);
  // The usual recovery (back at the top, redrawn), and the failure named
  // on the status row.
  EXPECT_EQ(common::scripted::RowText(1), "line 1");
  EXPECT_EQ(common::CursorRow(), 1);
  EXPECT_EQ(common::scripted::RowText(moxi::StatusRow()),
            "cannot open none/OUT.TXT: No such file or directory");
  EXPECT_EQ(moxi::E().lineCount, 30);
  EXPECT_FALSE(common::FileExists("none"));
  // A name too long for the row gives way in its middle, not the reason.
  moxi::test::PressScan(79);  // End
  EXPECT_EQ(Run(std::string(kCtrlP) +
                "2\rFno-such-folder/of-reports/for-the-year-2026/summary.txt\r"),
            Outcome::Idle);
  EXPECT_EQ(common::scripted::RowText(moxi::StatusRow()),
            "cannot open no-such-fold...the-year-2026/SUMMARY.TXT: No such file or directory");
}

TEST_F(PrintCommand, LowerCaseLptNameIsAPrinterDevice) {
  Start(2);
  WriteFile(dir_ / "LPT1", "a file that is no printer");
  EXPECT_EQ(Run(std::string(kCtrlP) + "2\rFlpt1\r"), Outcome::Idle);
  EXPECT_FALSE(ScreenShows("重写吗?"));
  EXPECT_EQ(ReadFile(dir_ / "lpt1.out"), Lines(1, 2));
  EXPECT_EQ(ReadFile(dir_ / "LPT1"), "a file that is no printer");
}

TEST_F(PrintCommand, PauseBetweenPagesOnAPrinter) {
  Start(10);
  // Page length 6, gap 1, to PRN: the job stops at the pause.
  EXPECT_EQ(Run(std::string(kCtrlP) + "1\r6\r\r\rP"), Outcome::InputEnded);
  EXPECT_TRUE(ScreenShows("请你注意换纸分页....."));
  EXPECT_TRUE(ScreenShows("Q-----中止打印,   C-----继续...."));
  EXPECT_TRUE(ScreenShows("正在打印第 1 页 (共 2 页)"));
  // Page 1 has reached the device before the pause.
  EXPECT_EQ(ReadFile(dir_ / "prn.out"), Lines(1, 6));
}

TEST_F(PrintCommand, PauseAnswers) {
  Start(10);
  moxi::test::PressScan(80);
  // Keys other than C and Q are ignored; C goes on.
  EXPECT_EQ(Run(std::string(kCtrlP) + "1\r6\r\r\rPxc"), Outcome::Idle);
  EXPECT_EQ(ReadFile(dir_ / "prn.out"), Lines(2, 10));
  // Q ends the job after the first page; screen and cursor are as before.
  EXPECT_EQ(Run(std::string(kCtrlP) + "1\r\r\r\rPQ"), Outcome::Idle);
  EXPECT_EQ(ReadFile(dir_ / "prn.out"), Lines(2, 10) + Lines(2, 7));
  EXPECT_EQ(common::scripted::RowText(1), "line 1");
  EXPECT_EQ(common::CursorRow(), 2);
  EXPECT_EQ(moxi::E().lineCount, 10);
}

TEST_F(PrintCommand, BlockWithCellInsertion) {
  const std::string v = common::RoleChar(common::LoadLineType(3), common::kVertical);
  const std::string form = "Name ^1    Sum ^2   ^B\r\n";
  const std::string row = v + Gb("张三") + v + "12" + v + "\r\n";
  StartWith(form + form + row);
  moxi::E().blockFirst = 1;
  moxi::E().blockCount = 2;
  moxi::test::PressScan(80);
  moxi::test::PressScan(80);  // cursor on the table row
  EXPECT_EQ(Run(std::string(kCtrlT) + "2\r\r"), Outcome::Idle);  // mode 2, margin kept, to PRN
  const std::string printed = "Name " + Gb("张三") + "  Sum 12  \x1bIB\r\n";
  EXPECT_EQ(ReadFile(dir_ / "prn.out"), printed + printed);
}

TEST_F(PrintCommand, BlockTitleAndNoBlock) {
  Start(3);
  EXPECT_EQ(Run(kCtrlT), Outcome::Idle);  // no block: nothing happens
  EXPECT_EQ(common::scripted::RowText(1), "line 1");
  moxi::E().blockFirst = 2;
  moxi::E().blockCount = 1;
  moxi::test::Queue(kCtrlT);
  moxi::test::RunUntilIdle();
  EXPECT_EQ(common::scripted::RowText(1), "打印所定义的行块-----请接通打印机...");
}

TEST_F(PrintCommand, F1InterruptsTheJob) {
  Start(3);
  moxi::test::Queue(std::string(kCtrlP) + "2\rFout.prn\r");
  moxi::test::QueueScan(59);
  EXPECT_EQ(moxi::test::RunUntilIdle(), Outcome::Ended);
  EXPECT_EQ(ReadFile(dir_ / "OUT.PRN"), "");
}

TEST_F(PrintCommand, F1InterruptsInTheMiddleOfAJob) {
  Start(5);
  // The job polls for F1 between lines; the "x" polled before it is kept.
  moxi::test::Queue(std::string(kCtrlP) + "2\rFout.prn\r");
  moxi::test::Queue("x");
  moxi::test::QueueScan(59);
  EXPECT_EQ(moxi::test::RunUntilIdle(), Outcome::Ended);
  EXPECT_EQ(ReadFile(dir_ / "OUT.PRN"), Lines(1, 1));
}

TEST_F(PrintCommand, MissingSpoolerIsRecovered) {
  unsetenv("MOXI_PRN");
  unsetenv("MOXI_LPT1");
  EnvSetting path("PATH", dir_ / "no-spooler-here");
  Start(30);
  moxi::test::PressScan(81);  // a window down
  EXPECT_EQ(Run(std::string(kCtrlP) + "2\rP"), Outcome::Idle);
  // Back at the top of the document, redrawn.
  EXPECT_EQ(common::scripted::RowText(1), "line 1");
  EXPECT_EQ(common::CursorRow(), 1);
  EXPECT_EQ(common::CursorCol(), 1);
  EXPECT_EQ(moxi::E().lineCount, 30);
}

// A stand-in spooler in the scratch directory: each job it is handed is
// appended to jobs.out, followed by "<end>".
class SpoolerPrint : public PrintCommand {
 protected:
  void Spooler(const std::string& script) {
    unsetenv("MOXI_PRN");
    unsetenv("MOXI_LPT1");
    WriteFile(dir_ / "lp", "#!/bin/sh\n" + script);
    chmod((dir_ / "lp").c_str(), 0755);
    path_.emplace("PATH", dir_.path() + ":/usr/bin:/bin");
  }
  std::optional<EnvSetting> path_;
};

TEST_F(SpoolerPrint, EachPageBreakEndsOneJob) {
  Spooler("{ cat; printf '<end>'; } >> jobs.out\n");
  Start(10);
  EXPECT_EQ(Run(std::string(kCtrlP) + "1\r6\r\r\rPC"), Outcome::Idle);
  EXPECT_EQ(ReadFile(dir_ / "jobs.out"), Lines(1, 6) + "<end>" + Lines(7, 10) + "<end>");
}

TEST_F(SpoolerPrint, RefusedJobIsRecoveredWithTheSpoolersOwnWords) {
  Spooler("cat > /dev/null; echo 'lp: The printer or class does not exist.' >&2; exit 1\n");
  Start(30);
  moxi::test::PressScan(81);
  EXPECT_EQ(Run(std::string(kCtrlP) + "2\rP"), Outcome::Idle);
  EXPECT_EQ(common::scripted::RowText(1), "line 1");
  EXPECT_EQ(common::CursorRow(), 1);
  EXPECT_EQ(common::CursorCol(), 1);
  EXPECT_EQ(common::scripted::RowText(moxi::StatusRow()),
            "lp refused the job for PRN: The printer or class does not exist.");
}

TEST_F(SpoolerPrint, JobsAreTitledByTheDocumentAndGoToTheirDevicesQueue) {
  Spooler("printf '%s ' \"$@\" >> args.out; echo >> args.out; cat > /dev/null\n");
  EnvSetting lpt2("MOXI_LPT2", nullptr), main("MOXI_PRN_QUEUE", "main"),
      office("MOXI_LPT2_QUEUE", "office"), lpt1Queue("MOXI_LPT1_QUEUE", nullptr);
  Start(2);
  ASSERT_EQ(Run(std::string(kCtrlP) + "2\rP"), Outcome::Idle);
  ASSERT_EQ(Run(std::string(kCtrlP) + "2\rFlpt2\r"), Outcome::Idle);
  ASSERT_EQ(Run(std::string(kCtrlP) + "2\rFlpt1\r"), Outcome::Idle);  // PRN's queue serves it
  EXPECT_EQ(ReadFile(dir_ / "args.out"),
            "-d main -t doc.txt -o raw \n-d office -t doc.txt -o raw \n-d main -t doc.txt -o raw \n");
}

// A print file is never written through a link planted at its name: the
// link gives way to the new file, and what it pointed to stays as it was.
TEST_F(PrintCommand, PrintFileReplacesALinkAtItsName) {
  Start(2);
  WriteFile(dir_ / "victim", "precious\n");
  ASSERT_EQ(symlink("victim", (dir_ / "OUT.PRN").c_str()), 0);
  ASSERT_EQ(symlink("nowhere/new", (dir_ / "DANGLING.PRN").c_str()), 0);
  EXPECT_EQ(Run(std::string(kCtrlP) + "2\rFout.prn\rY"), Outcome::Idle);
  EXPECT_EQ(Run(std::string(kCtrlP) + "2\rFdangling.prn\r"), Outcome::Idle);
  EXPECT_EQ(ReadFile(dir_ / "victim"), "precious\n");
  for (const char* name : {"OUT.PRN", "DANGLING.PRN"}) {
    struct stat st;
    ASSERT_EQ(lstat((dir_ / name).c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode)) << name;
    EXPECT_EQ(ReadFile(dir_ / name), Lines(1, 2)) << name;
  }
  EXPECT_FALSE(common::FileExists("nowhere"));
}

// A print file that cannot be written whole (a file size limit stands in
// for a full disk) leaves the old file as it was and no temporary.
TEST_F(PrintCommand, FailedPrintFileKeepsTheOldFile) {
  Start(40);
  WriteFile(dir_ / "OUT.PRN", "the report of last week\r\n");
  {
    testing_support::FileSizeLimit full(64);
    EXPECT_EQ(Run(std::string(kCtrlP) + "2\rFout.prn\rY"), Outcome::Idle);
  }
  EXPECT_EQ(common::scripted::RowText(moxi::StatusRow()), "cannot write OUT.PRN: File too large");
  EXPECT_EQ(ReadFile(dir_ / "OUT.PRN"), "the report of last week\r\n");
  EXPECT_EQ(system(("test $(ls " + dir_.path() + " | wc -l) -eq 2").c_str()), 0)
      << "temporary file left behind";
}
