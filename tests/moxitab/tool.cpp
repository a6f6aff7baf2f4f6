/*
 * Runs a program to its end with its standard streams tied to files in the current directory, then
 * hands back its exit status and both outputs. The script helper goes through the same runner. The
 * stream files have fixed names, so calls in one directory must follow one another. Input is
 * stored in full before the start, so no pipe can fill up and block.
 */
#include "tests/moxitab/tool.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "common/text.h"
#include "tests/harness/scratch.h"

extern char** environ;

namespace moxitab_test {

const std::string kMoxitab = std::string(SUITE_DIR) + "/moxitab";

ToolResult RunTool(const std::vector<std::string>& args, const std::string& input,
                   const std::string& program) {
  testing_support::WriteFile(".tool-in", input);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 0, ".tool-in", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 1, ".tool-out", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&fa, 2, ".tool-err", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<std::string> all{program};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // These pointers lead into the strings of all, which must stay unchanged until the spawn.
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  ToolResult r;
  // If the spawn fails, status keeps its -1, as for a program ended by a signal.
  if (posix_spawnp(&pid, program.c_str(), &fa, nullptr, argv.data(), environ) == 0) {
    int st = 0;
    while (waitpid(pid, &st, 0) < 0 && errno == EINTR) {
    }
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  }
  posix_spawn_file_actions_destroy(&fa);
  r.out = testing_support::ReadFile(".tool-out");
  r.err = testing_support::ReadFile(".tool-err");
  unlink(".tool-in");
  unlink(".tool-out");
  unlink(".tool-err");
  return r;
}

std::string GbLines(const std::vector<std::string_view>& utf8Lines) {
  std::string out;
  for (std::string_view l : utf8Lines) out += common::Gb(l) + "\r\n";
  return out;
}

ToolResult Python(const std::string& script, const std::string& file) {
  testing_support::WriteFile(".check.py", script);
  ToolResult r = RunTool({".check.py", file}, "", "python3");
  unlink(".check.py");
  return r;
}

}  // namespace moxitab_test
