// veld.exe on the records it is asked for: first records below 1, deleted
// records left out with /DL=0, Visual FoxPro's binary fields, an empty
// file, template columns for fields the file lacks, page numbers of long
// reports.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "tests/harness/scratch.h"
#include "tests/veld/process.h"
#include "tests/veld/support.h"

namespace veld_test {
namespace {

using testing_support::ReadFile;
using testing_support::ScratchDir;
using testing_support::WriteFile;

// Runs the sales report with its options in the file named veld. The options follow /D=24
// directly, so they must start with a slash. The old OUT.TXT goes first, or a run that printed
// nothing could pass on the report of the run before.
ProcessResult RunSales(const std::string& options, const std::string& answers = "") {
  std::filesystem::remove("OUT.TXT");
  WriteFile("veld", "sales\r\n/S=SALES.TAB/O=OUT.TXT/Y=1989/M=2/D=24" + options + "\r\n");
  return RunVeld(answers);
}

TEST(VeldRecords, FirstRecordBelowOneIsRecordOne) {
  ScratchDir dir;
  WriteSalesDbf();
  WriteFile("SALES.TAB", SalesSampleTable());
  for (const char* first : {"/B=0", "/B=-5", "/B=-77777777/LM=30000"}) {
    SCOPED_TRACE(first);
    ProcessResult r = RunSales(first);
    ASSERT_EQ(r.status, 0) << r.err;
    std::string expected = ExampleReport();
    if (std::strstr(first, "/LM=")) {  // the margin before each line, no more
      std::string margined, margin(29999, ' ');
      // /LM=30000 puts the first printed column at 30000, hence 29999 blanks. The loop copies each
      // line with its line feed, so a margin is added only where a line really begins.
      for (size_t from = 0, nl; (nl = expected.find('\n', from)) != std::string::npos; from = nl + 1)
        margined += margin + expected.substr(from, nl + 1 - from);
      expected = margined;
    }
    EXPECT_EQ(ReadFile("OUT.TXT"), expected);
  }
}

TEST(VeldRecords, DeletedRecordsArePrintedUnlessDlIsZero) {
  ScratchDir dir;
  // The deleted record stands in the middle, so that leaving it out must also move the number of
  // the record after it.
  WriteFile("sales.dbf", MakeDbf(SalesFields(), {{{G("张三"), "1", G("北京")}},
                                                 {{G("删除"), "2", G("上海")}, /*deleted=*/true},
                                                 {{G("李四"), "3", G("广州")}}}));
  WriteFile("SALES.TAB", SalesSampleTable());
  ProcessResult r = RunSales("");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(ReadFile("OUT.TXT").find(G("┃ 2  ┃删除")), std::string::npos);
  r = RunSales("/DL=0");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string out = ReadFile("OUT.TXT");
  EXPECT_EQ(out.find(G("删除")), std::string::npos);
  // Record numbers count the records printed.
  EXPECT_NE(out.find(G("┃ 1  ┃张三")), std::string::npos);
  // 李四 is the third record of the file, but the second one printed once the deleted record is left
  // out.
  EXPECT_NE(out.find(G("┃ 2  ┃李四")), std::string::npos) << common::Utf8(out);
  EXPECT_NE(r.out.find("[不印删除记录   DELETED      /DL] = 0\n"), std::string::npos) << r.out;
  // /B= and /E= count them too.
  r = RunSales("/DL=0/B=2/E=2");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(ReadFile("OUT.TXT").find(G("┃ 2  ┃李四")), std::string::npos);
  EXPECT_EQ(ReadFile("OUT.TXT").find(G("张三")), std::string::npos);
  // A file cut short still says so.
  std::string whole = ReadFile("sales.dbf");
  // The header now promises five records where the file holds three. The run must end with status
  // 1, yet the records read before the shortage stay in the report.
  whole[4] = 5;
  WriteFile("sales.dbf", whole.substr(0, whole.size() - 1));
  r = RunSales("/DL=0");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("The header promises more records than the file holds"), std::string::npos) << r.err;
  EXPECT_NE(ReadFile("OUT.TXT").find(G("┃ 2  ┃李四")), std::string::npos);
}

TEST(VeldRecords, EmptyDataFileIsRefusedAndKept) {
  ScratchDir dir;
  WriteFile("sales.dbf", "");
  WriteFile("SALES.TAB", SalesSampleTable());
  ProcessResult r = RunSales("");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("The dBASE file is empty"), std::string::npos) << r.err;
  EXPECT_TRUE(std::filesystem::exists("sales.dbf"));
}

