// Speed of the two directions on the built program. Run on demand:
//   moxitab_tests --gtest_also_run_disabled_tests --gtest_filter='*Benchmark*'
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <functional>

#include "tests/harness/scratch.h"
#include "tests/moxitab/tool.h"

namespace moxitab_test {
namespace {

using testing_support::WriteFile;

// Wall time on the steady clock, so a change of the system clock during a run cannot distort it.
// The callers start the program inside fn, so starting the process is part of the figure.
double Seconds(const std::function<void()>& fn) {
  auto start = std::chrono::steady_clock::now();
  fn();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The head comes on top of count, so a count of 9 gives ten rows. The last field carries a comma
// and doubled quotes: record 3 ends in 9.5,"第3 行, ""a, b""". Quotes stand just where the csv
// command writes them, since its output is compared byte for byte.
std::string Rows(int from, int count) {
  std::string csv = "编号,名称,城市,数量,说明\r\n";
  for (int i = from; i < from + count; ++i)
    csv += std::to_string(i) + ",产品" + std::to_string(i % 97) + ",北京," + std::to_string(i * 3) +
           ".5,\"第" + std::to_string(i) + " 行, \"\"a, b\"\"\"\r\n";
  return csv;
}

TEST(MoxitabBenchmark, DISABLED_DocumentOfTablesToCsvAndCsvToTable) {
  testing_support::ScratchDir dir;
  // 1000 lines: 47 tables of ten rows (21 lines each), a title line
  // between them, in all five line types.
  std::string doc, expected;
  int lines = 0, tables = 0;
  // A round counts 22 lines, a title and 21 of table. After 45 rounds the count is 990 and another
  // would pass 1000, so blank lines fill up the last ten.
  while (lines + 22 <= 1000) {
    doc += "表 " + std::to_string(tables + 1) + "\r\n";
    ToolResult t = RunTool({"table", "--line-type", std::to_string(tables % 5 + 1)}, Rows(tables * 10, 9));
    ASSERT_EQ(t.status, 0) << t.err;
    doc += t.out;
    // The csv command parts tables with one empty line, so none goes before the first.
    expected += (tables ? "\r\n" : "") + Rows(tables * 10, 9);
    lines += 22;
    ++tables;
  }
  while (lines < 1000) doc += "\r\n", ++lines;
  WriteFile("doc.txt", doc);

  ToolResult csv;
  // The fastest of five runs counts, as the one least disturbed by other load; the huge start
  // value gives way to the first run.
  double toCsv = 1e9;
  for (int run = 0; run < 5; ++run)
    toCsv = std::min(toCsv, Seconds([&] { csv = RunTool({"csv", "doc.txt"}); }));
  ASSERT_EQ(csv.status, 0) << csv.err;
  EXPECT_EQ(csv.out, expected);

  WriteFile("big.csv", Rows(1, 9999));
  ToolResult table;
  double toTable = 1e9;
  for (int run = 0; run < 5; ++run)
    toTable = std::min(toTable, Seconds([&] { table = RunTool({"table", "big.csv"}); }));
  ASSERT_EQ(table.status, 0) << table.err;
  WriteFile("big.txt", table.out);
  ToolResult back;
  double tableBack = Seconds([&] { back = RunTool({"csv", "big.txt"}); });
  EXPECT_EQ(back.out, Rows(1, 9999));

  std::printf("1000-line document, %d tables, %zu bytes: csv in %.3f s\n", tables, doc.size(), toCsv);
  std::printf("10000-row CSV, %zu bytes: table in %.3f s (%zu bytes); that table back to CSV in %.3f s\n",
              Rows(1, 9999).size(), toTable, table.out.size(), tableBack);

  // A long document: one table of some 220 000 lines, its time and the
  // peak memory of the run against the document's size.
  WriteFile("long.csv", Rows(1, 109999));
  ToolResult longTable = RunTool({"table", "long.csv"});
  ASSERT_EQ(longTable.status, 0) << longTable.err;
  WriteFile("long.txt", longTable.out);
  ToolResult measured;
  const double longCsv = Seconds([&] {
    // time(1) runs moxitab as its child and writes the child's peak resident size in KiB to
    // standard error. That is why measured.err is read as a number below and divided by 1024 for
    // MB.
    measured = RunTool({"-f", "%M", kMoxitab, "csv", "long.txt"}, "", "/usr/bin/time");
  });
  ASSERT_EQ(measured.status, 0) << measured.err;
  EXPECT_EQ(measured.out, Rows(1, 109999));
  const double peakMb = std::atof(measured.err.c_str()) / 1024;
  std::printf("%zu-line document, %.1f MB: csv in %.3f s, peak memory %.0f MB (%.1f times the document)\n",
              static_cast<size_t>(std::count(longTable.out.begin(), longTable.out.end(), '\n')),
              longTable.out.size() / 1048576.0, longCsv, peakMb, peakMb * 1048576.0 / longTable.out.size());
}

}  // namespace
}  // namespace moxitab_test
