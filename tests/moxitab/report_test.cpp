// A dBASE file written by GDAL, printed by veld.exe over several pages,
// read back with moxitab: the rows are the records as GDAL's own CSV
// output and dbview show them, field by field.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "tests/harness/scratch.h"
#include "tests/moxitab/tool.h"

namespace moxitab_test {
namespace {

using testing_support::WriteFile;

// 45 records: Chinese and Latin names, quotes and commas, values longer
// than their column (cut inside a word, at a blank, in Chinese), empty
// values; pages of 20 lines, so records go on over page breaks.
void WriteSource() {
  const char* const names[] = {"张三", "李四", "王五", "赵六", "Smith", "O'Neil"};
  const char* const cities[] = {"北京", "上海", "广州", "Paris"};
  const char* const notes[] = {"\"first, with comma\"", "\"say \"\"hi\"\"\"",
                               "a long note that runs past thirty bytes",
                               "中文备注很长很长很长很长很长很长很长的",
                               "0123456789 123456789 12345678 tail", ""};
  std::string csv = "NAME,CITY,AMOUNT,NOTE\r\n";
  for (int i = 0; i < 45; ++i) {
    char amount[32];
    std::snprintf(amount, sizeof amount, "%.2f", i * 3.25);
    csv += std::string(names[i % 6]) + std::to_string(i) + "," + cities[i % 4] + "," + amount + "," +
           notes[i % 6] + "\r\n";
  }
  WriteFile("people.csv", csv);
  WriteFile("people.csvt", "\"String(10)\",\"String(8)\",\"Real(8.2)\",\"String(60)\"\n");
}

TEST(MoxitabReport, RecordsOfAGdalFilePrintedByVeldReadBackFieldByField) {
  if (!std::filesystem::exists("/usr/bin/ogr2ogr") || !std::filesystem::exists("/usr/bin/dbview"))
    FAIL() << "gdal-bin and dbview are not installed (./suite.sh installs them)";
  testing_support::ScratchDir dir;
  WriteSource();
  ToolResult made = RunTool({"-f", "ESRI Shapefile", "-lco", "ENCODING=GB2312", "people.dbf", "people.csv"},
                            "", "ogr2ogr");
  ASSERT_EQ(made.status, 0) << made.err;
  ASSERT_EQ(RunTool({"-f", "CSV", "gdal.csv", "people.dbf"}, "", "ogr2ogr").status, 0);
  ToolResult dbview = RunTool({"-b", "-t", "-d", "|", "people.dbf"}, "", "dbview");
  ASSERT_EQ(dbview.status, 0) << dbview.err;
  WriteFile("dbview.txt", dbview.out);

  // The sample table as veld.exe makes it: record numbers, every field
  // with its default width (NOTE 30 of 60), the default title.
  WriteFile("veld", "people\r\n/S=people.tab/O=out.txt/PL=20/Y=1989/M=2/D=24\r\n");
  ToolResult veld = RunTool({}, "yy\ryy\ry\r\r\ry", std::string(SUITE_DIR) + "/veld.exe");
  ASSERT_EQ(veld.status, 0) << veld.out << veld.err;
  ASSERT_NE(testing_support::ReadFile("OUT.TXT").find("^^"), std::string::npos) << "one page only";

  ToolResult csv = RunTool({"csv", "OUT.TXT"});
  ASSERT_EQ(csv.status, 0) << csv.err;
  WriteFile("moxitab.csv", csv.out);
  ToolResult check = Python(
      "import csv, sys\n"
      "m = list(csv.reader(open(sys.argv[1], encoding='utf-8', newline='')))\n"
      "g = list(csv.reader(open('gdal.csv', encoding='utf-8', newline='')))\n"
      "d = [l.split('|')[:-1] for l in open('dbview.txt', encoding='gb2312').read().splitlines()]\n"
      "assert m[0] == ['序号'] + g[0], m[0]\n"
      "assert len(m) == 46 and len(g) == 46 and len(d) == 45, (len(m), len(g), len(d))\n"
      "for i in range(45):\n"
      "    row = m[i + 1]\n"
      "    assert row[0] == str(i + 1), row\n"
      "    assert row[1:] == g[i + 1], (row, g[i + 1])\n"
      "    assert row[1:] == d[i], (row, d[i])\n",
      "moxitab.csv");
  EXPECT_EQ(check.status, 0) << check.err << csv.out;
}

}  // namespace
}  // namespace moxitab_test
