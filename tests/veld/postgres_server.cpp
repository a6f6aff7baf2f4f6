/*
 * Builds a throw-away PostgreSQL cluster by running initdb, pg_ctl and psql as shell commands. The
 * constructor takes its steps in order and returns at the first that fails, with the reason in
 * failure_ and running_ still false, so a caller checks running() before using Uri or Sql. The
 * data, log, socket and SQL input share dir_, which the destructor deletes after it has stopped
 * the server.
 */
#include "tests/veld/postgres_server.h"

#include <pwd.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "tests/harness/scratch.h"
#include "tests/veld/process.h"

namespace veld_test {

namespace {

std::string Shell(const std::string& command, int* status, int timeout = 120) {
  ProcessResult r = RunProcess("/bin/sh", "", {}, {"-c", command + " 2>&1"}, timeout);
  *status = r.status;
  return r.out;
}

// A missing directory sets ec instead of throwing, which leaves the loop empty and returns "".
// With several versions installed the first one listed wins, in no fixed order.
std::string FindBin() {
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator("/usr/lib/postgresql", ec))
    if (std::filesystem::exists(e.path() / "bin" / "initdb")) return (e.path() / "bin").string();
  return "";
}

}  // namespace

PostgresServer::PostgresServer() {
  bin_ = FindBin();
  if (bin_.empty()) {
    failure_ = "the PostgreSQL server is not installed (./suite.sh installs it)";
    return;
  }
  char pattern[] = "/tmp/veld-pg-XXXXXX";
  if (!mkdtemp(pattern)) {
    failure_ = "no temporary folder";
    return;
  }
  dir_ = pattern;
  std::string prefix;
  if (geteuid() == 0) {
    struct passwd* nobody = getpwnam("nobody");
    if (!nobody || chown(dir_.c_str(), nobody->pw_uid, nobody->pw_gid) != 0) {
      failure_ = "cannot give the cluster's folder to nobody";
      return;
    }
    // The cd comes first because nobody may have no right to enter the test's current directory.
    prefix = "cd / && runuser -u nobody -- ";
  }
  asUser_ = prefix;
  int status;
  std::string out = Shell(prefix + bin_ + "/initdb -D " + dir_ + "/data -A trust -U " + kUser +
                              " -E UTF8 --locale=C.UTF-8 --no-sync",
                          &status);
  if (status != 0) {
    failure_ = "initdb failed: " + out;
    return;
  }
  // With no listen address the port only names the socket file in dir_, so another server on 5432
  // does not clash. -w waits until connections are accepted.
  out = Shell(prefix + bin_ + "/pg_ctl -D " + dir_ + "/data -l " + dir_ + "/log -w -o \"-k " + dir_ +
                  " -c listen_addresses='' -p " + std::to_string(kPort) + " -c fsync=off\" start",
              &status);
  if (status != 0) {
    failure_ = "the server did not start: " + out + testing_support::ReadFile(dir_ + "/log");
    return;
  }
  running_ = true;
}

PostgresServer::~PostgresServer() {
  int status;
  if (running_) Shell(asUser_ + bin_ + "/pg_ctl -D " + dir_ + "/data -m immediate -w stop", &status);
  std::error_code ec;
  if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
}

std::string PostgresServer::Uri(const std::string& table) const {
  return "postgresql:///postgres?host=" + dir_ + "&port=" + std::to_string(kPort) + "&user=" + kUser +
         "&table=" + table;
}

int PostgresServer::Sql(const std::string& sql, std::string* output) const {
  // Going through a file spares the SQL any shell quoting. Each call overwrites it, so calls must
  // not overlap.
  testing_support::WriteFile(dir_ + "/input.sql", sql);
  int status;
  std::string out = Shell(bin_ + "/psql -X -q -v ON_ERROR_STOP=1 -h " + dir_ + " -p " + std::to_string(kPort) +
                              " -U " + kUser + " -d postgres -f " + dir_ + "/input.sql",
                          &status, 600);
  if (output) *output = out;
  return status;
}

}  // namespace veld_test
