/*
 * Drives a private tmux server by starting the tmux client once for each request and reading what
 * it prints. Requests pass through TmuxSession::Tmux, which adds the session's socket, and then
 * through Run, which spawns the client and collects its output and exit status. The screen is read
 * by polling captures, while the program's exit status comes back through a file that a wrapping
 * shell writes. The constructor must name the socket before its first request, and the destructor
 * stops the processes before it removes the status file.
 */
#include "tests/harness/tmux.h"

#include "tests/harness/process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace testing_support {

namespace {

// Runs argv without a shell; returns its standard output.
std::string Run(const std::vector<std::string>& args, const std::vector<std::string>& env,
                int* status) {
  // Both arrays borrow the characters of args and env, so those strings must stay alive and
  // unchanged until the spawn returns.
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);

  int out[2];
  if (pipe(out) != 0) {
    if (status) *status = -1;
    return {};
  }
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  // The child performs these actions in the order added: the write end must become standard output
  // before the original descriptors are closed.
  posix_spawn_file_actions_adddup2(&fa, out[1], 1);
  posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addclose(&fa, out[0]);
  posix_spawn_file_actions_addclose(&fa, out[1]);
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&fa);
  // The parent gives up its own write end before reading; while it held one, read would not reach
  // end of file.
  close(out[1]);
  std::string text;
  if (rc == 0) {
    char buf[4096];
    ssize_t n;
    while ((n = read(out[0], buf, sizeof buf)) > 0 || (n < 0 && errno == EINTR))
      if (n > 0) text.append(buf, static_cast<size_t>(n));
  }
  close(out[0]);
  int st = -1;
  if (rc == 0) {
    // The child is reaped after its output is drained: waited for first, it could block on a full
    // pipe and not exit.
    while (waitpid(pid, &st, 0) < 0 && errno == EINTR) {
    }
  }
  // A failed spawn and a death by signal both give -1, so 0 means a normal, successful exit.
  if (status) *status = rc == 0 && WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return text;
}

// The test's environment, outside any tmux the tests may run in, with a
// UTF-8 locale for the server and the programs it starts.
std::vector<std::string> ServerEnvironment() {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    // The compared lengths include the "=", so a longer name such as TMUX_TMPDIR is kept.
    if (std::strncmp(*e, "TMUX=", 5) == 0 || std::strncmp(*e, "TMUX_PANE=", 10) == 0) continue;
    if (std::strncmp(*e, "LC_ALL=", 7) == 0) continue;
    env.push_back(*e);
  }
  env.push_back("LC_ALL=C.UTF-8");
  return env;
}

// A final newline adds no empty line, but one in the middle does: "a\n\nb" gives "a", "" and "b".
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < text.size()) {
    size_t nl = text.find('\n', at);
    if (nl == std::string::npos) nl = text.size();
    lines.push_back(text.substr(at, nl - at));
    at = nl + 1;
  }
  return lines;
}

void Pause() { std::this_thread::sleep_for(std::chrono::milliseconds(20)); }

// State and start time of a process from /proc (start time 0: no such process).
std::pair<char, unsigned long long> ProcessStat(int pid) {
  const std::string stat = ReadProcessFile(pid, "stat");
  // The command name stands in parentheses and may itself hold spaces or ")", so fields are
  // counted from the last one. The first after it is field 3, the state; the twentieth (i == 19)
  // is field 22, the start time.
  size_t paren = stat.rfind(')');
  if (paren == std::string::npos) return {0, 0};
  std::istringstream fields(stat.substr(paren + 1));
  std::string field, state;
  unsigned long long start = 0;
  for (int i = 0; i < 20 && fields >> field; ++i) {
    if (i == 0) state = field;
    if (i == 19) start = std::strtoull(field.c_str(), nullptr, 10);
  }
  return {state.empty() ? char(0) : state[0], start};
}

}  // namespace

bool TmuxSession::PaneProcessRuns() const {
  // A pid can be reused, so the start time must also match the one recorded at the start. A zombie
  // counts as ended.
  if (panePid_ <= 0) return false;
  auto [state, start] = ProcessStat(panePid_);
  return start == paneStart_ && state != 'Z' && state != 'X';
}

