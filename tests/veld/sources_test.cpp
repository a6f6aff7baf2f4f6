// veld.exe on the data where it lives: a CSV file, workbooks written by
// openpyxl and GDAL, an SQLite database and a table of a PostgreSQL server
// started for the test print the same report as the .dbf of the same data.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/harness/scratch.h"
#include "tests/veld/postgres_server.h"
#include "tests/veld/process.h"
#include "tests/veld/support.h"

namespace veld_test {
namespace {

using testing_support::ReadFile;
using testing_support::ScratchDir;
using testing_support::WriteFile;

const char kPython[] = "/usr/bin/python3";  // Debian's, with python3-openpyxl

// Generator answers for NAME C, AMOUNT N, CITY C: record number, every
// field at its default width, a title, print.
const char kSalesAnswers[] = "y" "y\r" "y" "y\r" "SALES REPORT\r" "y";

struct Printed {
  ProcessResult run;
  std::string table, report;
};

// With no sample table given, the answers generate one.
Printed RunReport(const std::string& dataName, const std::string& answers, const std::string& sample = "") {
  std::filesystem::remove("S.TAB");
  std::filesystem::remove("OUT.TXT");
  if (!sample.empty()) WriteFile("S.TAB", sample);
  WriteFile("veld", dataName + "\r\n/S=s.tab/O=out.txt/Y=1989/M=2/D=24\r\n");
  Printed p;
  p.run = RunVeld(answers, {}, {}, 120);
  if (std::filesystem::exists("S.TAB")) p.table = ReadFile("S.TAB");
  if (std::filesystem::exists("OUT.TXT")) p.report = ReadFile("OUT.TXT");
  return p;
}

int Shell(const std::string& command) {
  ProcessResult r = RunProcess("/bin/sh", "", {}, {"-c", command}, 120);
  EXPECT_EQ(r.status, 0) << command << "\n" << r.out << r.err;
  return r.status;
}

void WritePython(const std::string& script) {
  WriteFile("make.py", script);
  Shell(std::string(kPython) + " make.py");
}

// The sales data as a dBASE file would hold it: NAME C 4, AMOUNT N 6 with
// two decimals, CITY C 4.
void WriteDecimalSalesDbf() {
  WriteFile("sales.dbf", MakeDbf({{"NAME", 'C', 4, ""}, {"AMOUNT", 'N', 6, ""}, {"CITY", 'C', 4, ""}},
                                 {{{G("张三"), "12.25", G("北京")}}, {{G("李四"), "100.50", G("上海")}}}));
}

const char kSalesWorkbook[] = R"(
import openpyxl
wb = openpyxl.Workbook()
ws = wb.active
ws.title = "销售"
ws.append(["NAME", "AMOUNT", "CITY"])
ws.append(["张三", 12.25, "北京"])
ws.append(["李四", 100.5, "上海"])
wb.create_sheet("其他").append(["X"])
wb.save("sales.xlsx")
)";

const char kSalesSql[] =
    "CREATE TABLE sales (\"NAME\" varchar(4), \"AMOUNT\" numeric(6,2), \"CITY\" varchar(4));"
    "INSERT INTO sales VALUES ('张三', 12.25, '北京'), ('李四', 100.5, '上海');";

Printed FromDbf() {
  WriteDecimalSalesDbf();
  Printed p = RunReport("sales", kSalesAnswers);
  EXPECT_EQ(p.run.status, 0) << p.run.err;
  EXPECT_NE(p.report.find(G("┃ 2  ┃李四┃100.50┃上海┃")), std::string::npos) << common::Utf8(p.report);
  return p;
}

TEST(VeldSources, CsvWorkbooksAndSqlitePrintWhatTheDbfPrints) {
  ScratchDir dir;
  const Printed dbf = FromDbf();
  WriteFile("sales.csv", "NAME,AMOUNT,CITY\r\n张三,12.25,北京\r\n李四,100.50,上海\r\n");
  WriteFile("bom.csv", "\xEF\xBB\xBFNAME,AMOUNT,CITY\n张三,12.25,北京\n李四,100.5,上海\n");
  WriteFile("gbk.csv", G("NAME,AMOUNT,CITY\r\n张三,12.25,北京\r\n李四,100.50,上海\r\n"));
  WritePython(kSalesWorkbook);
  Shell("ogr2ogr -f ODS sales.ods sales.xlsx");  // GDAL's writer
  WriteFile("sales.sql", std::string(kSalesSql) + "CREATE TABLE other (x);");
  Shell("sqlite3 sales.sqlite < sales.sql");
  for (const char* name : {"sales.csv", "bom.csv", "gbk.csv", "sales.xlsx", "SALES.XLSX:销售", "sales.ods",
                           "sales.sqlite", "sales.sqlite:sales"}) {
    SCOPED_TRACE(name);
    Printed p = RunReport(G(name), kSalesAnswers);
    ASSERT_EQ(p.run.status, 0) << p.run.err;
    EXPECT_EQ(p.table, dbf.table) << common::Utf8(p.table);
    EXPECT_EQ(p.report, dbf.report) << common::Utf8(p.report);
  }
}

// A table with a primary key prints in key order, whatever the order its
// rows went in; one without prints in its own order.
TEST(VeldSources, SqliteRowsComeInKeyOrder) {
  ScratchDir dir;
  WriteFile("make.sql",
            "CREATE TABLE keyed (\"NAME\" varchar(4) PRIMARY KEY, \"AMOUNT\" integer, \"CITY\" text);"
            "INSERT INTO keyed VALUES ('b', 2, 'x'), ('c', 3, 'y'), ('a', 1, 'z');"
            "CREATE TABLE plain AS SELECT * FROM keyed;");
  Shell("sqlite3 shop.db < make.sql");
  for (auto [name, order] : {std::pair{"shop.db:keyed", "abc"}, std::pair{"shop.db:plain", "bca"}}) {
    Printed p = RunReport(name, "", SalesSampleTable());
    ASSERT_EQ(p.run.status, 0) << p.run.err;
    size_t at = 0;
    for (int i = 0; i < 3; ++i) {
      at = p.report.find(G("┃ ") + std::to_string(i + 1) + G("  ┃") + order[i] + " ", at);
      EXPECT_NE(at, std::string::npos) << name << " " << i << "\n" << common::Utf8(p.report);
    }
  }
}

// A workbook as a spreadsheet program saves it: a date, a formula with the
// value it stored, a logical, a field name longer than a .dbf can hold.
TEST(VeldSources, WorkbookDatesFormulasLogicalsAndLongNames) {
  ScratchDir dir;
  WritePython(R"(
import datetime, openpyxl, zipfile
wb = openpyxl.Workbook()
ws = wb.active
ws.append(["NAME", "DAY", "AMOUNT", "TOTAL", "PAID", "DELIVERY_CITY"])
ws.append(["张三", datetime.date(1989, 2, 24), 12.25, "=C2*2", True, "北京市区"])
ws.append(["李四", datetime.date(1990, 1, 1), 100.5, "=C3*2", False, None])
wb.save("raw.xlsx")
# openpyxl stores no values for formulas; a spreadsheet program does.
with zipfile.ZipFile("raw.xlsx") as src, zipfile.ZipFile("book.xlsx", "w") as dst:
    for item in src.infolist():
        data = src.read(item.filename)
        if item.filename == "xl/worksheets/sheet1.xml":
            data = data.replace(b"<f>C2*2</f><v></v>", b"<f>C2*2</f><v>24.5</v>")
            data = data.replace(b"<f>C3*2</f><v></v>", b"<f>C3*2</f><v>201</v>")
            assert b"<v>24.5</v>" in data and b"<v>201</v>" in data, data
        dst.writestr(item, data)
)");
  // Record number, NAME, DAY, AMOUNT, TOTAL, PAID, DELIVERY_CITY at 8.
  Printed p = RunReport("book.xlsx", "y" "y\r" "y" "y" "y" "y" "y\r" "\r" "y");
  ASSERT_EQ(p.run.status, 0) << p.run.err;
  EXPECT_NE(p.table.find(G("┃DELIVERY┃")), std::string::npos) << common::Utf8(p.table);
  EXPECT_NE(p.table.find(G("┃ _CITY  ┃")), std::string::npos) << common::Utf8(p.table);
  EXPECT_NE(p.report.find(G("┃ 1  ┃张三┃19890224┃ 12.25┃ 24.5 ┃T ┃北京市区┃")), std::string::npos)
      << common::Utf8(p.report);
  EXPECT_NE(p.report.find(G("┃ 2  ┃李四┃19900101┃100.50┃201.0 ┃F ┃        ┃")), std::string::npos)
      << common::Utf8(p.report);
}

// A value typed over several lines of a cell (a quoted CSV field, a text
// column of a database) prints on the row of its record, each line break
// or other control character a blank: the report keeps its CR LF lines.
TEST(VeldSources, LineBreaksAndTabsInValuesPrintAsBlanks) {
  ScratchDir dir;
  WriteFile("sales.csv", "NAME,AMOUNT,CITY\r\n\"张\r\n三\",12.25,\"北\n京\"\r\n李四,100.50,\"上\t海\"\r\n");
  WriteFile("sales.sql", "CREATE TABLE sales (\"NAME\" text, \"AMOUNT\" numeric(6,2), \"CITY\" text);"
                         "INSERT INTO sales VALUES ('张' || char(13, 10) || '三', 12.25, '北' || char(10) || '京'),"
                         " ('李四', 100.5, '上' || char(9) || '海');");
  Shell("sqlite3 sales.sqlite < sales.sql");
  for (const char* name : {"sales.csv", "sales.sqlite"}) {
    SCOPED_TRACE(name);
    Printed p = RunReport(name, kSalesAnswers);
    ASSERT_EQ(p.run.status, 0) << p.run.err;
    EXPECT_NE(p.report.find(G("┃ 1  ┃张 三 ┃ 12.25┃北 京 ┃\r\n")), std::string::npos) << common::Utf8(p.report);
    EXPECT_NE(p.report.find(G("┃ 2  ┃李四  ┃100.50┃上 海 ┃\r\n")), std::string::npos) << common::Utf8(p.report);
    for (size_t i = 0; i < p.report.size(); ++i) {
      unsigned char c = static_cast<unsigned char>(p.report[i]);
      bool lineEnd = c == '\r' && i + 1 < p.report.size() && p.report[i + 1] == '\n';
      if (lineEnd) ++i;
      else EXPECT_FALSE(c < 0x20 || c == 0x7F) << "control byte " << int(c) << " at " << i;
    }
  }
}

// The data file or the sample table read through a link: /O= naming the
// file the link leads to would put the report in its place.
TEST(VeldSources, OutputOverAFileReadThroughALinkIsRefused) {
  ScratchDir dir;
  const std::string data = "NAME,AMOUNT,CITY\r\n张三,12.25,北京\r\n";
  WriteFile("sales.csv", data);
  WriteFile("real.tab", SalesSampleTable());
  std::filesystem::create_symlink("sales.csv", "link.csv");
  std::filesystem::create_symlink("real.tab", "s.tab");
  for (const char* output : {"sales.csv", "real.tab"}) {
    SCOPED_TRACE(output);
    WriteFile("veld", std::string("link.csv\r\n/S=s.tab/O=") + output + "\r\n");
    ProcessResult r = RunVeld("", {}, {}, 60);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("The output /O= would overwrite"), std::string::npos) << r.err;
    EXPECT_EQ(ReadFile("sales.csv"), data);
    EXPECT_EQ(ReadFile("real.tab"), SalesSampleTable());
  }
}