TEST(VeldRecords, ColumnsForFieldsTheFileLacksPrintBlank) {
  ScratchDir dir;
  // The file has one field while the template asks for *1 to *3. The two columns without a field
  // keep their width, so the frame stays straight.
  WriteFile("sales.dbf", MakeDbf({{"NAME", 'C', 8, ""}}, {{{G("张三")}}}));
  WriteFile("SALES.TAB", SalesSampleTable());  // *1 to *3
  ProcessResult r = RunSales("");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(ReadFile("OUT.TXT").find(G("┃ 1  ┃张三    ┃        ┃        ┃\r\n")), std::string::npos)
      << common::Utf8(ReadFile("OUT.TXT"));
}

TEST(VeldRecords, GeneratedPageNumberCellHoldsTheLastPage) {
  ScratchDir dir;
  WriteFile("sales.dbf", MakeDbf(SalesFields(), {{{"A", "1", "X"}}, {{"B", "2", "Y"}}, {{"C", "3", "Z"}}}));
  // One record on the first page, two on the second.
  ProcessResult r = RunSales("/YM=32767/PL=8", "y" "y\r" "y" "y\r" "\r" "y");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string out = ReadFile("OUT.TXT");
  EXPECT_NE(out.find(G("第 32767 页")), std::string::npos) << common::Utf8(out);
  // Page 32768 no longer fits a signed 16-bit number, so this also catches a page counter that
  // wraps to a negative value.
  EXPECT_NE(out.find(G("第 32768 页")), std::string::npos) << common::Utf8(out);
  // The footer keeps the table's width.
  EXPECT_NE(ReadFile("SALES.TAB").find(" *#" + std::string(24, ' ') + "*^" + std::string(9, ' ') + "&bottom"),
            std::string::npos)
      << ReadFile("SALES.TAB");
}

// A Visual FoxPro table: header, descriptors with their flags, the 263
// bytes after the terminator, records.
struct FoxField {
  std::string name;
  char type;
  int length, decimals, flags;
};
// Nothing here checks the sizes: each record must be exactly as long as its fields together,
// without the deletion flag, which is added below. The record count and the field offsets are
// stored in one byte each, so both must stay under 256.
std::string FoxProTable(const std::vector<FoxField>& fields, const std::vector<std::string>& records) {
  int recordLength = 1;
  for (const FoxField& f : fields) recordLength += f.length;
  // For the six fields of the first test this is 32 + 192 + 1 + 263 = 488, or 0x1E8, stored low
  // byte first as E8 01.
  int headerLength = 32 + 32 * static_cast<int>(fields.size()) + 1 + 263;
  std::string b(32, '\0');
  b[0] = 0x30;
  b[4] = static_cast<char>(records.size());
  b[8] = static_cast<char>(headerLength & 0xFF);
  b[9] = static_cast<char>(headerLength >> 8);
  b[10] = static_cast<char>(recordLength & 0xFF);
  b[11] = static_cast<char>(recordLength >> 8);
  int offset = 1;
  for (const FoxField& f : fields) {
    std::string d(32, '\0');
    d.replace(0, f.name.size(), f.name);
    d[11] = f.type;
    d[12] = static_cast<char>(offset);
    d[16] = static_cast<char>(f.length);
    d[17] = static_cast<char>(f.decimals);
    d[18] = static_cast<char>(f.flags);
    offset += f.length;
    b += d;
  }
  b += '\r';
  b += std::string(263, '\0');
  for (const std::string& r : records) b += ' ' + r;
  return b + '\x1a';
}

// The low n bytes of v, lowest first. The cast to unsigned keeps the two's complement bits of a
// negative value: Le(-50000, 8) gives B0 3C and then six bytes of FF.
std::string Le(long long v, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += static_cast<char>((static_cast<unsigned long long>(v) >> (8 * i)) & 0xFF);
  return out;
}

