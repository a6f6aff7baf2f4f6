// A program running on a real terminal: a tmux server of its own (own
// socket, so tests never meet), one window of a given size, keys sent as
// tmux key names, literal text or raw bytes, and the screen read back with
// capture-pane. Waits poll the screen until it shows what a test expects.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

bool TmuxAvailable();

class TmuxSession {
 public:
  struct Options {
    int cols = 80, rows = 25;
    std::string dir;               // working directory; empty: the current one
    std::vector<std::string> env;  // NAME=value for the program
    std::string term;              // TERM inside; empty: tmux's default
  };

  // Starts argv (argv[0] a path) under tmux -u; TERM is tmux's default.
  TmuxSession(const std::vector<std::string>& argv, const Options& options);
  explicit TmuxSession(const std::vector<std::string>& argv);
  ~TmuxSession();  // kills the server and whatever still runs in it
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  bool started() const { return started_; }

  void SendKeys(const std::vector<std::string>& names);  // "F1", "C-Left", "S-F5", "Enter"
  void SendText(std::string_view utf8);                    // send-keys -l
  void SendBytes(std::string_view bytes);                  // send-keys -H

  // The visible rows as UTF-8, trailing blanks trimmed, exactly rows() of
  // them; with escapes, the colour and attribute sequences stay in.
  std::vector<std::string> Capture(bool withEscapes = false) const;
  std::string Row(int row) const;  // 1-based
  std::string ScreenText() const;  // every row, for failure messages
  std::pair<int, int> Cursor() const;  // 1-based row and column

  // Poll until the screen satisfies pred (or shows text); false on time-out.
  bool WaitUntil(const std::function<bool(const std::vector<std::string>&)>& pred,
                 int timeoutMs = 5000) const;
  bool WaitFor(std::string_view text, int timeoutMs = 5000) const;
  bool WaitForRow(int row, std::string_view text, int timeoutMs = 5000) const;
  // The program's exit status once it has ended (128 + n when signal n
  // ended it); nullopt on time-out.
  std::optional<int> WaitExit(int timeoutMs = 5000) const;

  // Any other tmux command on this server (resize-window, pipe-pane ...);
  // returns its output. The session's one window is "main".
  std::string Command(const std::vector<std::string>& args, int* status = nullptr) const {
    return Tmux(args, status);
  }

  int rows() const { return rows_; }

 private:
  std::string Tmux(const std::vector<std::string>& args, int* status = nullptr) const;
  // The pane's shell (leader of the program's process group), while it is
  // the same process that the session started.
  bool PaneProcessRuns() const;

  std::string socket_, statusFile_;
  int rows_;
  bool started_ = false;
  int panePid_ = 0;
  unsigned long long paneStart_ = 0;
};

}  // namespace testing_support
