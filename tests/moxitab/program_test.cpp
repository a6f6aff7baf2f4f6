// The built moxitab: round trips, what real CSV and HTML readers make of
// its output, its options and its failures.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/text.h"
#include "tests/harness/codecs.h"
#include "tests/harness/pdf_tools.h"
#include "tests/harness/scratch.h"
#include "tests/moxitab/drawing.h"
#include "tests/moxitab/tool.h"

namespace moxitab_test {
namespace {

using testing_support::ReadFile;
using testing_support::ScratchDir;
using testing_support::WriteFile;

// The last line gets its CR LF too, so the result can serve as a whole document or be compared
// with a table the program wrote.
std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\r\n";
  return out;
}

// Five records of four fields on nine physical lines: empty first and last fields, doubled quotes,
// a comma inside quotes, and two cells of different height in one record. Fields are quoted just
// where the csv command quotes them, because the test expects these very bytes back.
const std::string kData =
    "名称,说明,数量,备注\r\n"
    "苹果,\"红的, 甜的\",12,\r\n"
    "\"说 \"\"好\"\" 的\",,3.5,\"第一行\r\n第二行\"\r\n"
    ",\"two\r\nlines here\",,\"a\r\nb\r\nc\"\r\n"
    "last,中文和 Latin,0,x\r\n";

TEST(MoxitabProgram, TableThenCsvGivesTheCsvBack) {
  ScratchDir dir;
  WriteFile("data.csv", kData);
  ToolResult table = RunTool({"table", "--line-type", "1", "data.csv"});
  ASSERT_EQ(table.status, 0) << table.err;
  EXPECT_EQ(table.err, "");
  WriteFile("table.txt", table.out);
  // The corner takes two bytes in GB2312, and this one belongs to line type 1, which shows that
  // the option reached the drawing.
  EXPECT_EQ(table.out.substr(0, 2), common::Gb("┎"));
  // The first LF must follow a CR. With no line break at all both searches give npos, and npos + 1
  // wraps to 0, so the check fails then as well.
  EXPECT_EQ(table.out.find('\n') , table.out.find("\r\n") + 1);  // CR LF lines

  ToolResult csv = RunTool({"csv", "table.txt"});
  ASSERT_EQ(csv.status, 0) << csv.err;
  EXPECT_EQ(csv.out, kData);

  // Python's csv module reads the same records.
  WriteFile("back.csv", csv.out);
  // newline='' keeps Python from turning the CR LF inside quoted fields into LF, which the last
  // assertion would otherwise trip over.
  ToolResult py = Python(
      "import csv, sys\n"
      "rows = list(csv.reader(open(sys.argv[1], encoding='utf-8', newline='')))\n"
      "assert len(rows) == 5 and all(len(r) == 4 for r in rows), rows\n"
      "assert rows[1][1] == '红的, 甜的' and rows[2][0] == '说 \"好\" 的', rows\n"
      "assert rows[2][3] == '第一行\\r\\n第二行' and rows[3][0] == '' and rows[3][3] == 'a\\r\\nb\\r\\nc', rows\n",
      "back.csv");
  EXPECT_EQ(py.status, 0) << py.err;
}

// A table longer than 1000 lines and wider than 1500 bytes is written
// without a word: the editor takes it whole.
TEST(MoxitabProgram, LongAndWideTablesAreWrittenWithoutWarning) {
  ScratchDir dir;
  // The head cell alone is 1600 bytes wide, which makes every line of the table wider than that.
  std::string csv = "n," + std::string(1600, 'w') + "\r\n";
  for (int i = 1; i <= 800; ++i) csv += std::to_string(i) + ",x\r\n";
  ToolResult table = RunTool({"table", "--line-type=3"}, csv);
  ASSERT_EQ(table.status, 0) << table.err;
  EXPECT_EQ(table.err, "");
  long lines = 0;
  for (char c : table.out) lines += c == '\n';
  // The head and 800 records make 801 rows, each a text line and the rule below it, plus the top
  // rule: 1603 lines. The count also proves that the 1600-byte value was not wrapped, since a
  // second line in its cell would add to it.
  EXPECT_EQ(lines, 2 * 801 + 1);
  WriteFile("table.txt", table.out);
  EXPECT_EQ(RunTool({"csv", "table.txt"}).out, csv);
}

// Values come back exactly, as Python's csv module reads the CSV that went
// in; what a ruled table cannot hold is refused cell by cell, or converted
// with --lossy.
TEST(MoxitabProgram, ValuesComeBackExactlyOrAreRefusedCellByCell) {
  ScratchDir dir;
  // The note holds one empty line and then two in a row, and both gaps must survive. The place has
  // a bare quote in an unquoted field, which may come back quoted, so the test compares the
  // records Python reads and not the bytes.
  const std::string held =
      "place,note\r\n"
      "37°36'37.8\"N,\"第一段\r\n\r\n第二段 two\r\n\r\n\r\nend\"\r\n";
  WriteFile("held.csv", held);
  ToolResult table = RunTool({"table", "held.csv"});
  ASSERT_EQ(table.status, 0) << table.err;
  WriteFile("held.txt", table.out);
  ToolResult csv = RunTool({"csv", "held.txt"});
  ASSERT_EQ(csv.status, 0) << csv.err;
  WriteFile("back.csv", csv.out);
  ToolResult py = Python(
      "import csv, sys\n"
      "read = lambda n: list(csv.reader(open(n, encoding='utf-8', newline='')))\n"
      "a, b = read('held.csv'), read(sys.argv[1])\n"
      "assert a == b, (a, b)\n"
      "assert a[1][0] == '37°36\\'37.8\"N', a\n",
      "back.csv");
  EXPECT_EQ(py.status, 0) << py.err;

  // Five values a table cannot hold, of two kinds: a tab and a control character, and blanks in
  // three places (before the value, before a line break, at the start of a later line).
  const std::string unheld =
      "a,b,c\r\n"
      "x\ty,\" lead\",\"line  \r\nnext\"\r\n"
      "\"one\r\n  indented\",bell\x07,fine\r\n";
  WriteFile("unheld.csv", unheld);
  // The refusal names just the tab and the control character while such characters are present.
  // The misplaced blanks are reported once those are gone, which is why blanks.csv below repeats
  // the data without them.
  ToolResult refused = RunTool({"table", "unheld.csv"});
  EXPECT_EQ(refused.status, 1);
  // A refused table leaves standard output empty, so a redirected file never holds part of one.
  EXPECT_EQ(refused.out, "");
  EXPECT_EQ(refused.err,
            "moxitab: unheld.csv: row 2, column 1: a tab, which a ruled table cannot hold\n"
            "moxitab: unheld.csv: row 3, column 2: the control character U+0007, which a ruled table cannot hold\n"
            "moxitab: --lossy writes the table all the same\n");
  WriteFile("blanks.csv", "a,b,c\r\nx,\" lead\",\"line  \r\nnext\"\r\n\"one\r\n  indented\",,fine\r\n");
  refused = RunTool({"table", "blanks.csv"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err,
            "moxitab: blanks.csv: row 2, column 2: blanks at the start or end of the value, which a ruled "
            "table cannot hold\n"
            "moxitab: blanks.csv: row 2, column 3: blanks before a line break, which a ruled table cannot hold\n"
            "moxitab: blanks.csv: row 3, column 1: an indented line, which a ruled table cannot hold\n"
            "moxitab: --lossy writes the table all the same\n");

  // With --lossy the same findings become notices and the status is 0. Both kinds are reported in
  // one run, the replaced characters first and then the blanks, so the order is not that of the
  // rows.
  ToolResult lossy = RunTool({"table", "--lossy", "unheld.csv"});
  ASSERT_EQ(lossy.status, 0) << lossy.err;
  EXPECT_EQ(lossy.err,
            "moxitab: unheld.csv: row 2, column 1: a tab, which a ruled table cannot hold; written with "
            "blanks for them\n"
            "moxitab: unheld.csv: row 3, column 2: the control character U+0007, which a ruled table cannot "
            "hold; written with blanks for them\n"
            "moxitab: unheld.csv: row 2, column 2: blanks at the start or end of the value, which a ruled "
            "table cannot hold; written as it reads back\n"
            "moxitab: unheld.csv: row 2, column 3: blanks before a line break, which a ruled table cannot "
            "hold; written as it reads back\n"
            "moxitab: unheld.csv: row 3, column 1: an indented line, which a ruled table cannot hold; "
            "written as it reads back\n");
  WriteFile("lossy.txt", lossy.out);
  // The tab reads back as one blank. The bell became a blank at the end of its value and is lost
  // with the other outer blanks, so "bell" comes back bare.
  EXPECT_EQ(RunTool({"csv", "lossy.txt"}).out, "a,b,c\r\nx y,lead,\"line\r\nnext\"\r\n\"one\r\nindented\",bell,fine\r\n");
}

TEST(MoxitabProgram, TableReadsStandardInputAndGb2312Data) {
  ScratchDir dir;
  ToolResult utf8 = RunTool({"table", "--line-type=3"}, "a,中文\r\n");
  // The option may stand before the command, and "-" names standard input just as leaving the file
  // out does.
  ToolResult gb = RunTool({"--encoding", "gb2312", "table", "--line-type", "3", "-"}, common::Gb("a,中文\r\n"));
  ASSERT_EQ(utf8.status, 0) << utf8.err;
  // Rulings are two columns wide, so column widths are even: "a" is padded to 2 and "中文" fills 4
  // exactly.
  EXPECT_EQ(utf8.out, Joined(Drawn({"┌─┬──┐", "│a │中文│", "└─┴──┘"})));
  EXPECT_EQ(gb.out, utf8.out);
  // A byte-order mark as spreadsheets write one is no part of the data.
  EXPECT_EQ(RunTool({"table", "--line-type=3"}, "\xEF\xBB\xBF" "a,中文\r\n").out, utf8.out);
}

TEST(MoxitabProgram, DashesAndDotsGoThroughAsTheEditorHasThem) {
  ScratchDir dir;
  struct Case {
    const char* what;
    // The cell is given as raw bytes, so a wrong mapping cannot hide behind a matching conversion
    // on the way back. A literal is split where a hex digit follows an escape, as in "\xA4" "b",
    // because the escape would take the digit in.
    std::string csv, cell, back;  // cell: the GB2312 in the table
  } cases[] = {
      {"dashes", "——\r\n", "\xA1\xAA\xA1\xAA", "——\r\n"},
      {"middle dot", "a·b\r\n", "a\xA1\xA4" "b", "a·b\r\n"},
      {"glibc's dash comes back as the editor's", "\xE2\x80\x95\r\n", "\xA1\xAA", "—\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ToolResult table = RunTool({"table", "--line-type=3"}, c.csv);
    ASSERT_EQ(table.status, 0) << table.err;
    // The dash U+2015 and the dash U+2014 share the bytes A1 AA in the table. Coming back, those
    // bytes give U+2014, so the third case does not return its own input.
    EXPECT_NE(table.out.find(c.cell), std::string::npos) << table.out;
    WriteFile("table.txt", table.out);
    ToolResult csv = RunTool({"csv", "table.txt"});
    ASSERT_EQ(csv.status, 0) << csv.err;
    EXPECT_EQ(csv.out, c.back);
  }
}

// Names GB2312 lacks go into the table as the editor saves them (GB18030)
// and come back out of it as themselves, in UTF-8 or in the GB encoding.
TEST(MoxitabProgram, NamesBeyondGb2312MakeTheRoundTrip) {
  ScratchDir dir;
  // 镕 and 堃 lie outside GB2312 but take two bytes in GB18030, while 𠀀 takes four. Both lengths
  // have to pass through the table.
  const std::string data = "姓名,城市\r\n朱镕基,北京\r\n王堃,𠀀城\r\n";
  ToolResult table = RunTool({"table", "--line-type=3"}, data);
  ASSERT_EQ(table.status, 0) << table.err;
  EXPECT_NE(table.out.find(testing_support::PythonEncoded("│朱镕基│北京│", "gb18030")), std::string::npos)
      << testing_support::PythonDecoded(table.out, "gb18030");
  // Padding goes by columns and not by bytes: 𠀀城 is six bytes but four columns, so it needs no
  // blanks in the column of 北京. 王堃 gets two to match the six columns of 朱镕基.
  EXPECT_NE(table.out.find(testing_support::PythonEncoded("│王堃  │𠀀城│", "gb18030")), std::string::npos);
  WriteFile("table.txt", table.out);
  ToolResult csv = RunTool({"csv", "table.txt"});
  ASSERT_EQ(csv.status, 0) << csv.err;
  EXPECT_EQ(csv.out, data);
  ToolResult gb = RunTool({"--encoding", "gb2312", "csv", "table.txt"});
  // Asked for gb2312, the program writes GB18030, which extends it, so these names are neither
  // refused nor replaced.
  EXPECT_EQ(gb.out, testing_support::PythonEncoded(data, "gb18030"));
  ToolResult md = RunTool({"md", "table.txt"});
  EXPECT_NE(md.out.find("| 王堃 | 𠀀城 |"), std::string::npos) << md.out;
  // HTML in the GB encoding names GB18030, and Python reads it back with it.
  ToolResult html = RunTool({"--encoding", "gb2312", "html", "table.txt"});
  EXPECT_NE(html.out.find("<meta charset=\"gb18030\"/>"), std::string::npos) << html.out;
  EXPECT_NE(testing_support::PythonDecoded(html.out, "gb18030").find("<td>朱镕基</td>"), std::string::npos);
  // From GBK data as well.
  ToolResult fromGbk = RunTool({"--encoding", "gb2312", "table", "--line-type=3"},
                               testing_support::PythonEncoded(data, "gb18030"));
  // The same data in either encoding must give the same table, byte for byte.
  EXPECT_EQ(fromGbk.out, table.out);
}

TEST(MoxitabProgram, DefaultLineTypeIsTheEditorsInThisDirectory) {
  ScratchDir dir;
  EXPECT_EQ(RunTool({"table"}, "a\n").out.substr(0, 2), common::Gb("┌"));  // no moxi.exe: type 3
  // The copy lies in the scratch directory, where the program looks for the editor's setting, so
  // the test can alter it freely.
  testing_support::CopyProgram("moxi.exe", dir.path());
  std::string exe = ReadFile("moxi.exe");
  const size_t at = exe.find("8203746159");
  // Without this stop a missing marker would leave at as npos, and the write below would land at a
  // meaningless index.
  ASSERT_NE(at, std::string::npos);
  // The digit 24 bytes past the start of the marker is the line type the table command takes as
  // its default: with '4' there the corner changes from ┌ to ┏.
  exe[at + 24] = '4';
  WriteFile("moxi.exe", exe);
  EXPECT_EQ(RunTool({"table"}, "a\n").out.substr(0, 2), common::Gb("┏"));
  // An explicit --line-type wins over the setting in moxi.exe, which still says 4 here.
  EXPECT_EQ(RunTool({"table", "--line-type", "5"}, "a\n").out.substr(0, 2), common::Gb("┍"));
}

// Shared by several tests. 销售额 has no ruling inside it and spans two columns; 地区 has no rule
// through it and spans two rows, its text standing on the line where the rule would run. The
// values hold <, > , & and |, which HTML or Markdown must escape, and the one-cell table at the
// end gives --table something to choose.
const std::vector<std::string_view> kMerged = {
    "  价格表 <1> & \"2\"",
    "┌────────┬────┐",
    "│  销售额        │        │",
    "├────┬───┤地区    │",
    "│一月    │二月  │        │",
    "├────┼───┼────┤",
    "│ <10>   │ a|b  │北京    │",
    "└────┴───┴────┘",
    "",
    "┌──┐",
    "│ & │",
    "└──┘",
};

// The height of a table row in the browser's print at 96 dpi, in pixels.
constexpr int kBrowserRow = 26;

TEST(MoxitabProgram, HtmlIsWellFormedWithMergedCellsRuledInABrowser) {
  ScratchDir dir;
  WriteFile("doc.txt", Joined(Drawn(kMerged)));
  ToolResult html = RunTool({"html", "doc.txt"});
  ASSERT_EQ(html.status, 0) << html.err;
  WriteFile("doc.html", html.out);
  EXPECT_NE(html.out.find("<tr><th colspan=\"2\">销售额</th><th rowspan=\"2\">地区</th></tr>\n"
                          "<tr><th>一月</th><th>二月</th></tr>\n"
                          "<tr><td>&lt;10&gt;</td><td>a|b</td><td>北京</td></tr>\n"),
            std::string::npos)
      << html.out;
  // xmllint reads the page as XML, so an unclosed tag or a bare & fails here; --noout leaves just
  // the errors.
  ToolResult xml = RunTool({"--noout", "doc.html"}, "", "xmllint");
  EXPECT_EQ(xml.status, 0) << xml.err;
  // The parser keeps a stack of open tags, and an end tag must match the top one; meta and br may
  // appear only self-closed. Row lengths of 2, 2 and 3 show that places covered by a merged cell
  // get no element of their own. The heads list shows that both rows beside the two-row 地区 count
  // as head.
  ToolResult py = Python(
      "import sys\n"
      "from html.parser import HTMLParser\n"
      "class P(HTMLParser):\n"
      "    def __init__(self):\n"
      "        super().__init__(); self.stack = []; self.tables = []; self.heads = []\n"
      "    def handle_starttag(self, tag, attrs):\n"
      "        self.stack.append(tag)\n"
      "        if tag == 'table': self.tables.append([])\n"
      "        if tag == 'tr': self.tables[-1].append([])\n"
      "        if tag in ('td', 'th'): self.tables[-1][-1].append([dict(attrs), ''])\n"
      "        if tag == 'th': self.heads[-1].append(None)\n"
      "        if tag == 'table': self.heads.append([])\n"
      "    def handle_startendtag(self, tag, attrs):\n"
      "        assert tag in ('meta', 'br'), tag\n"
      "    def handle_endtag(self, tag):\n"
      "        assert self.stack and self.stack.pop() == tag, tag\n"
      "    def handle_data(self, data):\n"
      "        if self.stack and self.stack[-1] in ('td', 'th'): self.tables[-1][-1][-1][1] += data\n"
      "        if self.stack and self.stack[-1] == 'th': self.heads[-1][-1] = data\n"
      "p = P(); p.feed(open(sys.argv[1], encoding='utf-8').read()); p.close()\n"
      "assert not p.stack, p.stack\n"
      "t = p.tables\n"
      "assert len(t) == 2 and [len(r) for r in t[0]] == [2, 2, 3], t\n"
      "assert t[0][0][0] == [{'colspan': '2'}, '销售额'] and t[0][0][1] == [{'rowspan': '2'}, '地区'], t\n"
      "assert t[0][2][0][1] == '<10>' and t[1] == [[[{}, '&']]], t\n"
      "assert p.heads == [['销售额', '地区', '一月', '二月'], ['&']], p.heads\n",
      "doc.html");
  EXPECT_EQ(py.status, 0) << py.err;

  // As a browser shows it: every cell ruled, the merged ones too.
  std::vector<std::string> browser = {"--headless", "--disable-gpu", "--no-pdf-header-footer",
                                      "--print-to-pdf=" + dir.path() + "/doc.pdf",
                                      "file://" + dir.path() + "/doc.html"};
  if (geteuid() == 0) browser.insert(browser.begin(), "--no-sandbox");  // root has no sandbox
  ToolResult printed = RunTool(browser, "", "chromium");
  ASSERT_EQ(printed.status, 0) << "chromium is needed (./suite.sh installs it)\n" << printed.err;
  // At 96 dpi one CSS pixel is one pixel of the image, so kBrowserRow can be used on it directly.
  const testing_support::GreyImage page = testing_support::RenderPdfPage(dir / "doc.pdf", 1, 96);
  // Vertical rulings: the outer ones and the one right of the merged
  // "销售额" run through all three rows; the one inside it through two.
  const auto tall = testing_support::DarkColumnGroups(page, 3 * kBrowserRow - 6);
  // Six pixels of slack leave thresholds of 72 for three rows and 46 for two. The lower one also
  // admits the three full-height rulings, hence 4 groups against 3. The second table is a single
  // row of about 26 pixels and reaches neither.
  const auto twoRows = testing_support::DarkColumnGroups(page, 2 * kBrowserRow - 6);
  EXPECT_EQ(tall.size(), 3u);
  EXPECT_EQ(twoRows.size(), 4u);
  // This RunTool is the harness's own: it takes the whole command line and returns the output as a
  // string.
  EXPECT_NE(testing_support::RunTool({"pdftotext", dir / "doc.pdf", "-"}).find("销售额"), std::string::npos);
}

// Tables side by side and stacked without a line between are tables of
// their own; a horizontal line inside a cell's text is text.
TEST(MoxitabProgram, TablesSideBySideAndStackedAreReadApart) {
  ScratchDir dir;
  WriteFile("doc.txt", Joined(Drawn({
                           "┌─┬────┐  ┌───┐",
                           "│左│1 ──2 │  │右表  │",
                           "└─┴────┘  ├───┤",
                           "                  │A─B  │",
                           "                  └───┘",
                           "┌─┐",
                           "│上│",
                           "└─┘",
                           "┌─┐",
                           "│下│",
                           "└─┘",
                       })));
  ToolResult all = RunTool({"csv", "doc.txt"});
  ASSERT_EQ(all.status, 0) << all.err;
  // Tables come in the order of their top lines and from left to right on a shared line. --table
  // counts in that order, so 2 is 右表 and 4 is 下.
  EXPECT_EQ(all.out, "左,1 ──2\r\n\r\n右表\r\nA─B\r\n\r\n上\r\n\r\n下\r\n");
  EXPECT_EQ(RunTool({"csv", "--table", "2", "doc.txt"}).out, "右表\r\nA─B\r\n");
  EXPECT_EQ(RunTool({"csv", "--table", "4", "doc.txt"}).out, "下\r\n");
  EXPECT_EQ(all.err, "");

  // A row whose rulings a value pushed out of line is read by the table's
  // frame; one with a ruling too many is named.
  WriteFile("pushed.txt", Joined(Drawn({"┌─┬──┐", "│左│1 ──2 │", "├─┼──┤", "│右│3   │", "└─┴──┘",
                                        "", "┌─┬──┐    ┌─┐", "│左│1│ 2│   │x│", "└─┴──┘    └─┘"})));
  ToolResult pushed = RunTool({"csv", "pushed.txt"});
  // A doubtful row is a warning and no failure: the status stays 0 and the CSV is complete.
  EXPECT_EQ(pushed.status, 0);
  EXPECT_EQ(pushed.out, "左,1 ──2\r\n右,3\r\n\r\n左,1,2\r\n\r\nx\r\n");
  EXPECT_EQ(pushed.err,
            "moxitab: pushed.txt: line 8: its rulings do not stand under the table's frame; its cells "
            "may be read into other columns\n");
}

TEST(MoxitabProgram, MarkdownAndChosenTable) {
  ScratchDir dir;
  WriteFile("doc.txt", Joined(Drawn(kMerged)));
  ToolResult md = RunTool({"md", "doc.txt"});
  ASSERT_EQ(md.status, 0) << md.err;
  // Markdown has no merged cells, so a covered place becomes an empty one and each row keeps three
  // columns. The format allows one head row, so 一月 and 二月 move into the body.
  EXPECT_EQ(md.out,
            "| 销售额 |  | 地区 |\n| --- | --- | --- |\n| 一月 | 二月 |  |\n| \\<10> | a\\|b | 北京 |\n"
            "\n| \\& |\n| --- |\n");
  ToolResult second = RunTool({"csv", "--table", "2", "doc.txt"});
  EXPECT_EQ(second.status, 0) << second.err;
  EXPECT_EQ(second.out, "&\r\n");
  // Options may also follow the command, with "=" or with a separate value.
  ToolResult gb = RunTool({"csv", "--encoding=gb2312", "--table=1", "doc.txt"});
  EXPECT_EQ(gb.out, common::Gb("销售额,,地区\r\n一月,二月,\r\n<10>,a|b,北京\r\n"));
  ToolResult all = RunTool({"csv", "doc.txt"});
  EXPECT_EQ(all.out, "销售额,,地区\r\n一月,二月,\r\n<10>,a|b,北京\r\n\r\n&\r\n");
}

// Text that a Markdown renderer would take for a tag, emphasis, code, a link
// or an escape is escaped, so that it shows as the cell holds it.
TEST(MoxitabProgram, MarkdownShowsMarkupCharactersAsWritten) {
  ScratchDir dir;
  // The last record ends in two empty fields to keep three columns. It also holds "&lt;", which a
  // renderer would show as "<" if the & were not escaped.
  ToolResult table = RunTool({"table"}, "<b>粗</b>,2*3*4,a_b_c\r\n`码`,[1](u),C:\\ ~x~\r\nAT&T &lt;,,\r\n");
  ASSERT_EQ(table.status, 0) << table.err;
  WriteFile("t.txt", table.out);
  ToolResult md = RunTool({"md", "t.txt"});
  // Escaping the opening "<" and the square brackets is enough to stop a tag or a link, so ">" and
  // the parentheses stay as they are.
  EXPECT_EQ(md.out,
            "| \\<b>粗\\</b> | 2\\*3\\*4 | a\\_b\\_c |\n| --- | --- | --- |\n"
            "| \\`码\\` | \\[1\\](u) | C:\\\\ \\~x\\~ |\n"
            "| AT\\&T \\&lt; |  |  |\n");
}

TEST(MoxitabProgram, Utf8DocumentsAreReadAsTheEditorOpensThem) {
  ScratchDir dir;
  std::string utf8;
  // This document has bare LF line ends besides being UTF-8, and must read the same as the GB2312
  // one with CR LF.
  for (std::string_view l : kMerged) utf8 += std::string(l) + "\n";
  WriteFile("doc.txt", utf8);
  ToolResult csv = RunTool({"csv", "doc.txt"});
  EXPECT_EQ(csv.status, 0) << csv.err;
  EXPECT_EQ(csv.out, "销售额,,地区\r\n一月,二月,\r\n<10>,a|b,北京\r\n\r\n&\r\n");
  // An e followed by a combining acute accent. The column in the message counts screen columns:
  // the ruling takes 1 and 2, the blank 3, the e 4, so the accent is at 5.
  WriteFile("mark.txt", "┌──┐\n│ e\xCC\x81 │\n└──┘\n");
  ToolResult bad = RunTool({"html", "mark.txt"});
  EXPECT_EQ(bad.status, 1);
  EXPECT_EQ(bad.err,
            "moxitab: mark.txt: line 2, column 5: U+0301 fits no double-byte character; the document is not read\n");
}

TEST(MoxitabProgram, FailuresGoToStandardErrorWithStatusOne) {
  ScratchDir dir;
  // A lone horizontal line has no corners or verticals, so it does not make a table.
  WriteFile("plain.txt", common::Gb("没有表格\r\n──────\r\n"));
  WriteFile("doc.txt", Joined(Drawn(kMerged)));
  // Two values fail in different rows, so the message has to go on after the first. The literal is
  // split before "5" because that is a hex digit and would join the escape.
  WriteFile("marks.csv", "a,b\r\nc,价格 e\xCC\x81" "5\r\n\xEF\xBD\xB1,d\r\n");
  WriteFile("bad.csv", "a,b\r\n\"open,c\r\n");
  struct Case {
    std::vector<std::string> args;
    std::string input, err;
  } cases[] = {
      {{"csv", "plain.txt"}, "", "moxitab: plain.txt holds no ruled table\n"},
      {{"html", "-"}, "", "moxitab: standard input holds no ruled table\n"},
      {{"md", "--table", "3", "doc.txt"}, "", "moxitab: doc.txt holds 2 ruled tables, no table 3\n"},
      {{"csv", "missing.txt"}, "", "moxitab: cannot read missing.txt: no such file\n"},
      {{"table", "missing.csv"}, "", "moxitab: cannot read missing.csv: no such file\n"},
      {{"csv", "."}, "", "moxitab: cannot read .: not a file (a folder or a device)\n"},
      // Every value that fails is named.
      {{"table", "marks.csv"}, "",
       "moxitab: marks.csv: row 2, column 2: \"\xCC\x81\" (U+0301), which fits no double-byte character; "
       "row 3, column 1: \"ｱ\" (U+FF71), which fits no double-byte character\n"},
      {{"table"}, "x,\xFF\n", "moxitab: standard input: row 1, column 2: the byte 0xFF, which is no UTF-8\n"},
      {{"table", "--encoding", "gb2312"}, "ok,\xB0\r\n",
       "moxitab: standard input: row 1, column 2: the byte 0xB0 without the second half of its character\n"},
      {{"table", "bad.csv"}, "",
       "moxitab: bad.csv: malformed CSV: line 2, field 1: the quoted field that begins here is never closed\n"},
      {{"table"}, "\r\n\r\n", "moxitab: standard input holds no CSV record\n"},
      {{"table", "--line-type", "3"}, "a,b\r\nc,x│y\r\n",
       "moxitab: standard input: row 2, column 2: \"│\" is a ruling of line type 3; choose another "
       "--line-type\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args.back());
    ToolResult r = RunTool(c.args, c.input);
    EXPECT_EQ(r.status, 1);
    // Output stays empty on failure, even where some of the input could have been converted.
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.err);
  }
}

TEST(MoxitabProgram, CommandLine) {
  ScratchDir dir;
  // Status 2 is for a wrong command line, against 1 for input that fails. The list has an unknown
  // option, no command, a missing file, an unknown command, options given to the wrong command, a
  // line type beyond 5 and an unknown encoding.
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"--frobnicate", "csv", "x"}, {}, {"csv"}, {"sort", "x"},
                                             {"table", "--table", "2"}, {"csv", "--line-type", "2", "x"},
                                             {"table", "--line-type", "6"}, {"--encoding", "latin1", "csv", "x"}}) {
    ToolResult r = RunTool(args);
    EXPECT_EQ(r.status, 2) << (args.empty() ? "" : args[0]);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("\nusage: moxitab "), std::string::npos) << r.err;
    // Searching backwards from size - 2 skips the final newline, so this finds the last but one.
    // If that is also the first, the text has exactly two lines: for "m\nu\n" both searches give
    // 1.
    EXPECT_EQ(r.err.find('\n'), r.err.rfind('\n', r.err.size() - 2)) << "one message line, one usage line";
  }
  ToolResult help = RunTool({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("moxitab csv DOC"), std::string::npos);
  ToolResult version = RunTool({"--version"});
  EXPECT_EQ(version.status, 0);
  // rfind with position 0 can match at the very start alone, so this tests for a prefix.
  EXPECT_EQ(version.out.rfind("moxitab ", 0), 0u);
}

