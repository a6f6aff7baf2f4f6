// A PostgreSQL server of the test's own: a cluster made by initdb in a
// temporary folder, listening only on a socket in that folder, stopped
// and removed at the end. The server refuses to run as root, so under
// root it runs as the unprivileged user "nobody".
#pragma once
#include <string>

namespace veld_test {

class PostgresServer {
 public:
  PostgresServer();
  ~PostgresServer();
  PostgresServer(const PostgresServer&) = delete;
  PostgresServer& operator=(const PostgresServer&) = delete;

  bool running() const { return running_; }
  const std::string& failure() const { return failure_; }
  // A connection URI for veld, with its table=NAME.
  std::string Uri(const std::string& table) const;
  // Runs SQL through psql; the status of psql (0: done).
  int Sql(const std::string& sql, std::string* output = nullptr) const;
  const std::string& bin() const { return bin_; }
  const std::string& socketDir() const { return dir_; }
  static constexpr const char* kUser = "veld_test";
  static constexpr int kPort = 5432;

 private:
  std::string bin_, dir_, asUser_;
  bool running_ = false;
  std::string failure_;
};

}  // namespace veld_test
