// Speed of a report of 1 000 000 records with five fields, against dbview
// dumping the same file and cat copying the same input and output bytes,
// in the same run. Run on demand:
//   veld_tests --gtest_also_run_disabled_tests --gtest_filter='*Benchmark*'
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "tests/harness/scratch.h"
#include "tests/veld/postgres_server.h"
#include "tests/veld/process.h"
#include "tests/veld/support.h"

namespace veld_test {
namespace {

using testing_support::ScratchDir;
using testing_support::ReadFile;
using testing_support::WriteFile;

// Best of three wall-clock times of a shell command.
double Seconds(const std::string& command) {
  // Far above any real run, so the first measured time replaces it.
  double best = 1e9;
  for (int i = 0; i < 3; ++i) {
    // The steady clock does not jump when the system time is set. The measured span includes
    // starting the shell.
    auto start = std::chrono::steady_clock::now();
    ProcessResult r = RunProcess("/bin/sh", "", {}, {"-c", command}, 600);
    double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // ASSERT cannot be used in a function that returns a value, so a failing command is recorded
    // here and its time still counts.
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
  // The job file: its first line names the data file, its second holds the options. The output is
  // asked for as big.out but appears as BIG.OUT, the name used below.
  WriteFile("veld", "big\r\n/S=big.tab/O=big.out/PL=60/Y=1989/M=2/D=24\r\n");
  const std::string veld = std::string(SUITE_DIR) + "/veld.exe";
  // Standard input comes from /dev/null, so a question from the program meets end of file and
  // cannot wait for a keyboard.
  double report = Seconds(veld + " < /dev/null > veld.log");
  long inBytes = static_cast<long>(std::filesystem::file_size("big.dbf"));
  // Must follow the timed report, because BIG.OUT does not exist before it.
  long outBytes = static_cast<long>(std::filesystem::file_size("BIG.OUT"));
  double dbview = Seconds("dbview big.dbf > dbview.out");
  // Joining input and output in one file lets a single cat read and write as many bytes as the
  // report run handled. Without copy.in the next timing would mean nothing, hence ASSERT.
  ASSERT_EQ(RunProcess("/bin/sh", "", {}, {"-c", "cat big.dbf BIG.OUT > copy.in"}).status, 0);
  double copy = Seconds("cat copy.in > copy.out");
  std::printf("%ld records, %ld bytes in, %ld bytes out (best of 3)\n", kRecords, inBytes, outBytes);
  std::printf("veld.exe report: %.3f s\ndbview dump:     %.3f s\ncat in+out:      %.3f s\n", report, dbview, copy);
  std::printf("report / dbview = %.2f, report / cat = %.2f\n", report / dbview, report / copy);
}

// Best of three wall-clock times of a shell command and its peak memory,
// as GNU time measures the command it runs.
struct Measured {
  // The two start values suit their folds: the time is lowered by min, the memory raised by max.
  double seconds = 1e9;
  long peakKb = 0;
};
Measured Timed(const std::string& command) {
  Measured m;
  for (int i = 0; i < 3; ++i) {
    // The format gives elapsed seconds and peak resident kilobytes. With -o they go to time.txt,
    // apart from the command's own error output. The command must be a single program with
    // redirections: after a pipe or semicolon, the rest would escape the measurement.
    ProcessResult r = RunProcess("/bin/sh", "", {}, {"-c", "/usr/bin/time -f '%e %M' -o time.txt " + command}, 600);
    EXPECT_EQ(r.status, 0) << command << ": " << r.out << r.err;
    double seconds = 0;
    long kb = 0;
    std::ifstream("time.txt") >> seconds >> kb;
    // The fastest time and the largest memory may come from different runs.
    m.seconds = std::min(m.seconds, seconds);
    m.peakKb = std::max(m.peakKb, kb);
  }
  return m;
}

// The rows of WriteNumberedDbf as a spreadsheet exports them: UTF-8, the
// first line naming the fields.
void WriteNumberedCsv(const std::string& path, long n) {
  std::ofstream out(path, std::ios::binary);
  out << "NAME,CITY,AMOUNT,DAY,NOTE\r\n";
  std::string chunk;
  char buf[128];
  for (long i = 1; i <= n; ++i) {
    // Row 3 reads 张三3,北京,3.50,19890224,NOTE 21. The remainder keeps the amount within seven digits
    // before the point, which fits numeric(10,2).
    std::snprintf(buf, sizeof buf, "张三%ld,北京,%ld.50,19890224,NOTE %ld\r\n", i, i % 10000000, i * 7);
    chunk += buf;
    // Rows are gathered to about 1 MiB per write. What is left below that size goes out after the
    // loop.
    if (chunk.size() > (1 << 20)) {
      out << chunk;
      chunk.clear();
    }
  }
  out << chunk;
}

TEST(VeldBenchmark, DISABLED_MillionRowsFromPostgresqlSqliteAndCsvAgainstTheDumpTools) {
  ScratchDir dir;
  const long kRows = 1000000;
  PostgresServer server;
  ASSERT_TRUE(server.running()) << server.failure();
  WriteNumberedDbf("big.dbf", kRows);
  WriteNumberedCsv("big.csv", kRows);
  const std::string table =
      "CREATE TABLE big (NAME varchar(12), CITY varchar(8), AMOUNT numeric(10,2), DAY date, NOTE varchar(20));";
  // Both databases get the same table definition. As the table already exists, sqlite3 would load
  // the heading line as a row without --skip 1.
  WriteFile("make.sql", table + "\n.import --csv --skip 1 big.csv big\n");
  ASSERT_EQ(RunProcess("/bin/sh", "", {}, {"-c", "sqlite3 big.sqlite < make.sql"}, 600).status, 0);
  ASSERT_EQ(server.Sql(table + "\\copy big from '" + dir.path() + "/big.csv' csv header\n"), 0);
  WriteFile("big.tab", NumberedTemplate());
  const std::string veld = std::string(SUITE_DIR) + "/veld.exe";
  struct Source {
    const char* label;
    std::string name;
  } sources[] = {{"dbf", "big"}, {"csv", "big.csv"}, {"sqlite", "big.sqlite"}, {"postgresql", server.Uri("big")}};
  std::printf("%ld rows, five fields, the same report from each source (best of 3, peak memory)\n", kRows);
  std::string dbfReport;
  Measured dbf;
  for (const Source& s : sources) {
    // The label names the output, so each source leaves its own report: csv.out is read back as
    // CSV.OUT.
    WriteFile("veld", s.name + "\r\n/S=big.tab/O=" + s.label + ".out/PL=60/Y=1989/M=2/D=24\r\n");
    Measured m = Timed(veld + " < /dev/null > veld.log");
    std::string report = ReadFile(common::UpcaseAscii(s.label) + ".OUT");
    // True on the first pass, which stores the reference report and its figures.
    if (dbfReport.empty()) {
      dbfReport = report;
      dbf = m;
    }
    EXPECT_EQ(report.size(), dbfReport.size()) << s.label;
    if (report != dbfReport) {
      // With both ends given, mismatch stops at the end of the shorter report instead of running
      // past it.
      size_t at = std::mismatch(report.begin(), report.end(), dbfReport.begin(), dbfReport.end()).first - report.begin();
      // Back to the start of the differing line. On the first line rfind finds nothing, and npos +
      // 1 wraps to 0.
      size_t line = report.rfind('\n', at) + 1;
      ADD_FAILURE() << s.label << ": the report differs from the .dbf's at byte " << at << ":\n"
                    << common::Utf8(report.substr(line, 200)) << "\nagainst\n" << common::Utf8(dbfReport.substr(line, 200));
    }
    std::printf("veld.exe from %-10s %7.3f s %7ld KB\n", s.label, m.seconds, m.peakKb);
  }
  // The dump tools read the same rows without laying out a report, which gives a floor to compare
  // with. -X keeps a user's psql start-up file out of the run.
  Measured psql = Timed(server.bin() + "/psql -X -h " + server.socketDir() + " -p " +
                        std::to_string(PostgresServer::kPort) + " -U " + PostgresServer::kUser +
                        " -d postgres -c '\\copy big to stdout' > psql.out");
  Measured sqlite = Timed("sqlite3 -csv big.sqlite 'select * from big' > sqlite.out");
  std::printf("psql \\copy to stdout   %7.3f s %7ld KB\n", psql.seconds, psql.peakKb);
  std::printf("sqlite3 -csv           %7.3f s %7ld KB\n", sqlite.seconds, sqlite.peakKb);
}

}  // namespace
}  // namespace veld_test