bool TmuxAvailable() {
  int status = -1;
  Run({"tmux", "-V"}, ServerEnvironment(), &status);
  return status == 0;
}

TmuxSession::TmuxSession(const std::vector<std::string>& argv) : TmuxSession(argv, Options{}) {}

TmuxSession::TmuxSession(const std::vector<std::string>& argv, const Options& options)
    : rows_(options.rows) {
  static std::atomic<int> counter{0};
  // The pid separates test processes and the counter separates sessions within one, as in
  // moxi-test-4242-0 and moxi-test-4242-1.
  socket_ = "moxi-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
  std::string dir = options.dir;
  if (dir.empty()) {
    char cwd[4096];
    if (getcwd(cwd, sizeof cwd)) dir = cwd;
  }
  // The options are set before the window exists, so that the pane is the
  // whole window and stays readable after the program ends.
  std::vector<std::string> args = {"start-server", ";", "set", "-g", "remain-on-exit", "on", ";",
                                   "set", "-g", "status", "off", ";"};
  // Each lone ";" argument separates tmux commands, so one client call carries them all. The
  // terminal type has to be set before new-session creates the pane that takes it.
  if (!options.term.empty()) {
    for (const char* a : {"set", "-g", "default-terminal"}) args.push_back(a);
    args.push_back(options.term);
    args.push_back(";");
  }
  for (const char* a : {"new-session", "-d", "-s", "main", "-x"}) args.push_back(a);
  args.push_back(std::to_string(options.cols));
  args.push_back("-y");
  args.push_back(std::to_string(options.rows));
  args.push_back("-c");
  args.push_back(dir);
  for (const std::string& e : options.env) {
    args.push_back("-e");
    args.push_back(e);
  }
  // A shell between tmux and the program keeps its exit status: tmux can
  // mark a pane dead before it has reaped the process.
  statusFile_ = "/tmp/" + socket_ + ".status";
  // A file left under the same name would be read by WaitExit as this program's result.
  unlink(statusFile_.c_str());
  args.push_back("--");
  // The last "sh" becomes $0 and the status file $1; after the shift, "$@" is exactly argv, with
  // its word boundaries kept.
  for (const char* a : {"/bin/sh", "-c", "f=$1; shift; \"$@\"; echo $? > \"$f\"", "sh"}) args.push_back(a);
  args.push_back(statusFile_);
  for (const std::string& a : argv) args.push_back(a);
  int status = -1;
  Tmux(args, &status);
  started_ = status == 0;
  // If the start failed, panePid_ stays 0 and the destructor has no process to kill.
  if (started_) {
    panePid_ = std::atoi(Tmux({"display-message", "-p", "-t", "main", "#{pane_pid}"}).c_str());
    if (panePid_ > 0) paneStart_ = ProcessStat(panePid_).second;
  }
}

// A program still running when the test ends is killed outright: the hang-up
// of kill-server alone would let an editor with changes write its rescue
// file (and the shell the status file) after the test has cleaned up.
TmuxSession::~TmuxSession() {
  // The negative pid signals the whole process group, the shell and the program together.
  // PaneProcessRuns has already ruled out 0, which would mean the test's own group.
  if (PaneProcessRuns()) kill(-panePid_, SIGKILL);
  Tmux({"kill-server"});
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (PaneProcessRuns() && std::chrono::steady_clock::now() < deadline) Pause();
  // Removed after the wait, since a shell still alive could create the file again.
  unlink(statusFile_.c_str());
}

std::string TmuxSession::Tmux(const std::vector<std::string>& args, int* status) const {
  // Reading /dev/null as the configuration keeps the user's own tmux settings out of the tests.
  std::vector<std::string> full = {"tmux", "-u", "-L", socket_, "-f", "/dev/null"};
  full.insert(full.end(), args.begin(), args.end());
  return Run(full, ServerEnvironment(), status);
}

