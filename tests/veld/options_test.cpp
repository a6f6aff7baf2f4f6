// The parameter-table file: the twelve questions, reading it, the options screen.
#include <gtest/gtest.h>

#include "common/console.h"
#include "common/files.h"
#include "common/scripted.h"
#include "tests/harness/scratch.h"
#include "tests/veld/support.h"
#include "veld/options.h"

namespace veld_test {
namespace {

using common::scripted::PushKeys;
using testing_support::ReadFile;
using testing_support::ScratchDir;
using testing_support::WriteFile;

// A fixed date in place of the clock: a file without /Y, /M and /D must give 2024, 3 and 7, with
// no leading zeros.
const veld::Date kToday{2024, 3, 7};

// Takes the lines already split, so a test needs no file on disk; lines without date keys get
// kToday.
veld::Options Parse(std::vector<std::string> lines) {
  return veld::ParseParameterLines(lines, kToday);
}

// The keys answer fourteen questions: each name is refused once when empty, then ten bare Enter
// keys pass over the remaining ten. Unanswered questions leave no key in the file at all, so their
// defaults come from the reader and not from the file.
TEST(VeldParameterFile, TwelveQuestionsWithOnlyTheFirstTwoAnswered) {
  ScratchDir dir;
  NewState();
  // An empty name and an empty sample name are asked again.
  PushKeys("\rsales\r\rsales.tab\r" + std::string(10, '\r'));
  veld::CreateParameterFile();
  EXPECT_EQ(ReadFile("veld"), "sales\r\n/S=sales.tab\r\n");
  EXPECT_EQ(ScreenLines(), (std::vector<std::string>{
                               "数据库文件名   dBASE file name?",
                               "数据库文件名   dBASE file name? sales",
                               "样本表格文件名 SAMPLE TABLE file name  /S=?",
                               "样本表格文件名 SAMPLE TABLE file name  /S=? sales.tab",
                               "输出文件文件名 OUTPUT file name  /O=[ PRN: ]?",
                               "打印的起始记录 START record /B=[ 1 ]?",
                               "打印的终止记录 END record /E=[ end ]?",
                               "每页打印行数   PAGE lenth (lines) /PL=[ 58 ]?",
                               "左边空白       LEFT margin /LM=[ 1 ]?",
                               "页间空白       MARGIN lines /PM=[ 1--页间暂停 ]?",
                               "起始页码       PAGE CODE to start /YM=[ 1 ]?",
                               "打表日期   年  YEAR  /Y=[ 系统日期 System time ]?",
                               "           月  MONTH /M=[ 系统日期 System time ]?",
                               "           日  DAY   /D=[ 系统日期 System time ]?",
                               "参数表文件 VELD 已形成",
                           }));

  // Read back, the options screen shows the defaults and today's date.
  veld::State s = NewState();
  // Reads the file that CreateParameterFile just left in the scratch directory. The sample name
  // was stored as typed, sales.tab, and is upper-cased on reading; the data file name keeps its
  // case.
  veld::ReadParameterFile(s, kToday);
  veld::ShowOptions(s.opt);
  EXPECT_EQ(ScreenLines(), (std::vector<std::string>{
                               "       参数表文件 VELD 的内容如下：",
                               "[数据库文件名   dBASE file name ] = sales",
                               "[样本表格文件名 SAMPLE file   /S] = SALES.TAB",
                               "[输出文件文件名 OUTPUT file   /O] = PRN",
                               "[打印的起始记录 START record  /B] = 1",
                               "[打印的终止记录 END record    /E] = [ end ]",
                               "[每页打印行数   PAGE lenth   /PL] = 58",
                               "[左边空白       LEFT margin  /LM] = 1",
                               "[页间空白       MARGIN lines /PM] = 1  页间暂停",
                               "[起始页码       start CODE   /YM] = 1",
                               "[打表日期       print DATE/Y/M/D] = 2024年3月7日",
                           }));
}

TEST(VeldParameterFile, EveryAnswerIsWrittenInOrder) {
  ScratchDir dir;
  NewState();
  // One answer for each of the twelve questions, in the order asked. The 0 for the margin lines
  // must be written as /PM=0 and not be taken for an unanswered question, which would read back as
  // 1.
  PushKeys("data\rs.tab\rout.txt\r2\r9\r60\r3\r0\r4\r1990\r3\r5\r");
  veld::CreateParameterFile();
  EXPECT_EQ(ReadFile("veld"), "data\r\n/S=s.tab/O=out.txt/B=2/E=9/PL=60/LM=3/PM=0/YM=4/Y=1990/M=3/D=5\r\n");
}

// A slash ends one option and starts the next, so a path written into the file would be cut off at
// it when read back. After the three refusals, nine Enter keys cover the questions that follow the
// output name.
TEST(VeldParameterFile, AnswersWithASlashAreAskedAgain) {
  ScratchDir dir;
  NewState();
  // A path for the data file, a sample table in a folder, an output path.
  PushKeys("/data/sales\rsales\rtabs/s.tab\rs.tab\r/tmp/out.txt\rout.txt\r" + std::string(9, '\r'));
  veld::CreateParameterFile();
  EXPECT_EQ(ReadFile("veld"), "sales\r\n/S=s.tab/O=out.txt\r\n");
  std::vector<std::string> lines = ScreenLines();
  const std::string note = "回答中不能有 \"/\", 请重新输入  An answer cannot hold \"/\"";
  // A refused answer takes two lines, the question with its answer and the note, and the accepted
  // one a third: 3 names x 3 lines = 9. The assertion stops the test before lines[8] is read from
  // a shorter screen.
  ASSERT_GE(lines.size(), 9u);
  EXPECT_EQ(lines[0], "数据库文件名   dBASE file name? /data/sales");
  EXPECT_EQ(lines[1], note);
  EXPECT_EQ(lines[2], "数据库文件名   dBASE file name? sales");
  EXPECT_EQ(lines[4], note);
  EXPECT_EQ(lines[6], "输出文件文件名 OUTPUT file name  /O=[ PRN: ]? /tmp/out.txt");
  EXPECT_EQ(lines[7], note);
  EXPECT_EQ(lines[8], "输出文件文件名 OUTPUT file name  /O=[ PRN: ]? out.txt");
}

// Size decides, not content: abc counts as present although it names no sample table and would end
// the run when parsed.
TEST(VeldParameterFile, MissingMeansAbsentOrUnderThreeBytes) {
  ScratchDir dir;
  EXPECT_TRUE(veld::ParameterFileMissing());
  WriteFile("veld", "ab");
  EXPECT_TRUE(veld::ParameterFileMissing());
  WriteFile("veld", "abc");
  EXPECT_FALSE(veld::ParameterFileMissing());
}

TEST(VeldParameterFile, OptionsAsRead) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    std::string data, sample, output, year, month, day;
    long first;
    // 0 stands for no /E= given, which the options screen shows as [ end ].
    double last;
    long pl, lm, pm, ym;
  } cases[] = {
      {"example", {"sales", "/S=SALES.TAB/PL=60/YM=3"}, "sales", "SALES.TAB", "PRN", "2024", "3", "7", 1, 0, 60, 1, 1, 3},
      {"line 1 in lower case without line 2",
       {"  sales /s=sales.tab/o=report.txt/b=2/e=5/lm=3/pm=4/y=89/m=12/d=1  "},
       "sales ", "SALES.TAB", "REPORT.TXT", "89", "12", "1", 2, 5, 58, 3, 4, 1},
      {"line 2 not read after options on line 1", {"d/S=A", "/S=B/PL=10"}, "d", "A", "PRN", "2024", "3", "7", 1, 0, 58, 1, 1, 1},
      {"empty /O= is kept for the screen", {"d", "/O=/S=X"}, "d", "X", "", "2024", "3", "7", 1, 0, 58, 1, 1, 1},
      {"first occurrence of a key", {"d", "/S=X/B=4/S=Y/B=5"}, "d", "X", "PRN", "2024", "3", "7", 4, 0, 58, 1, 1, 1},
      {"numbers: rounding, blanks, E as read, 16 bits", {"d", "/S=X/B=2.5/E=7.5/PL= 70/LM=99999/YM=-3"},
       "d", "X", "PRN", "2024", "3", "7", 3, 7.5, 70, 32767, 1, -3},
      {"no digits read as 0", {"d", "/S=X/PL=/PM=abc"}, "d", "X", "PRN", "2024", "3", "7", 1, 0, 0, 1, 0, 1},
      {"double-byte texts are not upper-cased", {"d", "/S=X/Y=八九a/M=二/D="}, "d", "X", "PRN", "八九A", "二", "", 1, 0, 58, 1, 1, 1},
      {"device written with a colon, blanks around names", {"d", "/S= x.tab /O=prn:"}, "d", "X.TAB", "PRN", "2024", "3", "7", 1, 0, 58, 1, 1, 1},
  };
  NewState();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> lines;
    // The parser works on the double-byte text of the file, so the input and the expected year and
    // month all go through G. The day column holds digits or nothing and needs no conversion.
    for (const std::string& l : c.lines) lines.push_back(G(l));
    veld::Options o = Parse(lines);
    EXPECT_EQ(o.dataName, c.data);
    EXPECT_EQ(o.sample, c.sample);
    EXPECT_EQ(o.output, c.output);
    EXPECT_EQ(o.year, G(c.year));
    EXPECT_EQ(o.month, G(c.month));
    EXPECT_EQ(o.day, c.day);
    EXPECT_EQ(o.first, c.first);
    EXPECT_DOUBLE_EQ(o.last, c.last);
    EXPECT_EQ(o.pageLength, c.pl);
    EXPECT_EQ(o.leftMargin, c.lm);
    EXPECT_EQ(o.pageGap, c.pm);
    EXPECT_EQ(o.firstPage, c.ym);
  }
}

