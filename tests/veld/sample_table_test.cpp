// Generating the sample table: the questions, widths, titles and the file.
#include <gtest/gtest.h>

#include "common/files.h"
#include "common/linetypes.h"
#include "common/scripted.h"
#include "tests/harness/scratch.h"
#include "tests/veld/support.h"
#include "veld/dbf_reader.h"
#include "veld/sample_table.h"

namespace veld_test {
namespace {

using common::scripted::PushKeys;
using testing_support::ReadFile;
using testing_support::ScratchDir;
using testing_support::WriteFile;

// SetUp gives each test a new state, and a test that loops over cases calls NewState again itself.
// Generate then takes the whole path from data file to written table, with the keys standing for
// the user's answers in the order of the questions.
class VeldGeneratorTest : public ::testing::Test {
 protected:
  void SetUp() override { s = NewState(); }

  // Opens a data file of these fields, answers with the queued keys and
  // returns the lines of the file written.
  std::vector<std::string> Generate(const std::vector<DbfField>& fields, std::string_view keys) {
    // Three blank records are enough, since the table is built from the field descriptions and the
    // record count.
    WriteFile("data.dbf", MakeDbf(fields, {DbfRecord{}, DbfRecord{}, DbfRecord{}}));
    veld::OpenDataFile(s, "data");
    s.opt.sample = "T.TAB";
    PushKeys(keys);
    print = veld::GenerateSampleTable(s);
    // Keys left over mean that a question the test counted on was not asked.
    EXPECT_EQ(common::scripted::QueuedKeys(), 0);
    std::vector<std::string> lines;
    // Lines are turned into UTF-8 to compare with the literals here. Their byte counts are then no
    // column widths; a test that measures a row converts it back with Gb first.
    for (const std::string& l : common::SplitTextLines(ReadFile("T.TAB"))) lines.push_back(common::Utf8(l));
    return lines;
  }

  // The field row of the file, without its tag.
  static std::string FieldRow(const std::vector<std::string>& lines) {
    for (const std::string& l : lines)
      if (l.find("&field") != std::string::npos) return l.substr(0, l.find('&'));
    // An empty result means the file has no line tagged &field.
    return "";
  }

