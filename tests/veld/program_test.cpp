// The built veld.exe: batch runs in a pipe, its embedded blocks, a patched
// copy, and a data file written by another dBASE writer.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "common/text.h"
#include "tests/harness/scratch.h"
#include "tests/veld/process.h"
#include "tests/veld/support.h"

namespace veld_test {
namespace {

using testing_support::ReadFile;
using testing_support::ScratchDir;
using testing_support::WriteFile;

const std::string kProgram = std::string(SUITE_DIR) + "/veld.exe";


// Names the output and the whole date, so a run needs no answers and its report is the same on any
// day.
const char kParameters[] = "sales\r\n/S=sales.tab/O=out.txt/Y=1989/M=2/D=24\r\n";

// The blocks as shipped, spelled out field by field.
std::string ShippedSettings() {
  // The first ten bytes, 5 + 5, are the marker by which the block is found. The widths matter to
  // the patch test: 10 + 2 + 4 + 8 puts the line type at offset 24, and 1 + 2 + 2 more put the
  // version date at 29.
  return std::string("82037") + "46159" + "9 " + "    " + "        " + "1" + " 6" + "  " + "02-24-1989" + "1" +
         " 7" + " 0" + " 6" + std::string(13, ' ');
}

std::string ShippedCodes() {
  std::string codes = std::string("poiuy") + "trewq" + "'*069;=?AACEEEEEGIII[^aaabcc";
  // Some literals are split after the escape byte because a hex escape takes in every hex digit
  // that follows: \x1b and 0 written together would be one number. None may hold a zero byte, as
  // each is appended as a C string.
  const char* letters[] = {"\x1cW0", "\x1cW0\x1bW1", "\x1cW1\x1bW0", "\x1cW1", "\x1c.", "\x1bH", "\x1bG", "\x1c&",
                           "\x1cJ", "\x1cK", "\x1b" "0", "\x1b" "2",
                           "\x1b" "3\x19\x1c&\x1bU1\x1cS\x01\x01\x1b \x01\x01\x1cV", "\x1bU1", "\x1bU0", "\x1c",
                           "\x1a"};
  for (const char* c : letters) codes += c;
  // Blanks fill the block to its fixed length, which the comparison with the program file relies
  // on.
  codes.resize(215, ' ');
  return codes;
}

size_t Count(const std::string& hay, const std::string& needle) {
  size_t n = 0;
  // Moves on by one byte after a match, so overlapping matches count as well and a second marker
  // cannot go unnoticed.
  for (size_t at = hay.find(needle); at != std::string::npos; at = hay.find(needle, at + 1)) ++n;
  return n;
}

TEST(VeldProgram, BatchRunInAPipeAsksNothingAndPrintsTheReport) {
  ScratchDir dir;
  WriteSalesDbf();
  WriteFile("sales.tab", SalesSampleTable());
  WriteFile("veld", kParameters);
  // With empty input, a question of any kind would end the run with an error instead of status 0.
  ProcessResult r = RunProcess(kProgram, "");
  ASSERT_FALSE(r.timedOut);
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(ReadFile("OUT.TXT"), ExampleReport());
  EXPECT_NE(r.out.find("[样本表格文件名 SAMPLE file   /S] = SALES.TAB\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("ＭＯＸＩ的辅助程序 VELD.EXE (Ver 02-24-1989) 在运行中，执行着:\n"), std::string::npos);
  EXPECT_NE(r.out.find("根据样本表格 SALES.TAB 和数据库 sales.dbf 输出报表 OUT.TXT 的任务。\n"), std::string::npos);
}

TEST(VeldProgram, PauseForPaperReadsItsAnswerFromTheInput) {
  ScratchDir dir;
  std::vector<DbfRecord> records;
  // Four records at /PL=10 are just enough to reach a second page, where N4 is expected.
  for (int i = 1; i <= 4; ++i) records.push_back({{"N" + std::to_string(i), "1", "C"}});
  WriteFile("sales.dbf", MakeDbf(SalesFields(), records));
  WriteFile("sales.tab", SalesSampleTable());
  // Without /O= and /PM= the run takes PRN and a gap of 1, the setting that pauses between pages.
  WriteFile("veld", "sales\r\n/S=sales.tab/PL=10\r\n");
  // The single c answers the one pause; a second question would find the input at its end.
  // MOXI_PRN sends the printer's output to a file that the test can read.
  ProcessResult r = RunProcess(kProgram, "c", {"MOXI_PRN=" + dir.path() + "/prn.out"});
  ASSERT_FALSE(r.timedOut);
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("\n请注意分页 Hand the paper,please!\nQ-----终止打印 interrupt   C-----继续 continue\n"),
            std::string::npos)
      << r.out;
  std::string printed = ReadFile("prn.out");
  EXPECT_NE(printed.find(G("第 2 页")), std::string::npos);
  EXPECT_NE(printed.find(G("┃ 4  ┃N4")), std::string::npos);
}

// Without a parameter file the run starts with its twelve questions, and the input ends after the
// first. With one but no sales.tab, it asks about the sample table instead. In both cases the
// message belongs on standard error alone, and no report file may be left.
TEST(VeldProgram, InputEndingAtAQuestionEndsTheRunWithoutHanging) {
  struct Case {
    const char* name;
    bool parameters;
    std::string input;
  } cases[] = {
      {"parameter questions", false, "sales\n"},
      {"sample table questions", true, "yy"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    WriteSalesDbf();
    if (c.parameters) WriteFile("veld", kParameters);
    ProcessResult r = RunProcess(kProgram, c.input);
    ASSERT_FALSE(r.timedOut);
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.err.find("Input ended"), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find("Input ended"), std::string::npos) << r.out;
    EXPECT_FALSE(std::filesystem::exists("OUT.TXT"));
  }
}

// A patch finds its block by searching for the ten marker bytes, so a second occurrence anywhere
// in the program file would make the place ambiguous.
TEST(VeldProgram, EachMarkerOccursOnceAndHoldsTheShippedBlock) {
  std::string exe = ReadFile(kProgram);
  std::string settings = ShippedSettings(), codes = ShippedCodes();
  ASSERT_EQ(settings.size(), 59u);
  ASSERT_EQ(Count(exe, settings.substr(0, 10)), 1u);
  ASSERT_EQ(Count(exe, codes.substr(0, 10)), 1u);
  EXPECT_EQ(exe.substr(exe.find(settings.substr(0, 10)), 59), settings);
  EXPECT_EQ(exe.substr(exe.find(codes.substr(0, 10)), 215), codes);
}

TEST(VeldProgram, PatchedProgramFileRunsWithThePatchedSettings) {
  ScratchDir dir;
  testing_support::CopyProgram("veld.exe", dir.path());
  std::string exe = ReadFile("veld.exe");
  size_t at = exe.find(ShippedSettings().substr(0, 10));
  ASSERT_NE(at, std::string::npos);
  exe[at + 24] = '3';                    // line type 3
  // Ten bytes replace ten, so that everything behind the date keeps its position in the file.
  exe.replace(at + 29, 10, "12-31-1999");  // version date
  WriteFile("veld.exe", exe);
  chmod("veld.exe", 0755);
  WriteSalesDbf();
  // No sales.tab is written here: the program has to build it from the answers below, which is how
  // the patched line type gets into a table.
  WriteFile("veld", "sales\r\n/S=sales.tab/O=LPT1/Y=1989/M=2/D=24\r\n");
  ProcessResult r = RunProcess(dir.path() + "/veld.exe", "yy\ry" "y\r" "\r" "y",
                               {"MOXI_LPT1=" + dir.path() + "/lpt1.out"});
  ASSERT_FALSE(r.timedOut);
  EXPECT_EQ(r.status, 0) << r.out;
  std::string table = ReadFile("SALES.TAB");
  // The light corner must appear and the shipped type's mixed one must not, which shows that the
  // patched byte was used.
  EXPECT_NE(table.find(common::Gb("┌──┬────┬")), std::string::npos) << common::Utf8(table);
  EXPECT_EQ(table.find(common::Gb("┎")), std::string::npos);
  EXPECT_NE(r.out.find("(Ver 12-31-1999)"), std::string::npos) << r.out;
  std::string printed = ReadFile("lpt1.out");
  EXPECT_NE(printed.find(common::Gb("┌──┬────┬")), std::string::npos);
}

TEST(VeldProgram, ReportFromAFileWrittenByShapelib) {
  // A missing tool fails the test rather than skipping it.
  ASSERT_TRUE(std::filesystem::exists("/usr/bin/dbfcreate") && std::filesystem::exists("/usr/bin/dbfadd"))
      << "shapelib (dbfcreate, dbfadd) is not installed (./suite.sh installs it)";
  ScratchDir dir;
  ASSERT_EQ(RunProcess("/usr/bin/dbfcreate", "", {}, {"sales", "-s", "NAME", "8", "-n", "AMOUNT", "8", "2", "-s", "CITY", "8"}).status, 0);
  // The same two sales as in the batch run, but laid out by a foreign writer; the report must
  // still match ExampleReport byte for byte.
  ASSERT_EQ(RunProcess("/usr/bin/dbfadd", "", {}, {"sales.dbf", G("张三"), "12.5", G("北京")}).status, 0);
  ASSERT_EQ(RunProcess("/usr/bin/dbfadd", "", {}, {"sales.dbf", G("李四"), "100", G("上海")}).status, 0);
  WriteFile("sales.tab", SalesSampleTable());
  WriteFile("veld", kParameters);
  ProcessResult r = RunProcess(kProgram, "");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(ReadFile("OUT.TXT"), ExampleReport());
}

}  // namespace
}  // namespace veld_test