TEST(VeldParameterFile, FilesThatNameNoSampleTableEndTheRun) {
  struct Case {
    std::vector<std::string> lines;
    const char* screen;
  } cases[] = {
      {{"sales"}, "第二行"},
      {{"sales", "/O=X"}, "/S="},
      {{"sales /O=X/S="}, "/S="},
      {{}, "第二行"},
  };
  for (const Case& c : cases) {
    NewState();
    EXPECT_EQ(ExitStatusOf([&] { Parse(c.lines); }), 1);
    const std::string errors = common::ReportedErrors();
    EXPECT_NE(errors.find(c.screen), std::string::npos) << errors;
    EXPECT_NE(errors.find("VELD"), std::string::npos);
  }
}

TEST(VeldOptionsScreen, EndShownAsEndWhenBeforeTheStartAndGapWithoutPause) {
  NewState();
  // /E=3 lies before /B=5, so the end is shown as open. The minus sign of /LM=-2 takes the place
  // of the blank after the equals sign, and the gap's search text runs on into the next line to
  // prove that no pause note follows the 4.
  veld::Options o = Parse({"d", "/S=X/B=5/E=3/PM=4/LM=-2"});
  veld::ShowOptions(o);
  std::string screen = ScreenText();
  EXPECT_NE(screen.find("[打印的终止记录 END record    /E] = [ end ]\n"), std::string::npos);
  EXPECT_NE(screen.find("[页间空白       MARGIN lines /PM] = 4\n[起始页码"), std::string::npos);
  EXPECT_NE(screen.find("[左边空白       LEFT margin  /LM] =-2\n"), std::string::npos);
  // A fresh screen, so that the search cannot match what the first call showed.
  NewState();
  veld::ShowOptions(Parse({"d", "/S=X/B=2/E=3.5"}));
  EXPECT_NE(ScreenText().find("[打印的终止记录 END record    /E] = 3.5\n"), std::string::npos);
}

}  // namespace
}  // namespace veld_test