TEST(VeldSources, SourcesThatCannotBeReadAreRefusedBeforeTheOutputIsOpened) {
  ScratchDir dir;
  WritePython(kSalesWorkbook);
  Shell("sqlite3 two.sqlite \"CREATE TABLE a (x); CREATE TABLE b (y); CREATE VIEW v AS SELECT x FROM a;\"");
  Shell("sqlite3 blob.sqlite \"CREATE TABLE blob (id integer, picture BLOB);\"");
  WriteFile("bad.csv", "A,B\r\n1,2\r\n1,2,3\r\n");
  WriteFile("open.csv", "A,B\r\n\"never closed,2\r\n");
  struct Case {
    std::string name, message;
  } cases[] = {
      {"missing.csv", "file not found"},
      {"missing.xlsx", "file not found"},
      {"sales.xlsx:Nope", "no sheet Nope; sheets: 销售, 其他"},
      {"two.sqlite", "tables: a, b\n"},  // a view is no default
      {"two.sqlite:c", "no table c; tables: a, b, v"},
      {"blob.sqlite", "column picture is BLOB, which cannot be printed"},
      {"bad.csv", "line 3 has 3 fields, the first line names 2"},
      {"open.csv", "line 2, field 1: the quoted field that begins here is never closed"},
      {"postgresql://veld:secret99@127.0.0.1:1/db?table=t", "127.0.0.1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile("OUT.TXT", "the report of yesterday");
    WriteFile("S.TAB", SalesSampleTable());
    WriteFile("veld", G(c.name) + "\r\n/S=s.tab/O=out.txt\r\n");
    ProcessResult r = RunVeld("", {}, {}, 60);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;  // one line
    EXPECT_EQ(ReadFile("OUT.TXT"), "the report of yesterday");
    EXPECT_EQ((r.out + r.err).find("secret99"), std::string::npos) << r.out << r.err;
  }
}

TEST(VeldSources, ConnectionUriTypedAtTheFirstQuestionIsKeptWhole) {
  ScratchDir dir;
  const std::string uri = "postgresql://clerk@127.0.0.1:1/shop?table=sales";
  ProcessResult r = RunVeld(uri + "\r" "s.tab\r" + std::string(10, '\r'));
  EXPECT_EQ(ReadFile("veld"), uri + "\r\n/S=s.tab\r\n");
  // As much as a row of the screen holds.
  EXPECT_NE(r.out.find("[数据库文件名   dBASE file name ] = postgresql://clerk@127.0.0.1:1/shop?"), std::string::npos)
      << r.out;
  EXPECT_EQ(r.status, 1);  // no server there
  EXPECT_NE(r.err.find("127.0.0.1"), std::string::npos) << r.err;
}

class VeldPostgres : public testing::Test {
 protected:
  static void SetUpTestSuite() { server_ = new PostgresServer(); }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }
  void SetUp() override { ASSERT_TRUE(server_->running()) << server_->failure(); }
  static PostgresServer* server_;
};
PostgresServer* VeldPostgres::server_ = nullptr;