// "--" ends the options, as for the other programs: a name after it that
// begins with "-" is a file.
TEST(MoxitabProgram, DoubleDashEndsTheOptions) {
  ScratchDir dir;
  WriteFile("-data.csv", "a,b\r\n");
  ToolResult table = RunTool({"--line-type", "3", "table", "--", "-data.csv"});
  ASSERT_EQ(table.status, 0) << table.err;
  // A file with the name of a real option. Taken as the option it would print the help, also with
  // status 0, so the comparison of the output below is what tells the two apart.
  WriteFile("--help", table.out);
  ToolResult csv = RunTool({"csv", "--", "--help"});
  EXPECT_EQ(csv.status, 0) << csv.err;
  EXPECT_EQ(csv.out, "a,b\r\n");
  // The "--" itself is no file name, so the command still lacks its document.
  EXPECT_EQ(RunTool({"csv", "--"}).status, 2);
}

// Control characters in a name or an argument are shown escaped in the
// messages on standard error, never sent to the terminal.
TEST(MoxitabProgram, ControlCharactersInMessagesAreEscaped) {
  ScratchDir dir;
  // The name holds an escape sequence that sets a terminal's title, from ESC to the closing BEL.
  // The message shows them as \e and \a in plain characters.
  ToolResult missing = RunTool({"csv", "a\x1b]2;X\a.txt"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "moxitab: cannot read a\\e]2;X\\a.txt: no such file\n");
  ToolResult option = RunTool({"--x\x1b[2J", "csv", "x"});
  EXPECT_EQ(option.status, 2);
  // The usage line follows the message, so the text is cut at the first newline before comparing.
  EXPECT_EQ(option.err.substr(0, option.err.find('\n')), "moxitab: unknown option --x\\e[2J");
}

}  // namespace
}  // namespace moxitab_test
