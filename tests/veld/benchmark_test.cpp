// Speed of a report of 1 000 000 records with five fields, against dbview
// dumping the same file and cat copying the same input and output bytes,
// in the same run. Run on demand:
//   veld_tests --gtest_also_run_disabled_tests --gtest_filter='*Benchmark*'
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "tests/harness/scratch.h"
#include "tests/veld/process.h"
#include "tests/veld/support.h"

namespace veld_test {
namespace {

using testing_support::ScratchDir;
using testing_support::WriteFile;

// Best of three wall-clock times of a shell command.
double Seconds(const std::string& command) {
  double best = 1e9;
  for (int i = 0; i < 3; ++i) {
    auto start = std::chrono::steady_clock::now();
    ProcessResult r = RunProcess("/bin/sh", "", {}, {"-c", command}, 600);
    double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(r.status, 0) << command << ": " << r.out;
    best = std::min(best, t);
  }
  return best;
}

TEST(VeldBenchmark, DISABLED_ReportOfAMillionRecordsAgainstDbviewAndCat) {
  ScratchDir dir;
  const long kRecords = 1000000;
  WriteNumberedDbf("big.dbf", kRecords);
  WriteFile("big.tab", NumberedTemplate());
  WriteFile("veld", "big\r\n/S=big.tab/O=big.out/PL=60/Y=1989/M=2/D=24\r\n");
  const std::string veld = std::string(SUITE_DIR) + "/veld.exe";
  double report = Seconds(veld + " < /dev/null > veld.log");
  long inBytes = static_cast<long>(std::filesystem::file_size("big.dbf"));
  long outBytes = static_cast<long>(std::filesystem::file_size("BIG.OUT"));
  double dbview = Seconds("dbview big.dbf > dbview.out");
  ASSERT_EQ(RunProcess("/bin/sh", "", {}, {"-c", "cat big.dbf BIG.OUT > copy.in"}).status, 0);
  double copy = Seconds("cat copy.in > copy.out");
  std::printf("%ld records, %ld bytes in, %ld bytes out (best of 3)\n", kRecords, inBytes, outBytes);
  std::printf("veld.exe report: %.3f s\ndbview dump:     %.3f s\ncat in+out:      %.3f s\n", report, dbview, copy);
  std::printf("report / dbview = %.2f, report / cat = %.2f\n", report / dbview, report / copy);
}

}  // namespace
}  // namespace veld_test