TEST_F(VeldPostgres, TablePrintsWhatTheDbfPrints) {
  ScratchDir dir;
  const Printed dbf = FromDbf();
  ASSERT_EQ(server_->Sql(std::string("DROP TABLE IF EXISTS sales;") + kSalesSql), 0);
  Printed p = RunReport(server_->Uri("sales"), kSalesAnswers);
  ASSERT_EQ(p.run.status, 0) << p.run.err;
  EXPECT_EQ(p.table, dbf.table) << common::Utf8(p.table);
  EXPECT_EQ(p.report, dbf.report) << common::Utf8(p.report);
  // Backslashes and nulls as the server sends them.
  ASSERT_EQ(server_->Sql("CREATE TABLE odd (\"NAME\" varchar(4), \"AMOUNT\" numeric(6,2), \"CITY\" varchar(4));"
                         "INSERT INTO odd VALUES ('a\\b', NULL, E'\\\\N');"),
            0);
  p = RunReport(server_->Uri("odd"), "", SalesSampleTable());
  ASSERT_EQ(p.run.status, 0) << p.run.err;
  EXPECT_NE(p.report.find(G("┃ 1  ┃a\\b     ┃        ┃\\N      ┃")), std::string::npos) << common::Utf8(p.report);
  // A table that is not there: those that are are named.
  p = RunReport(server_->Uri("nosuch"), kSalesAnswers);
  EXPECT_EQ(p.run.status, 1);
  EXPECT_NE(p.run.err.find("no table nosuch; tables: odd, sales"), std::string::npos) << p.run.err;
}

