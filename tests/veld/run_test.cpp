// Whole runs on the scripted console: the order of the steps and the ends.
#include <gtest/gtest.h>

#include <filesystem>

#include "common/console.h"
#include "common/files.h"
#include "common/scripted.h"
#include "tests/harness/env_setting.h"
#include "tests/harness/scratch.h"
#include "tests/veld/support.h"
#include "veld/options.h"
#include "veld/run.h"

namespace veld_test {
namespace {

using common::scripted::PushKeys;
using testing_support::ReadFile;
using testing_support::ScratchDir;
using testing_support::WriteFile;

// Record i carries its own number in its first two fields, "N3" and "3" for i = 3, so a row that
// shows the wrong record stands out in the report.
std::vector<DbfRecord> Numbered(int n) {
  std::vector<DbfRecord> r;
  for (int i = 1; i <= n; ++i) r.push_back({{"N" + std::to_string(i), std::to_string(i), "C"}});
  return r;
}

// Each test puts its data file, template and parameter file in place, calls Run and then looks at
// the status, the files left behind and the two texts kept here. Files stay between runs of one
// test, so a test that runs twice has to remove or rewrite what the earlier run left.
class VeldRunTest : public ::testing::Test {
 protected:
  // The keys are queued after Start, so they belong to this run. The state is local, so no option
  // carries over from an earlier call, while screen and errors are overwritten and describe just
  // the last run.
  int Run(std::string_view keys = "") {
    common::scripted::Start();
    PushKeys(keys);
    veld::State s;
    int status = veld::RunProgram(s);
    screen = ScreenText();
    errors = common::ReportedErrors();
    return status;
  }
  // Record numbers printed in OUT.TXT.
  static std::vector<int> Printed() {
    std::vector<int> numbers;
    for (const std::string& l : common::SplitTextLines(ReadFile("OUT.TXT"))) {
      // The report is in a GB encoding. In UTF-8 the bar takes three bytes and the blank one,
      // which puts the first digit of a record number at index 4.
      std::string u = common::Utf8(l);
      // In "┃ 12 ┃N12" index 4 is "1", and stoi stops at the blank after 12. A blank or Chinese
      // cell has no digit there and is skipped. The size test guards the index, and the cast keeps
      // isdigit off negative char values.
      if (u.rfind("┃ ", 0) == 0 && u.size() > 4 && isdigit(static_cast<unsigned char>(u[4])))
        numbers.push_back(std::stoi(u.substr(4)));
    }
    return numbers;
  }
  ScratchDir dir;
  std::string screen;
  std::string errors;  // what goes to standard error
};

// No keys are queued, so a question would meet the end of input and the run would end with 1
// instead of 0.
TEST_F(VeldRunTest, WithFilesInPlaceNothingIsAsked) {
  WriteSalesDbf();
  WriteFile("SALES.TAB", SalesSampleTable());
  // The options are in lower case, yet the screen and the report file have SALES.TAB and OUT.TXT
  // in capitals. The data file keeps the case it was given in.
  WriteFile("veld", "sales\r\n/S=sales.tab/O=out.txt/Y=1989/M=2/D=24\r\n");
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(Printed(), (std::vector<int>{1, 2}));
  EXPECT_NE(screen.find("根据样本表格 SALES.TAB 和数据库 sales.dbf 输出报表 OUT.TXT 的任务。"), std::string::npos);
  EXPECT_NE(screen.find("                            下    次    再    会"), std::string::npos);
}

// Of the twelve answers the first three are names, the next six are empty and the last three are
// the date. The empty ones leave no option behind in the rewritten parameter file, which also
// keeps the names as typed, in lower case.
TEST_F(VeldRunTest, ShortParameterFileIsAskedForAgainAndTheTableGenerated) {
  WriteSalesDbf();
  WriteFile("veld", "x\r");
  // Twelve questions, then the generator: record number, three fields, title, print.
  EXPECT_EQ(Run("sales\rsales.tab\rout.txt\r\r\r\r\r\r\r1989\r2\r24\r" "yy\ry" "y\r" "\r" "y"), 0);
  EXPECT_EQ(ReadFile("veld"), "sales\r\n/S=sales.tab/O=out.txt/Y=1989/M=2/D=24\r\n");
  EXPECT_EQ(ReadFile("SALES.TAB"), SalesSampleTable());
  EXPECT_EQ(Printed(), (std::vector<int>{1, 2}));
}

TEST_F(VeldRunTest, RecordRanges) {
  struct Case {
    const char* options;
    int status;
    std::vector<int> printed;
  } cases[] = {
      {"/B=5/E=3", 0, {5, 6}},   // E below B: up to the last record
      {"/B=2/E=4", 0, {2, 3, 4}},
      {"/B=2/E=99", 0, {2, 3, 4, 5, 6}},
      {"/B=0/E=1", 0, {1}},      // no record 0: the first record is 1
      {"/B=-5/E=2", 0, {1, 2}},
      {"/B=7", 1, {}},           // beyond the last record
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    WriteFile("sales.dbf", MakeDbf(SalesFields(), Numbered(6)));
    WriteFile("SALES.TAB", SalesSampleTable());
    // The parameter file names sales.old while the records lie in sales.dbf, so these runs also
    // need the extension to be replaced by .dbf.
    WriteFile("veld", "sales.old\r\n/S=SALES.TAB/O=OUT.TXT" + std::string(c.options) + "\r\n");
    // Without this the last case, which must not produce a report, would find the one from the
    // case before.
    common::RemoveFile("OUT.TXT");
    EXPECT_EQ(Run(), c.status);
    if (c.status == 0) EXPECT_EQ(Printed(), c.printed);
    else EXPECT_FALSE(common::FileExists("OUT.TXT"));
  }
}

// The header promises five records and three are whole. The added " N4" is the start of a fourth,
// a flag byte and two characters, and must not be printed or counted. The report is still finished
// down to its end row, but the status is 1.
TEST_F(VeldRunTest, TruncatedDataFilePrintsWhatIsThereAndSaysSo) {
  std::string bytes = MakeDbf(SalesFields(), Numbered(3), {.headerCount = 5, .endMark = false});
  WriteFile("sales.dbf", bytes + " N4");
  WriteFile("SALES.TAB", SalesSampleTable());
  WriteFile("veld", "sales\r\n/S=SALES.TAB/O=OUT.TXT\r\n");
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(Printed(), (std::vector<int>{1, 2, 3}));
  EXPECT_NE(ReadFile("OUT.TXT").find(common::Gb("完")), std::string::npos);
  EXPECT_NE(errors.find("的文件头记录数为 5 , 实有记录数为 3"), std::string::npos) << errors;
  // A start beyond the records present prints nothing.
  WriteFile("veld", "sales\r\n/S=SALES.TAB/O=OUT.TXT/B=4\r\n");
  // The first run left a report here, which would hide that the second one writes none. Record 4
  // lies within the header's count of 5 but beyond the 3 present.
  common::RemoveFile("OUT.TXT");
  EXPECT_EQ(Run(), 1);
  EXPECT_FALSE(common::FileExists("OUT.TXT"));
}

TEST_F(VeldRunTest, TemplateOfMoreThanHundredLinesIsRefused) {
  WriteSalesDbf();
  std::string templ = SalesSampleTable();
  // The sample table has 10 lines, so 91 more make 101, one over the limit.
  for (int i = 0; i < 91; ++i) templ += "note\r\n";
  WriteFile("SALES.TAB", templ);
  WriteFile("veld", "sales\r\n/S=SALES.TAB/O=OUT.TXT\r\n");
  EXPECT_EQ(Run(), 1);
  EXPECT_NE(errors.find("100"), std::string::npos);
  EXPECT_FALSE(common::FileExists("OUT.TXT"));
}

// The table is missing, so the run generates it first. The last key answers the question whether
// to go on printing; "n" is a normal end with status 0, and the output is not created.
TEST_F(VeldRunTest, DecliningToPrintAfterGeneratingKeepsTheTable) {
  WriteSalesDbf();
  WriteFile("veld", "sales\r\n/S=SALES.TAB/O=OUT.TXT\r\n");
  EXPECT_EQ(Run("yy\ry" "y\r" "\r" "n"), 0);
  EXPECT_EQ(ReadFile("SALES.TAB"), SalesSampleTable());
  EXPECT_FALSE(common::FileExists("OUT.TXT"));
}

// There is no parameter file, so the questions start at once, and the keys run out at the second.
// The parameter file must not appear with half the answers in it.
TEST_F(VeldRunTest, EndOfInputAtAQuestionEndsWithOneLine) {
  EXPECT_EQ(Run("sales\r"), 1);
  // The question stays the last thing on the screen; the notice is for
  // standard error.
  EXPECT_NE(screen.find("样本表格文件名 SAMPLE TABLE file name  /S=?\n\n"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("Input ended"), std::string::npos) << screen;
  EXPECT_EQ(errors, "输入已结束, 程序终止  Input ended\n");
  EXPECT_FALSE(common::FileExists("veld"));
}

TEST_F(VeldRunTest, OutputThatCannotBeOpenedIsReported) {
  WriteSalesDbf();
  WriteFile("SALES.TAB", SalesSampleTable());
  WriteFile("veld", "sales\r\n/S=SALES.TAB/O=NO/SUCH\r\n");  // "/" ends the name: O = NO
  // A directory cannot be opened for writing as a file, whatever rights the user has, so the
  // failure is certain.
  std::filesystem::create_directory("NO");
  EXPECT_EQ(Run(), 1);
  EXPECT_NE(errors.find("File or device failure"), std::string::npos) << errors;
}

// The contents are compared afterwards because a refusal that came after opening the output would
// already have emptied the file.
TEST_F(VeldRunTest, OutputOverTheRunsOwnFilesIsRefused) {
  for (const char* output : {"sales.dbf", "SALES.TAB", "veld"}) {
    SCOPED_TRACE(output);
    WriteSalesDbf();
    // The template is on disk in lower case while /S= names it in capitals, so the clash with the
    // output must be found in spite of the difference in case.
    WriteFile("sales.tab", SalesSampleTable());
    std::string parameters = "sales\r\n/S=SALES.TAB/O=" + std::string(output) + "\r\n";
    WriteFile("veld", parameters);
    EXPECT_EQ(Run(), 1);
    EXPECT_NE(errors.find("The output /O= would overwrite"), std::string::npos) << errors;
    EXPECT_EQ(ReadFile("sales.dbf"), MakeDbf(SalesFields(), SalesRecords()));
    EXPECT_EQ(ReadFile("sales.tab"), SalesSampleTable());
    EXPECT_EQ(ReadFile("veld"), parameters);
  }
}

// An earlier report must survive, so both checks have to come before the output is opened, which
// would truncate it.
TEST_F(VeldRunTest, RefusedTemplateOrPageLengthLeavesTheOutputFileAlone) {
  struct Case {
    const char* name;
    std::string templ;
    std::string options;
    // This text is looked for in errors, not in the fixture's screen.
    const char* screen;
  } cases[] = {
      {"no room for records", SalesSampleTable(), "/PL=5", "The page length /PL leaves no room"},
      {"no field row", CrLfLines({"T&title", "┎──┒&head", "x&bottom"}), "", "no field row"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteSalesDbf();
    WriteFile("SALES.TAB", c.templ);
    WriteFile("veld", "sales\r\n/S=SALES.TAB/O=OUT.TXT" + c.options + "\r\n");
    WriteFile("OUT.TXT", "last month's report\r\n");
    EXPECT_EQ(Run(), 1);
    EXPECT_NE(errors.find(c.screen), std::string::npos) << errors;
    EXPECT_EQ(ReadFile("OUT.TXT"), "last month's report\r\n");
  }
}

// 镕 in GB18030 (and GBK), as Python's codec writes it.
const std::string kRong = "\xE9\x46";

// The run is strict (/X=1) and still ends with 0, since a file can hold 镕 and no value counts as
// lost. The character takes two of the eight columns: 王 and 镕 make four bytes, then four blanks
// follow.
TEST_F(VeldRunTest, ValuesBeyondGb2312PrintAsThemselvesIntoAFile) {
  // Three records in UTF-8; two hold 镕, which GB2312 lacks.
  std::vector<DbfRecord> records = {{{"\xE7\x8E\x8B\xE9\x95\x95", "1", "C"}},
                                    {{"\xE5\xBC\xA0\xE4\xB8\x89", "2", "\xE9\x95\x95"}},
                                    {{"\xE9\x95\x95", "3", "C"}}};
  WriteFile("sales.dbf", MakeDbf(SalesFields(), records));
  WriteFile("sales.cpg", "UTF-8");
  WriteFile("SALES.TAB", SalesSampleTable());
  WriteFile("veld", "sales\r\n/S=SALES.TAB/O=OUT.TXT/X=1\r\n");
  EXPECT_EQ(Run(), 0);
  std::string out = ReadFile("OUT.TXT");
  // The two bytes are spliced in between the converted parts, so the expected 镕 does not itself
  // come from a conversion.
  EXPECT_NE(out.find(G("┃ 1  ┃王") + kRong + G("    ┃       1┃C       ┃")), std::string::npos) << common::Utf8(out);
  EXPECT_NE(out.find(G("┃ 2  ┃张三    ┃       2┃") + kRong + G("      ┃")), std::string::npos);
  EXPECT_NE(out.find(G("┃ 3  ┃") + kRong + G("      ┃       3┃C       ┃")), std::string::npos);
  EXPECT_EQ(screen.find("values held"), std::string::npos) << screen;
  EXPECT_EQ(errors.find("values held"), std::string::npos) << errors;
}

// The mark □ is two columns wide and the padding follows from that: "e□" fills three of eight
// columns and gets five blanks, so the rulings stay in line.
TEST_F(VeldRunTest, ValuesAPrinterCannotPrintAreMarkedCountedAndFailOnlyWhenStrict) {
  // Three records in UTF-8; two hold 镕, which the printer's GB2312 lacks,
  // one a combining mark that no output can hold.
  std::vector<DbfRecord> records = {{{"\xE7\x8E\x8B\xE9\x95\x95", "1", "C"}},
                                    {{"\xE5\xBC\xA0\xE4\xB8\x89", "2", "\xE9\x95\x95"}},
                                    {{"e\xCC\x81", "3", "C"}}};
  WriteFile("sales.dbf", MakeDbf(SalesFields(), records));
  WriteFile("sales.cpg", "UTF-8");
  WriteFile("SALES.TAB", SalesSampleTable());
  // Output to PRN lands in this file, where the test can read it back.
  testing_support::EnvSetting prn("MOXI_PRN", dir.path() + "/prn.out");
  for (const char* strict : {"", "/X=1"}) {
    SCOPED_TRACE(strict);
    WriteFile("veld", "sales\r\n/S=SALES.TAB/O=PRN/PM=0" + std::string(strict) + "\r\n");
    // The report is printed in full either way; strictness changes the status and where the notice
    // goes.
    EXPECT_EQ(Run(), *strict ? 1 : 0);
    std::string out = ReadFile("prn.out");
    EXPECT_NE(out.find(G("┃ 1  ┃王□    ┃       1┃C       ┃")), std::string::npos) << common::Utf8(out);
    EXPECT_NE(out.find(G("┃ 2  ┃张三    ┃       2┃□      ┃")), std::string::npos);
    EXPECT_NE(out.find(G("┃ 3  ┃e□     ┃       3┃C       ┃")), std::string::npos);
    // Without /X=1 a notice on the screen, with it the run's error (stderr).
    const std::string& where = *strict ? errors : screen;
    EXPECT_NE(where.find("有 3 个字段值含 GB2312 没有的字符或无效字节, 已印作 □\n3 values held"), std::string::npos)
        << where;
    EXPECT_EQ(screen.find("values held") != std::string::npos, *strict == 0);
    EXPECT_EQ(screen.find("STRICT") != std::string::npos, *strict != 0);
  }
  // Into a file only the value that no output can hold is counted.
  WriteFile("veld", "sales\r\n/S=SALES.TAB/O=OUT.TXT/X=1\r\n");
  // Both 镕 now go through unharmed, which leaves the combining mark in record 3 as the one value
  // counted, enough for status 1 under /X=1.
  EXPECT_EQ(Run(), 1);
  EXPECT_NE(errors.find("有 1 个字段值"), std::string::npos) << errors;
  // A field that is not printed is not counted.
  WriteFile("SALES.TAB", CrLfLines({"T&title", "┎──┒&head", "┃*2      ┃&field", "┖──┚&bottom", "E&end"}));
  WriteFile("veld", "sales\r\n/S=SALES.TAB/O=PRN/PM=0/X=1\r\n");
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(screen.find("values held"), std::string::npos) << screen;
  EXPECT_EQ(errors.find("values held"), std::string::npos) << errors;
}

// As a signed 16-bit number 40000 would turn into -25536, and a negative start prints from record
// 1, as the case /B=-5 shows.
TEST_F(VeldRunTest, StartRecordBeyondSixteenBits) {
  std::vector<DbfRecord> records;
  for (int i = 1; i <= 40002; ++i) records.push_back({{"N" + std::to_string(i), std::to_string(i), "C"}});
  WriteFile("sales.dbf", MakeDbf(SalesFields(), records));
  // The number column is eight bytes wide here, because the four bytes of the sample table cannot
  // hold five digits.
  WriteFile("SALES.TAB", CrLfLines({"T&title", "┎──┒&head", "┃*0      ┃*1      ┃&field", "┖──┚&bottom", "E&end"}));
  WriteFile("veld", "sales\r\n/S=SALES.TAB/O=OUT.TXT/B=40000/E=40001\r\n");
  EXPECT_EQ(Run(), 0);
  EXPECT_NE(screen.find("[打印的起始记录 START record  /B] = 40000"), std::string::npos) << screen;
  EXPECT_EQ(ReadFile("OUT.TXT"), CrLfLines({"T", "┎──┒", "┃ 40000  ┃N40000  ┃", "┃ 40001  ┃N40001  ┃", "┖──┚", "E"}));
}

// The message belongs to standard error and not to the screen, and looking for the data file must
// not create an empty one.
TEST_F(VeldRunTest, DataFileChecksEndTheRunWithALine) {
  WriteFile("SALES.TAB", SalesSampleTable());
  WriteFile("veld", "sales\r\n/S=SALES.TAB/O=OUT.TXT\r\n");
  EXPECT_EQ(Run(), 1);
  EXPECT_NE(errors.find("找不到数据库文件 sales.dbf"), std::string::npos) << errors;
  EXPECT_EQ(screen.find("找不到数据库文件"), std::string::npos) << screen;
  EXPECT_FALSE(common::FileExists("sales.dbf"));
}

}  // namespace
}  // namespace veld_test