void TmuxSession::SendKeys(const std::vector<std::string>& names) {
  std::vector<std::string> args = {"send-keys", "-t", "main"};
  args.insert(args.end(), names.begin(), names.end());
  Tmux(args);
}

void TmuxSession::SendText(std::string_view utf8) {
  // With -l the text "Enter" is five letters and not a key; "--" lets the text begin with a dash.
  Tmux({"send-keys", "-t", "main", "-l", "--", std::string(utf8)});
}

void TmuxSession::SendBytes(std::string_view bytes) {
  std::vector<std::string> args = {"send-keys", "-t", "main", "-H"};
  static const char* hex = "0123456789abcdef";
  // Each byte becomes its own two-digit argument: 0x1b gives "1b". The unsigned type keeps bytes
  // from 0x80 up from indexing below the table.
  for (unsigned char c : bytes) args.push_back({hex[c >> 4], hex[c & 15]});
  Tmux(args);
}

std::vector<std::string> TmuxSession::Capture(bool withEscapes) const {
  std::vector<std::string> args = {"capture-pane", "-p", "-t", "main"};
  if (withEscapes) args.push_back("-e");
  std::vector<std::string> rows = Lines(Tmux(args));
  // Pads or cuts to the height given at construction, so callers can index any row from 1 to rows_
  // even when the capture failed. Resizing the window through Command does not change rows_.
  rows.resize(static_cast<size_t>(rows_));
  for (std::string& r : rows) {
    while (!r.empty() && r.back() == ' ') r.pop_back();
  }
  return rows;
}

std::string TmuxSession::Row(int row) const {
  std::vector<std::string> rows = Capture();
  return row >= 1 && row <= rows_ ? rows[static_cast<size_t>(row - 1)] : std::string();
}

std::string TmuxSession::ScreenText() const {
  std::string s;
  std::vector<std::string> rows = Capture();
  for (size_t i = 0; i < rows.size(); ++i) s += std::to_string(i + 1) + "|" + rows[i] + "\n";
  return s;
}

std::pair<int, int> TmuxSession::Cursor() const {
  std::string s = Tmux({"display-message", "-p", "-t", "main", "#{cursor_y} #{cursor_x}"});
  int y = -1, x = -1;
  // tmux counts from 0, so "4 10" becomes {5, 11}; {0, 0} is no valid place and marks a failed
  // query.
  if (std::sscanf(s.c_str(), "%d %d", &y, &x) != 2) return {0, 0};
  return {y + 1, x + 1};
}

bool TmuxSession::WaitUntil(const std::function<bool(const std::vector<std::string>&)>& pred,
                            int timeoutMs) const {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    // The screen is tested before the clock, so pred runs at least once even with a time-out of 0.
    if (pred(Capture())) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    Pause();
  }
}

bool TmuxSession::WaitFor(std::string_view text, int timeoutMs) const {
  return WaitUntil(
      [&](const std::vector<std::string>& rows) {
        // Rows are searched one by one, so text wrapped across two rows is not found.
        for (const std::string& r : rows)
          if (r.find(text) != std::string::npos) return true;
        return false;
      },
      timeoutMs);
}

bool TmuxSession::WaitForRow(int row, std::string_view text, int timeoutMs) const {
  return WaitUntil(
      [&](const std::vector<std::string>& rows) {
        // A row outside the screen does not match, so the wait runs to its time-out.
        return row >= 1 && row <= rows_ &&
               rows[static_cast<size_t>(row - 1)].find(text) != std::string::npos;
      },
      timeoutMs);
}

std::optional<int> TmuxSession::WaitExit(int timeoutMs) const {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    if (std::FILE* f = std::fopen(statusFile_.c_str(), "r")) {
      int status = -1;
      char end = 0;
      // The shell creates the file before it writes the number. Requiring the newline rejects an
      // empty or partly written file: "130\n" is accepted, "13" is polled again.
      bool whole = std::fscanf(f, "%d%c", &status, &end) == 2 && end == '\n';
      std::fclose(f);
      if (whole) return status;
    }
    if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    Pause();
  }
}

}  // namespace testing_support
