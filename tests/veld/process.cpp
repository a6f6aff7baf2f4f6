/*
 * Runs a program to its end with its three standard streams bound to files in the current
 * directory. RunProcess writes the input file, spawns the program, then polls for its end while
 * sampling its memory, and reads the two output files once it is gone. The file names are fixed,
 * so runs that overlap need separate directories.
 */
#include "tests/veld/process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "tests/harness/scratch.h"

extern char** environ;

namespace veld_test {

namespace {

// The program's own high-water mark of resident memory (the rusage of a
// child started by vfork would count the test's memory too).
long PeakRssKb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  // A program that has ended but is not yet waited for has no such line; the 0 leaves the caller's
  // maximum as it was.
  return 0;
}

}  // namespace

ProcessResult RunProcess(const std::string& program, const std::string& input,
                         const std::vector<std::string>& env,
                         const std::vector<std::string>& args, int timeoutSeconds) {
  testing_support::WriteFile(".stdin", input);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, ".stdin", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, ".stdout", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, ".stderr", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<std::string> vars;
  for (char** e = environ; *e; ++e) vars.push_back(*e);
  // Added after the inherited entries, so this is for new names: a name already inherited would
  // stand in the list twice.
  for (const std::string& v : env) vars.push_back(v);
  std::vector<char*> envp;
  // These pointers lead into vars, which must not grow or change from here until the spawn.
  for (std::string& v : vars) envp.push_back(v.data());
  envp.push_back(nullptr);
  std::vector<std::string> words = {program};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  pid_t pid;
  ProcessResult r;
  if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) {
    posix_spawn_file_actions_destroy(&actions);
    // A program that could not be started gives status -1 with timedOut false.
    return r;
  }
  posix_spawn_file_actions_destroy(&actions);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  int status = 0;
  for (;;) {
    // Sampled before waitpid, since the process entry disappears once the program is reaped.
    r.maxRssKb = std::max(r.maxRssKb, PeakRssKb(pid));
    pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      // Collects the killed program so that no zombie stays behind.
      waitpid(pid, &status, 0);
      r.timedOut = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // Death by a signal leaves status at -1 too.
  if (!r.timedOut && WIFEXITED(status)) r.status = WEXITSTATUS(status);
  r.out = testing_support::ReadFile(".stdout");
  r.err = testing_support::ReadFile(".stderr");
  return r;
}

ProcessResult RunVeld(const std::string& input, const std::vector<std::string>& env,
                      const std::vector<std::string>& args, int timeoutSeconds) {
  return RunProcess(std::string(SUITE_DIR) + "/veld.exe", input, env, args, timeoutSeconds);
}

}  // namespace veld_test
