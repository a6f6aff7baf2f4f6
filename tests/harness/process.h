// Runs a program as a shell would, without a terminal: standard input from
// given bytes, standard output and standard error collected apart.
#pragma once
#include <string>
#include <vector>

namespace testing_support {

struct CommandResult {
  int status = -1;  // exit status; 128 + n when signal n ended it
  bool timedOut = false;
  std::string out, err;
};

// argv[0] is a path; extraEnv entries (NAME=value) are added to the
// test's environment.
CommandResult RunCommand(const std::vector<std::string>& argv, const std::string& input = "",
                         const std::vector<std::string>& extraEnv = {}, int timeoutSeconds = 30);

// The path of the running test program, for tests that run it again as
// the program under test.
std::string SelfPath();

// A file of /proc/<pid>/ (what: "stat", "status", "comm"), empty when the
// process is gone: it may end between the open and the read, which fails
// then with ESRCH.
std::string ReadProcessFile(int pid, const std::string& what);

}  // namespace testing_support
