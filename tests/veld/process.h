// Runs a built program in the current directory with its standard input
// from bytes and its output collected, as a pipe or a cron job would.
#pragma once
#include <string>
#include <vector>

namespace veld_test {

struct ProcessResult {
  int status = -1;     // exit status; -1 when it had to be killed
  bool timedOut = false;
  std::string out;     // standard output
  std::string err;     // standard error
  long maxRssKb = 0;   // peak resident memory of the program, sampled while it runs
};

ProcessResult RunProcess(const std::string& program, const std::string& input,
                         const std::vector<std::string>& env = {},
                         const std::vector<std::string>& args = {}, int timeoutSeconds = 30);

// RunProcess on the built veld.exe.
ProcessResult RunVeld(const std::string& input, const std::vector<std::string>& env = {},
                      const std::vector<std::string>& args = {}, int timeoutSeconds = 30);

}  // namespace veld_test
