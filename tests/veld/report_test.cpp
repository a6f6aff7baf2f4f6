// The report through a sample table: pages, record lines, wrapping, marks,
// printer codes and the pause for paper.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <functional>

#include "common/console.h"
#include "common/files.h"
#include "common/scripted.h"
#include "tests/harness/scratch.h"
#include "tests/veld/support.h"
#include "veld/dbf_reader.h"
#include "veld/report.h"
#include "veld/template.h"

namespace veld_test {
namespace {

using testing_support::ReadFile;
using testing_support::ScratchDir;
using testing_support::WriteFile;

// A small template in the example's style with the given field row.
std::string Template(std::string_view fieldRow, std::string_view headExtra = "") {
  // A fieldRow should keep the frame's width, or the columns no longer line up with the rules.
  // headExtra lands after the last frame character of the head line. The fourth line serves twice,
  // under the head and, through &inter, between records.
  std::string head = std::string("┃序号┃  NAME  ┃ AMOUNT ┃  CITY  ┃") + std::string(headExtra) + "&head";
  return CrLfLines({"REPORT&title",
                    "┎──┰────┰────┰────┒&head",
                    head,
                    "┠──╂────╂────╂────┨&head &inter",
                    fieldRow,
                    "┃    ┃        ┃        ┃        ┃&spaceline",
                    "┖──┸────┸────┸────┚&bottom",
                    " *#                           *^      &bottom",
                    "-- END --&end"});
}

class VeldReportTest : public ::testing::Test {
 protected:
  void SetUp() override { s = NewState(); }
  void TearDown() override {
    // The environment outlives a test, so a printer path left here would lead a later test's
    // output into a folder already gone.
    unsetenv("MOXI_PRN");
    unsetenv("MOXI_LPT1");
  }

  // Runs the report of records first..last and returns the output bytes.
  std::string Report(const std::string& templ, const std::vector<DbfRecord>& records,
                     long first = 1, long last = -1, const std::string& output = "OUT.TXT",
                     std::vector<DbfField> fields = SalesFields()) {
    WriteFile("sales.dbf", MakeDbf(fields, records));
    // Options set by the test before the call are kept; the example's are filled in only when
    // there are none. A second call in the same test therefore inherits page length, margin and
    // the rest, while output, first and the template are set anew each time.
    if (s.opt.sample.empty() || s.opt.dataName.empty()) s.opt = SalesOptions(output);
    s.opt.output = output;
    s.opt.first = first;
    veld::OpenDataFile(s, "sales");
    // The template is parsed straight from the string, so a test needs no SALES.TAB on disk.
    s.templ = veld::ParseTemplate(common::SplitTextLines(templ));
    std::string path = output;
    if (common::IsPrinterDevice(output)) {
      path = dir.path() + "/printer.out";
      // A device name gives no file to read back, so the variable sends the printer's bytes to a
      // file in the scratch directory. It has to be set before OpenOutput is called.
      setenv(output.rfind("LPT", 0) == 0 ? "MOXI_LPT1" : "MOXI_PRN", path.c_str(), 1);
    }
    s.out = common::OpenOutput(output);
    // A status of -1 means that PrintReport came back by itself; 0 or 1 is the exit status with
    // which it ended the program. A negative last stands for the last record.
    status = ExitStatusOf([&] { veld::PrintReport(s, last < 0 ? static_cast<double>(records.size()) : last); });
    // Closing comes before reading, so that the file holds everything that was printed.
    s.out->Close();
    return common::FileLength(path) ? ReadFile(path) : std::string();
  }