// Copies the bytes as they lie in memory, so it gives the file's byte order only on a
// little-endian machine.
std::string Double(double v) {
  std::string out(8, '\0');
  std::memcpy(out.data(), &v, 8);
  return out;
}

TEST(VeldRecords, VisualFoxProBinaryFieldsPrintAsTheirValues) {
  ScratchDir dir;
  const std::vector<FoxField> fields = {{"NAME", 'C', 4, 0, 0},  {"QTY", 'I', 4, 0, 2},    {"PRICE", 'Y', 8, 4, 0},
                                        {"WHEN", 'T', 8, 0, 0},  {"RATE", 'B', 8, 2, 0},   {"_NullFlags", '0', 1, 0, 5}};
  const long day = 2447582;  // 1989-02-24
  // PRICE is an integer with four implied decimals, so 123456 prints as 12.3456. The second half
  // of WHEN counts milliseconds: 37800000 is 10.5 hours, printed as 10:30:00. The last byte of a
  // record is _NullFlags, whose lowest bit marks QTY as null in record 2.
  WriteFile("sales.dbf",
            FoxProTable(fields, {"AB  " + Le(42, 4) + Le(123456, 8) + Le(day, 4) + Le(37800000, 4) + Double(2.5) +
                                     std::string(1, '\0'),
                                 "CD  " + Le(0, 4) + Le(-50000, 8) + Le(0, 4) + Le(2, 4) + Double(-1) + std::string(1, '\1'),
                                 "EF  " + Le(1, 4) + Le(0, 8) + std::string(8, ' ') + Double(0) + std::string(1, '\0')}));
  // Record number and every field, no title, print.
  ProcessResult r = RunSales("", "y" "y\r" "y" "y" "y" "y" "\r" "y");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string table = ReadFile("SALES.TAB"), out = ReadFile("OUT.TXT");
  // The sixth descriptor is a system field: the generator must neither offer it nor give it a
  // column, so the marks end at *5.
  EXPECT_EQ(table.find("_NullFlags"), std::string::npos) << table;
  EXPECT_NE(table.find("*5"), std::string::npos) << table;
  EXPECT_EQ(table.find("*6"), std::string::npos) << table;
  // A binary field copied raw instead of converted would leave zero bytes in the report.
  EXPECT_EQ(out.find('\0'), std::string::npos);
  EXPECT_NE(out.find(G("┃ 1  ┃AB  ┃         42 ┃              12.3456 ┃19890224 10:30:00 ┃                2.50┃")),
            std::string::npos)
      << common::Utf8(out);
  // QTY is null in record 2; a date-time of day 0, or of blanks, is none.
  EXPECT_NE(out.find(G("┃ 2  ┃CD  ┃            ┃              -5.0000 ┃                  ┃               -1.00┃")),
            std::string::npos)
      << common::Utf8(out);
  EXPECT_NE(out.find(G("┃ 3  ┃EF  ┃          1 ┃               0.0000 ┃                  ┃                0.00┃")),
            std::string::npos)
      << common::Utf8(out);
}

TEST(VeldRecords, VisualFoxProFieldsThatHoldNoTextAreRefusedInAColumn) {
  ScratchDir dir;
  const std::vector<FoxField> fields = {{"NAME", 'C', 4, 0, 0}, {"PHOTO", 'G', 4, 0, 0}};
  // PHOTO is a legal field of the file; the run is refused only because the template has a column
  // for it.
  WriteFile("sales.dbf", FoxProTable(fields, {"AB  " + Le(7, 4)}));
  WriteFile("SALES.TAB", SalesSampleTable());  // prints *2
  ProcessResult r = RunSales("");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("PHOTO 的类型 G 不能打印"), std::string::npos) << r.err;
  // The generator does not offer it.
  std::filesystem::remove("SALES.TAB");
  // These answers cover the record number, NAME, an empty title and print. A question about PHOTO
  // would take one of them and put the rest out of step.
  r = RunSales("", "y" "y\r" "\r" "y");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.find("PHOTO"), std::string::npos) << r.out;
  EXPECT_NE(ReadFile("OUT.TXT").find(G("┃ 1  ┃AB  ┃")), std::string::npos);
}

}  // namespace
}  // namespace veld_test
