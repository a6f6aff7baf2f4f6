// Speed of a report of 32767 records (the reader's limit) with five
// fields, against copying the same bytes with cat. Run on demand:
//   veld_tests --gtest_also_run_disabled_tests --gtest_filter='*Benchmark*'
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>

#include "tests/harness/scratch.h"
#include "tests/veld/process.h"
#include "tests/veld/support.h"

namespace veld_test {
namespace {

using testing_support::ReadFile;
using testing_support::ScratchDir;
using testing_support::WriteFile;

double Seconds(const std::function<void()>& fn) {
  auto start = std::chrono::steady_clock::now();
  fn();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

TEST(VeldBenchmark, DISABLED_ReportOf32767RecordsAgainstCat) {
  ScratchDir dir;
  const int kRecords = 32767;
  std::vector<DbfField> fields = {{"NAME", 'C', 12, ""}, {"CITY", 'C', 8, ""}, {"AMOUNT", 'N', 10, ""},
                                  {"DAY", 'D', 8, ""}, {"NOTE", 'C', 20, ""}};
  std::vector<DbfRecord> records;
  records.reserve(kRecords);
  for (int i = 1; i <= kRecords; ++i)
    records.push_back({{G("张三") + std::to_string(i), G("北京"), std::to_string(i) + ".50", "19890224",
                        "NOTE " + std::to_string(i * 7)}});
  WriteFile("big.dbf", MakeDbf(fields, records));
  WriteFile("big.tab", CrLfLines({"BIG&title", "┎──┰──────┰────┰─────┰────┰──────────┒&head",
                                  "┠──╂──────╂────╂─────╂────╂──────────┨&head &inter",
                                  "┃*0  ┃*1          ┃*2      ┃*3        ┃*4      ┃*5                  ┃&field",
                                  "┖──┸──────┸────┸─────┸────┸──────────┚&bottom", " *#   *^&bottom",
                                  "END&end"}));
  WriteFile("veld", "big\r\n/S=big.tab/O=big.out/PL=60/Y=1989/M=2/D=24\r\n");
  ProcessResult r;
  double report = Seconds([&] { r = RunProcess(std::string(SUITE_DIR) + "/veld.exe", "", {}, {}, 600); });
  ASSERT_EQ(r.status, 0) << r.out;
  long inBytes = static_cast<long>(ReadFile("big.dbf").size());
  long outBytes = static_cast<long>(ReadFile("BIG.OUT").size());
  WriteFile("copy.in", ReadFile("big.dbf") + ReadFile("BIG.OUT"));
  double copy = Seconds([&] {
    ProcessResult c = RunProcess("/bin/sh", "", {}, {"-c", "cat copy.in > copy.out"}, 600);
    ASSERT_EQ(c.status, 0);
  });
  std::printf("report: %d records, %ld bytes in, %ld bytes out, %.3f s, %.0f records/s\n", kRecords, inBytes,
              outBytes, report, kRecords / report);
  std::printf("cat of the same bytes: %.3f s; report / cat = %.1f\n", copy, report / copy);
  EXPECT_NE(ReadFile("BIG.OUT").find("32767"), std::string::npos);
}

}  // namespace
}  // namespace veld_test