// Rows come a batch at a time: a hundred times the rows take no more memory.
TEST_F(VeldPostgres, HundredThousandRowsInFlatMemory) {
  ScratchDir dir;
  ASSERT_EQ(server_->Sql("DROP TABLE IF EXISTS big;"
                         "CREATE TABLE big (name varchar(12), id integer PRIMARY KEY, amount numeric(10,2), day date);"
                         "INSERT INTO big SELECT '张三' || i, i, i * 1.5, date '1989-02-24' + i % 1000 "
                         "FROM generate_series(100000, 1, -1) AS i;"),
            0);
  WriteFile("BIG.TAB", NumberedTemplate());
  [[maybe_unused]] long rss[2];  // unread under the sanitizer
  for (int run = 0; run < 2; ++run) {
    std::string range = run == 0 ? "/E=1000" : "";
    WriteFile("veld", server_->Uri("big") + "\r\n/S=big.tab/O=big.out/PL=60" + range + "\r\n");
    ProcessResult r = RunVeld("", {}, {}, 300);
    ASSERT_EQ(r.status, 0) << r.err;
    rss[run] = r.maxRssKb;
  }
  std::string out = ReadFile("BIG.OUT");
  // In key order, though inserted backwards; the last record is there.
  size_t first = out.find(G("张三1 ")), last = out.find(G("张三100000"));
  EXPECT_NE(first, std::string::npos);
  EXPECT_NE(last, std::string::npos);
  EXPECT_LT(first, out.find(G("张三2 ")));
  EXPECT_GT(rss[0], 0);
#ifndef __SANITIZE_ADDRESS__  // the sanitizer's quarantine keeps freed memory
  EXPECT_LT(rss[1], rss[0] + 4096) << rss[0] << " KB for 1 000 rows, " << rss[1] << " KB for 100 000";
#endif
}

}  // namespace
}  // namespace veld_test