  ScratchDir dir;
  veld::State s;
  // The answer to the last question of the latest Generate: whether to go on to the report.
  bool print = false;
};

TEST_F(VeldGeneratorTest, ExampleTableIsTheDesignedFile) {
  WriteSalesDbf();
  veld::OpenDataFile(s, "sales");
  s.opt.sample = "SALES.TAB";
  // Record number: any key; NAME: Y, width Enter; AMOUNT: Y; CITY: Y, Enter; title Enter; print Y.
  PushKeys("yy\ry" "y\r" "\r" "y");
  EXPECT_TRUE(veld::GenerateSampleTable(s));
  EXPECT_EQ(ReadFile("SALES.TAB"), SalesSampleTable());
  // Besides the file, the generator leaves the table in s.templ, with the drawn part and the tag
  // apart. The tag is in capitals there, while the file has it in small letters.
  ASSERT_EQ(s.templ.size(), 10u);
  EXPECT_EQ(s.templ[5].drawn, G("┃*0  ┃*1      ┃*2      ┃*3      ┃"));
  EXPECT_EQ(s.templ[4].tag, "HEAD &INTER");
  std::string screen = ScreenText();
  EXPECT_NE(screen.find("开始由数据库 sales.dbf 产生的样本表格 SALES.TAB"), std::string::npos);
  EXPECT_NE(screen.find("       报表中要 序号(记录号) 栏否? （N--不要,  其它键--要）Y\n"), std::string::npos);
  EXPECT_NE(screen.find("印《NAME》否? ( N--不要 )Y            C 型 LEN=8   请输表中宽度: 默认=8?"),
            std::string::npos);
  EXPECT_NE(screen.find("印《AMOUNT》否? ( N--不要 )Y\n"), std::string::npos);
  // The width 38 is 4 + 8 + 8 + 8 for the columns and 5 x 2 for the bars.
  EXPECT_NE(screen.find("由数据库 sales.dbf 产生的样本表格 SALES.TAB 已形成, 宽度 = 38\n继续输出报表吗 ? (Y/N)"),
            std::string::npos);
}

// A width is rounded up to an even number, as the rulings are two-byte characters. A field of 50
// takes 51, one more than its length, and makes it 52, but turns down 52 itself. A refused answer
// falls back to the width offered, 30 here, and is not asked for again.
TEST_F(VeldGeneratorTest, WidthQuestionOfCharacterFields) {
  struct Case {
    const char* name;
    int length;
    std::string reply;
    std::string fieldRow;  // without the record-number column
  } cases[] = {
      {"50 offers 30", 50, "\r", "┃*1" + std::string(28, ' ') + "┃"},
      {"51 accepted, made even", 50, "51\r", "┃*1" + std::string(50, ' ') + "┃"},
      {"52 refused", 50, "52\r", "┃*1" + std::string(28, ' ') + "┃"},
      {"0 refused", 50, "0\r", "┃*1" + std::string(28, ' ') + "┃"},
      {"text refused", 50, "abc\r", "┃*1" + std::string(28, ' ') + "┃"},
      {"7 becomes 8", 10, "7\r", "┃*1      ┃"},
      {"6 stays 6", 10, "6\r", "┃*1    ┃"},
      {"0.4 gives at least the mark", 10, "0.4\r", "┃*1┃"},
      {"wider than 128 bytes: rulings as wide", 200, "150\r", "┃*1" + std::string(148, ' ') + "┃"},
      {"length 2: no question", 2, "", "┃*1┃"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The last case expects no width prompt, so nothing from the earlier cases may still be on the
    // screen.
    s = NewState();
    // The keys are: no record number, yes to the field, the width reply, Enter for the title, yes
    // to printing.
    std::vector<std::string> lines = Generate({{"F", 'C', c.length, ""}}, "ny" + c.reply + "\ry");
    EXPECT_EQ(FieldRow(lines), c.fieldRow);
    for (size_t i = 2; i < 8; ++i)  // every row of the table is as wide as the field row
      EXPECT_EQ(common::Gb(lines[i].substr(0, lines[i].find('&'))).size(), common::Gb(c.fieldRow).size()) << i;
    bool asked = ScreenText().find("C 型 LEN=") != std::string::npos;
    EXPECT_EQ(asked, c.length >= 3);
  }
  // The screen is that of the last case, length 2, where the line ends right after the Y.
  EXPECT_NE(ScreenText().find("印《F》否? ( N--不要 )Y\n"), std::string::npos);
}

TEST_F(VeldGeneratorTest, WidthAnswerStaysOnThePromptRow) {
  // The prompt of a 30-byte field leaves six columns for the answer.
  std::string keys = "ny1234567890";
  // Ten backspaces follow ten digits although six columns were free. They have to clear the answer
  // without eating into the prompt, and the 8 typed next is then the whole answer.
  for (int i = 0; i < 10; ++i) keys += "\b";
  keys += "8\r\ry";
  std::vector<std::string> lines = Generate({{"NOTE", 'C', 30, ""}}, keys);
  EXPECT_EQ(FieldRow(lines), "┃*1      ┃");
  std::string screen = ScreenText();
  EXPECT_NE(screen.find("请输表中宽度: 默认=30? 8\n\n请输入报表的标题："), std::string::npos) << screen;
}

// The width follows the number of digits: 9999 fits four columns, while 10000 needs five, made
// even to six.
TEST_F(VeldGeneratorTest, RecordNumberColumnHoldsTheLastRecordNumber) {
  struct Case {
    long records;
    const char* head;
    const char* fieldRow;
  } cases[] = {
      {9999, "┃序号┃", "┃*0  ┃"},
      {10000, "┃ 序号 ┃", "┃*0    ┃"},
      {32767, "┃ 序号 ┃", "┃*0    ┃"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.records);
    s = NewState();
    DbfOptions header;
    // The header claims the count while the file holds a single record, which spares writing
    // thousands of them.
    header.headerCount = c.records;
    WriteFile("data.dbf", MakeDbf({{"F", 'N', 10, ""}}, {DbfRecord{}}, header));
    veld::OpenDataFile(s, "data");
    s.opt.sample = "T.TAB";
    PushKeys("yy\ry");
    EXPECT_TRUE(veld::GenerateSampleTable(s));
    std::vector<std::string> lines;
    for (const std::string& l : common::SplitTextLines(ReadFile("T.TAB"))) lines.push_back(common::Utf8(l));
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines[3].substr(0, std::string(c.head).size()), c.head);
    EXPECT_EQ(FieldRow(lines).substr(0, std::string(c.fieldRow).size()), c.fieldRow);
    for (size_t i = 2; i < 8; ++i)  // every row of the table is as wide as the field row
      EXPECT_EQ(common::Gb(lines[i].substr(0, lines[i].find('&'))).size(), common::Gb(FieldRow(lines)).size()) << i;
  }
}

TEST_F(VeldGeneratorTest, FieldTenNeedsRoomForItsNumberAndMemoFieldsAreNotOffered) {
  std::vector<DbfField> fields;
  // Fields of length 2 raise no width question, so each takes a single key below.
  for (int i = 1; i <= 9; ++i) fields.push_back({"F" + std::to_string(i), 'C', 2, ""});
  fields.push_back({"TEN", 'C', 2, ""});
  fields.push_back({"MEMO", 'M', 10, ""});
  fields.push_back({"LAST", 'N', 3, ""});
  // No record number, refuse F1-F9, take TEN and LAST.
  std::vector<std::string> lines = Generate(fields, "n" "nnnnnnnnn" "y" "y" "\r" "y");
  // The mark "*10" has three bytes, so the field of length 2 gets a column of four. LAST is *12
  // because the memo field keeps its number 11 although it is not offered; the mark gives the
  // place in the data file, not in the table.
  EXPECT_EQ(FieldRow(lines), "┃*10 ┃*12 ┃");
  EXPECT_EQ(ScreenText().find("MEMO"), std::string::npos);
}

TEST_F(VeldGeneratorTest, TitlesWiderThanTheirColumnUseThreeRows) {
  std::vector<std::string> lines =
      Generate({{"ABCDEF", 'C', 4, ""}, {"X", 'C', 4, "A" + G("张三")}}, "n" "y\r" "y\r" "\r" "y");
  // The usual ten lines plus two, because the heading now takes three rows instead of one. A short
  // rest such as "EF" goes to the lower row and leaves the middle one blank.
  ASSERT_EQ(lines.size(), 12u);
  EXPECT_EQ(lines[3], "┃ABCD┃A张 ┃&head");
  EXPECT_EQ(lines[4], "┃    ┃    ┃&head");
  EXPECT_EQ(lines[5], "┃ EF ┃ 三 ┃&head");
  EXPECT_EQ(lines[6], "┠──╂──┨&head &inter");
}

// In "ABCD一二x" the last four of nine bytes would begin inside 一. The lower part therefore starts
// at 二, and 一 is centred in the middle row. With width 2 the six characters give 一, 二 and 六, and
// those between are dropped.
TEST(VeldPlaceTitle, CutsAtCharacterBoundaries) {
  struct Case {
    std::string title;
    int w;
    std::string upper, middle, lower;
    bool split;
  } cases[] = {
      {"NAME", 8, "        ", "  NAME  ", "        ", false},
      {"ABCDEF", 4, "ABCD", "    ", " EF ", true},
      {"A张三", 4, "A张 ", "    ", " 三 ", true},
      {"ABCDEFGHIJKL", 4, "ABCD", "EFGH", "IJKL", true},
      {"一二三四五六", 4, "一二", "三四", "五六", true},
      {"ABCD一二x", 4, "ABCD", " 一 ", "二x ", true},  // the lower part starts after a whole character
      {"一二三四五六", 2, "一", "二", "六", true},     // the middle part is cut to the width
  };
  common::scripted::Start();
  for (const Case& c : cases) {
    veld::TableRows rows;
    veld::PlaceTitle(rows, G(c.title), c.w);
    EXPECT_EQ(common::Utf8(rows.upper), c.upper) << c.title;
    EXPECT_EQ(common::Utf8(rows.middle), c.middle) << c.title;
    EXPECT_EQ(common::Utf8(rows.lower), c.lower) << c.title;
    EXPECT_EQ(rows.split, c.split) << c.title;
  }
}

// A title that fits is centred with the odd blank on the right: "Sales" leaves 7 of 12 bytes, 3
// before and 4 after. A title wider than the table is neither cut nor padded.
TEST_F(VeldGeneratorTest, ReportTitleShortIsReplacedLongIsKept) {
  std::vector<DbfField> f = {{"NAME", 'C', 8, ""}};
  struct Case {
    std::string keys, firstLine;
  } cases[] = {
      // Without the record-number column the table is 12 bytes wide.
      {"ny\rabc\ry", "data.dbf 数据库报表&title"},  // 3 bytes: replaced; wider than the table
      {"ny\rSales\ry", "   Sales    &title"},
      {"ny\rA VERY LONG TITLE\ry", "A VERY LONG TITLE&title"},
  };
  for (const Case& c : cases) {
    s = NewState();
    EXPECT_EQ(Generate(f, c.keys)[0], c.firstLine) << c.keys;
  }
}

TEST_F(VeldGeneratorTest, AnsweringNoToPrintingLeavesTheFile) {
  std::vector<std::string> lines = Generate({{"NAME", 'C', 8, ""}}, "yy\r\rn");
  EXPECT_FALSE(print);
  EXPECT_EQ(lines.size(), 10u);
}

// An eighth column would bring the width to 224 + 2 + 30 = 256, over 240. The field is then
// offered a second time, which is why its "y" and Enter are followed by an "n".
TEST_F(VeldGeneratorTest, TableWidthLimitAsksTheSameFieldAgain) {
  std::vector<DbfField> fields;
  for (int i = 1; i <= 8; ++i) fields.push_back({"F" + std::to_string(i), 'C', 30, ""});
  // 7 columns of 30 bytes + separators: 2 + 7 x 30 + 6 x 2 = 224; the 8th does not fit.
  std::vector<std::string> lines = Generate(fields, "n" "y\ry\ry\ry\ry\ry\ry\r" "y\r" "n" "\r" "y");
  EXPECT_NE(ScreenText().find("表宽超出 240"), std::string::npos);
  EXPECT_EQ(FieldRow(lines).find("*8"), std::string::npos);
  EXPECT_NE(FieldRow(lines).find("*7"), std::string::npos);
}

// At width 38 the date mark *# and the page mark *^ share the footer and the end row carries 完. In
// the narrower tables the footer keeps the page mark alone, and the date takes the place of 完 in
// the end row.
TEST(VeldFooterRows, DateAndPageMarksForEveryWidth) {
  struct Case {
    int tw;
    std::string footer, end;
  } cases[] = {
      {38, " *#" + std::string(27, ' ') + "*^      ", std::string(15, ' ') + "-- 完 --" + std::string(15, ' ')},
      {30, std::string(11, ' ') + "*^" + std::string(17, ' '), std::string(8, ' ') + "*#" + std::string(20, ' ')},
      {14, "   *^" + std::string(9, ' '), "*#" + std::string(12, ' ')},
      {4, "   *^" + std::string(9, ' '), "*#" + std::string(12, ' ')},  // narrow tables: width 14
  };
  common::scripted::Start();
  for (const Case& c : cases) {
    auto [footer, end] = veld::FooterRows(c.tw);
    EXPECT_EQ(common::Utf8(footer), c.footer) << c.tw;
    EXPECT_EQ(common::Utf8(end), c.end) << c.tw;
  }
  // Page 100 002 needs 12 bytes: the mark moves left, the row keeps its width.
  EXPECT_EQ(veld::PageCellWidth(99999, 3), 12);
  // The cell is six bytes more than the digits of the last page: 1 + 2 = 3 has one digit, hence 7.
  EXPECT_EQ(veld::PageCellWidth(1, 2), 7);
  // With 12 bytes instead of the usual 8 the mark moves four to the left: 3 + 23 + 12 is still 38.
  EXPECT_EQ(veld::FooterRows(38, 12).first, " *#" + std::string(23, ' ') + "*^" + std::string(10, ' '));
  // A narrow row has no room to move the mark, so it grows instead: 3 + 13 makes 16 where the
  // table asks for 14.
  EXPECT_EQ(veld::FooterRows(14, 13).first, "   *^" + std::string(11, ' '));
}

// With no column at all the two outer bars meet and the table is 4 bytes wide, but its footer
// still has the least width of 14.
TEST_F(VeldGeneratorTest, EveryFieldRefusedGivesANarrowTable) {
  std::vector<std::string> lines = Generate({{"NAME", 'C', 8, ""}}, "nn\ry");
  EXPECT_EQ(FieldRow(lines), "┃┃");
  EXPECT_EQ(lines[8], "   *^         &bottom");
}

}  // namespace
}  // namespace veld_test