  ScratchDir dir;
  veld::State s;
  int status = 0;
};

TEST_F(VeldReportTest, ExampleReportIsByteForByteTheDesignedPage) {
  WriteFile("SALES.TAB", SalesSampleTable());
  std::string out = Report(SalesSampleTable(), SalesRecords());
  EXPECT_EQ(status, -1);
  EXPECT_EQ(out, ExampleReport());
}

TEST_F(VeldReportTest, LongValuesWrapInTheirColumnWithTheSpaceLineBetween) {
  // The NAME column is only four bytes here, two Chinese characters. 王小明 needs six and breaks
  // after 王小. In A张三 the third character would fill bytes 4 and 5 and be cut in half, so the cell
  // ends with a blank and 三 moves down whole.
  std::string fr = "┃*0  ┃*1  ┃*2      ┃*3      ┃&field";
  std::vector<DbfRecord> recs = {{{G("王小明"), "1.00", G("北京")}}, {{"A" + G("张三"), "2.00", "X"}}};
  std::string out = Report(Template(fr), recs);
  // Keeps what lies between the first record line and the bottom rule, so the head and the footer
  // play no part in the comparison.
  std::string body = out.substr(out.find(G("┃ 1  ┃")));
  body = body.substr(0, body.find(G("┖")));
  EXPECT_EQ(body, CrLfLines({
                      "┃ 1  ┃王小┃    1.00┃北京    ┃",
                      "┃    ┃        ┃        ┃        ┃",
                      "┃    ┃明  ┃        ┃        ┃",
                      "┠──╂────╂────╂────┨",
                      "┃ 2  ┃A张 ┃    2.00┃X       ┃",
                      "┃    ┃        ┃        ┃        ┃",
                      "┃    ┃三  ┃        ┃        ┃",
                  }));
}

TEST_F(VeldReportTest, ColumnMarksBeyondTheFieldsAndRepeatedFields) {
  // NF = 3: *5 and *7 (a template made for more fields) are blank columns;
  // *200, no field a data file can have, is text; *1 twice prints the rest
  // in the second.
  std::string fr = "┃*1  ┃*1  ┃*5  ┃*7  ┃*200┃&field";
  // Both *1 columns are four bytes wide, so the first takes 王小 and the second 明, and no second
  // line is needed.
  std::string out = Report(Template(fr), {{{G("王小明"), "1", "X"}}});
  EXPECT_NE(out.find(G("┃王小┃明  ┃    ┃    ┃*200┃\r\n")), std::string::npos) << common::Utf8(out);
}

TEST_F(VeldReportTest, FirstRecordBelowOneStartsAtRecordOne) {
  // Zero, a small and a large negative start all give the whole report, with numbers that still
  // begin at 1.
  for (long first : {0L, -5L, -77777777L}) {
    std::string out = Report(SalesSampleTable(), SalesRecords(), first);
    EXPECT_EQ(out, ExampleReport()) << first;
  }
}

TEST_F(VeldReportTest, RecordNumberWiderThanItsCellIsNotCut) {
  // Starting at 9999 leaves two records to print, one on each side of the limit: the number cell
  // has four bytes, so 9999 fits and 10000 is shown as four asterisks.
  std::vector<DbfRecord> records(10000, DbfRecord{{"N", "1", "C"}});
  std::string out = Report(SalesSampleTable(), records, /*first=*/9999);
  EXPECT_NE(out.find(G("┃9999┃N")), std::string::npos);
  // "1000" would be another record's number.
  EXPECT_EQ(out.find(G("┃1000┃")), std::string::npos);
  EXPECT_NE(out.find(G("┃****┃N")), std::string::npos);
}

// Record i holds "N" with its number, the number itself and "C", so a printed line tells which
// record it came from.
std::vector<DbfRecord> Numbered(int n) {
  std::vector<DbfRecord> r;
  for (int i = 1; i <= n; ++i) r.push_back({{"N" + std::to_string(i), std::to_string(i), "C"}});
  return r;
}

// Trailing blanks go and the text becomes UTF-8, so that lines compare directly with the literals
// of this source file.
std::vector<std::string> SplitLines(const std::string& out) {
  std::vector<std::string> lines;
  for (const std::string& l : common::SplitTextLines(out)) lines.push_back(common::Utf8(common::TrimRight(l)));
  return lines;
}

TEST_F(VeldReportTest, PageLengthTenGivesPagesOfTenLinesWithPageMarks) {
  s.opt = SalesOptions("OUT.TXT");
  s.opt.pageLength = 10;
  std::vector<std::string> lines = SplitLines(Report(SalesSampleTable(), Numbered(4)));
  // Page 1 has 2 title lines, 3 head lines, 3 lines for two records and their separator, and 2
  // bottom lines: 10 in all. The mark ^^ is not counted. Page 2 repeats the head without the title
  // and ends with the end line.
  std::vector<std::string> expected = {
      "sales.dbf 数据库报表", "", "┎──┰────┰────┰────┒", "┃序号┃  NAME  ┃ AMOUNT ┃  CITY  ┃",
      "┠──╂────╂────╂────┨", "┃ 1  ┃N1      ┃       1┃C       ┃", "┠──╂────╂────╂────┨",
      "┃ 2  ┃N2      ┃       2┃C       ┃", "┖──┸────┸────┸────┚", "1989年2月24日                第 1 页",
      "^^",
      "┎──┰────┰────┰────┒", "┃序号┃  NAME  ┃ AMOUNT ┃  CITY  ┃", "┠──╂────╂────╂────┨",
      "┃ 3  ┃N3      ┃       3┃C       ┃", "┠──╂────╂────╂────┨", "┃ 4  ┃N4      ┃       4┃C       ┃",
      "┖──┸────┸────┸────┚", "1989年2月24日                第 2 页", "-- 完 --"};
  // Drops the leading blanks that centre some lines. A line with nothing else is cut at its own
  // size, since substr would throw on npos.
  for (std::string& l : lines) l = l.substr(l.find_first_not_of(' ') == std::string::npos ? l.size() : l.find_first_not_of(' '));
  EXPECT_EQ(lines, expected);
}

TEST_F(VeldReportTest, LastRecordFillingAPageGetsNoPageOfHeadsAlone) {
  // Two records fill a page of 10 lines exactly; the end line then needs a
  // page of its own, but no head or bottom lines are repeated there.
  s.opt = SalesOptions("OUT.TXT");
  s.opt.pageLength = 10;
  std::vector<std::string> lines = SplitLines(Report(SalesSampleTable(), Numbered(2)));
  ASSERT_EQ(lines.size(), 12u);
  EXPECT_EQ(lines[10], "^^");
  EXPECT_EQ(lines[11], "               -- 完 --");
  // A wrapped record at a page end still gets its next page.
  std::string fr = "┃*0  ┃*1  ┃*2      ┃*3      ┃&field";
  // The three lines left over after title and head, plus the 2 bottom lines, make up the 9.
  s.opt.pageLength = 9;  // title 1 + head 3 + room for 3 record lines
  // NAME is declared 16 wide, since the usual 8 could not hold the value. In the four-byte column
  // it breaks into four pieces, more than the three record lines of page 1 can take, so the piece
  // DDDD has to appear on page 2.
  std::vector<DbfField> wide = {{"NAME", 'C', 16, ""}, {"AMOUNT", 'N', 8, ""}, {"CITY", 'C', 8, ""}};
  std::vector<std::string> wrapped =
      SplitLines(Report(Template(fr), {{{"AAAABBBBCCCCDDDD", "1", "X"}}}, 1, -1, "OUT.TXT", wide));
  int pages = 0, dLines = 0;
  for (const std::string& l : wrapped) {
    pages += l.find("^^") != std::string::npos;
    dLines += l.find("DDDD") != std::string::npos;
  }
  // One mark means two pages, and DDDD found once means that the rest of the record was neither
  // lost nor printed again.
  EXPECT_EQ(pages, 1);
  EXPECT_EQ(dLines, 1);
}

TEST_F(VeldReportTest, PageLengthWithoutRoomForARecordEndsBeforePrinting) {
  s.opt = SalesOptions("OUT.TXT");
  s.opt.pageLength = 5;  // 3 head lines + 2 bottom lines
  std::string out = Report(SalesSampleTable(), SalesRecords());
  // The page length is checked before the first line goes out, so the file stays empty instead of
  // holding a title without records.
  EXPECT_EQ(status, 1);
  EXPECT_EQ(out, "");
  EXPECT_NE(common::ReportedErrors().find("/PL"), std::string::npos);
}

TEST_F(VeldReportTest, TemplateWithoutUsableFieldRowEndsBeforePrinting) {
  // The second row does carry a mark and is still refused, with the same message as a row that has
  // none.
  struct Case {
    const char* name;
    std::string templ;
  } cases[] = {
      {"no field row", CrLfLines({"T&title", "┎──┒&head", "x&bottom"})},
      {"short field row", CrLfLines({"T&title", "┎──┒&head", "*1&field"})},
      {"no column mark", CrLfLines({"T&title", "┎──┒&head", "┃ab┃&field"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string out = Report(c.templ, SalesRecords());
    EXPECT_EQ(status, 1);
    EXPECT_EQ(out, "");
    EXPECT_NE(common::ReportedErrors().find("no field row with column marks"), std::string::npos);
  }
}

TEST_F(VeldReportTest, PrinterPausesForPaperAndGoesOnWithTheNextPageNumber) {
  s.opt = SalesOptions("PRN");
  s.opt.pageLength = 10;
  // Four records at this page length make two pages, so there is exactly one pause. Both keys must
  // be used up by it: x without effect, then c.
  common::scripted::PushKeys("xc");  // another key is ignored, C continues
  std::string out = Report(SalesSampleTable(), Numbered(4), 1, -1, "PRN");
  EXPECT_EQ(status, -1);
  EXPECT_EQ(common::scripted::QueuedKeys(), 0);
  // On PRN the pause takes the place of the page mark.
  EXPECT_EQ(out.find("^^"), std::string::npos);
  EXPECT_NE(out.find(G("第 1 页")), std::string::npos);
  EXPECT_NE(out.find(G("第 2 页")), std::string::npos);
  EXPECT_NE(out.find(G("┃ 4  ┃")), std::string::npos);
  std::string screen = ScreenText();
  EXPECT_NE(screen.find("请注意分页 Hand the paper,please!\nQ-----终止打印 interrupt   C-----继续 continue"),
            std::string::npos);
}

TEST_F(VeldReportTest, AnyOtherKeyAtThePauseLeavesTheNextKeyAnAnswer) {
  // The cases hold functions because keys pushed while the table is built would all be queued
  // before the first run.
  struct Case {
    const char* name;
    std::function<void()> push;
  } cases[] = {
      {"a Chinese character, then C", [] { common::scripted::PushText("中c"); }},
      {"a function key, then C", [] { common::scripted::PushScan(59); common::scripted::PushKeys("C"); }},
      {"two letters, then C", [] { common::scripted::PushKeys("xyc"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new state for each case keeps the options and output of the case before out of this one.
    s = NewState();
    s.opt = SalesOptions("PRN");
    s.opt.pageLength = 10;
    c.push();
    std::string out = Report(SalesSampleTable(), Numbered(4), 1, -1, "PRN");
    EXPECT_EQ(status, -1);
    EXPECT_EQ(common::scripted::QueuedKeys(), 0);
    EXPECT_NE(out.find(G("┃ 4  ┃")), std::string::npos);
  }
}

TEST_F(VeldReportTest, QuitAtThePausePrintsNothingMore) {
  s.opt = SalesOptions("PRN");
  s.opt.pageLength = 10;
  common::scripted::PushKeys("Q");
  std::string out = Report(SalesSampleTable(), Numbered(4), 1, -1, "PRN");
  // Q ends the program with status 0, unlike a report that runs to its end, which gives -1 here.
  EXPECT_EQ(status, 0);
  EXPECT_NE(out.find(G("第 1 页")), std::string::npos);
  // Record 3 would be the first of page 2, so its absence, together with that of the end line,
  // shows that printing stopped at the pause.
  EXPECT_EQ(out.find(G("┃ 3  ┃")), std::string::npos);
  EXPECT_EQ(out.find(G("完")), std::string::npos);
}

TEST_F(VeldReportTest, PageGapOnThePrinterIsEmptyLinesAndHasNoEffectOnFiles) {
  // No keys are queued, so a gap set on PRN, even one of 0, must print on without waiting. LPT1 is
  // a printer too, yet it gets the page mark just as a file does.
  struct Case {
    std::string output;
    long gap;
    std::string between;  // what stands between the page-1 bottom and page 2
  } cases[] = {
      {"PRN", 3, "\r\n\r\n\r\n"},
      {"PRN", 0, ""},
      {"OUT.TXT", 3, "^^\r\n"},
      {"LPT1", 3, "^^\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.output + " " + std::to_string(c.gap));
    s.opt = SalesOptions(c.output);
    s.opt.pageLength = 10;
    s.opt.pageGap = c.gap;
    // A margin of 1 means no blanks at all, so page 2 must begin with the frame character itself.
    s.opt.leftMargin = 1;
    std::string path = dir.path() + "/printer.out";
    // The printer cases share one path; without this a case could read the bytes of the case
    // before.
    common::RemoveFile(path);
    std::string out = Report(SalesSampleTable(), Numbered(4), 1, -1, c.output);
    std::string afterPage1 = out.substr(out.find(G("第 1 页")));
    afterPage1 = afterPage1.substr(afterPage1.find("\r\n") + 2);
    // Including the first frame character of page 2 in the comparison also catches a line too
    // many, not only one too few.
    EXPECT_EQ(afterPage1.substr(0, (c.between + G("┎")).size()), c.between + G("┎")) << common::Utf8(out);
  }
}

TEST_F(VeldReportTest, PrinterCodesGoToPrintersAndStayAsTextInFiles) {
  std::string fr = "┃*0  ┃*1      ┃*2      ┃*3      ┃^B&field";
  // The same ^B is put into the field row and the head line, since codes count only in the latter.
  std::string templ = Template(fr, "^B^b^i^1^");
  std::string codeB = "\x1cW0\x1bW1";
  std::string printed = Report(templ, SalesRecords(), 1, -1, "LPT1");
  // In the head line ^B and ^b both turn into codeB, ^i and the last lone ^ leave nothing, and ^1
  // stays as text.
  EXPECT_NE(printed.find(G("┃  CITY  ┃") + codeB + codeB + "^1\r\n"), std::string::npos)
      << common::Utf8(printed);
  // In a record line ^B stays as it is even on a printer.
  EXPECT_NE(printed.find(G("┃北京    ┃") + "^B\r\n"), std::string::npos);
  std::string filed = Report(templ, SalesRecords(), 1, -1, "OUT.TXT");
  EXPECT_NE(filed.find(G("┃  CITY  ┃") + "^B^b^i^1^\r\n"), std::string::npos);
}

TEST_F(VeldReportTest, LeftMarginPrecedesEveryLine) {
  s.opt = SalesOptions("OUT.TXT");
  // The margin is the column where the text starts, so 4 gives three blanks.
  s.opt.leftMargin = 4;
  s.opt.pageLength = 10;
  std::string out = Report(SalesSampleTable(), Numbered(3));
  // This holds for the empty line below the title too: it must carry its three blanks.
  for (const std::string& l : common::SplitTextLines(out)) EXPECT_EQ(l.substr(0, 3), "   ") << common::Utf8(l);
  EXPECT_NE(out.find("\r\n   ^^\r\n"), std::string::npos);
}

TEST(VeldReportMarks, PageNumberAndDateOverwriteInPlace) {
  veld::Options o = SalesOptions("OUT.TXT");
  // A date or page number is written over the mark and what follows it, never past the end of the
  // line. A negative page puts its sign where the blank would be, and without a month the day is
  // left out as well. In "*#   " only one byte is left after 1990, too little for 年, so it becomes
  // a blank.
  struct Case {
    std::string drawn;
    long page;
    std::string year, month, day;
    std::string expected;
  } cases[] = {
      {" *#               *^      ", 3, "1989", "2", "24", " 1989年2月24日    第 3 页 "},
      {"*^      ", -2, "1989", "2", "24", "第-2 页 "},
      {"*#       ", 1, "", "5", "6", "  5月6日 "},
      {"*#        ", 1, "1990", "", "6", "1990年    "},
      {"*#   ", 1, "1990", "3", "4", "1990 "},   // the line keeps its length; no half character
      {"*^页页页页", 1, "", "", "", "第 1 页 页"},  // the half character left over becomes a blank
      {"no marks", 1, "1", "2", "3", "no marks"},
  };
  // In the case with 页页页页, "第 1 页" takes 7 of the 10 bytes and cuts the third 页 in half; its
  // remaining byte 8 is blanked and the last 页 survives.
  for (const Case& c : cases) {
    o.year = c.year;
    o.month = c.month;
    o.day = c.day;
    EXPECT_EQ(common::Utf8(veld::ReplaceMarks(G(c.drawn), c.page, o)), c.expected) << c.drawn;
  }
}

TEST(VeldReportColumns, MarksWidthsAndTextBetween) {
  // Expected values are position, width and field, with positions counted from 1. In the first row
  // *0 starts at 2 and runs four bytes up to the bar at 6, and *1 starts at 7 with eight bytes.
  struct Case {
    std::string row;
    int nf;
    std::vector<veld::Column> expected;
  } cases[] = {
      {"|*0  |*1      |", 3, {{2, 4, 0}, {7, 8, 1}}},
      {"|*12 ", 6, {{2, 5, 12}}},     // runs to the end: one byte wider
      {"|*13 |*2 |", 6, {{2, 4, 13}, {7, 3, 2}}},  // more than the fields: a blank column
      {"|*130 |*2 |", 6, {{8, 3, 2}}},  // more than any file's fields: text
      {"|*x  |* 1 |*1|", 3, {{12, 2, 1}}},
      {"*1  *2  ", 3, {{1, 4, 1}, {5, 5, 2}}},  // touching columns stay apart
  };
  // The last row shows both rules for the end of a column: *1 stops where *2 begins, with width 4,
  // while *2 has four bytes left but counts 5 because it runs to the end.
  for (const Case& c : cases) {
    std::vector<veld::Column> got = veld::FindColumns(c.row, c.nf);
    // The loop indexes both lists together, so a different size has to stop the test here.
    ASSERT_EQ(got.size(), c.expected.size()) << c.row;
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].pos, c.expected[i].pos) << c.row;
      EXPECT_EQ(got[i].width, c.expected[i].width) << c.row;
      EXPECT_EQ(got[i].field, c.expected[i].field) << c.row;
    }
  }
}

}  // namespace
}  // namespace veld_test
