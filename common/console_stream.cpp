// The stream presenter: for pipes, scripts and cron jobs. No terminal
// control; the screen becomes a transcript of text lines, printed whenever
// the program waits for input and at the end, and keys come from stdin.
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <deque>
#include <string>
#include <vector>

#include "common/failures.h"
#include "common/keys.h"
#include "common/presenter.h"
#include "common/stream.h"
#include "common/text.h"

namespace common {

namespace {

// Control bytes on the screen (from a data file, say) must not reach the
// user's terminal as live escape sequences: they print as blanks.
std::string Printable(std::string text) {
  for (char& c : text) {
    unsigned char b = static_cast<unsigned char>(c);
    if (b < 32 || b == 127) c = ' ';
  }
  return text;
}

using Clock = std::chrono::steady_clock;

bool Blank(std::string_view s) { return s.find_first_not_of(' ') == std::string_view::npos; }

class StreamPresenter : public Presenter {
 public:
  StreamPresenter(int in, int out) : in_(in), out_(out) {}

  void Update(ScreenModel&) override {}

  std::optional<std::string> ReadKey(ScreenModel& screen, int timeoutMs) override {
    // A zero wait is a check between steps of a long job, not a wait.
    if (timeoutMs != 0) Flush(screen, true);
    if (!queued_.empty()) return Pop();
    Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
    for (;;) {
      DropLineFeedAfterCr();
      if (!buf_.empty()) {
        keys::Decoded d = keys::DecodeBytes(buf_, !eof_);
        if (d.needMore) {
          // The rest of a sequence may still come; however the bytes were
          // split, a whole sequence is decoded whole.
          if (Fill(keys::IncompleteWaitMs(buf_))) continue;
          d = keys::DecodeBytes(buf_, false);
        }
        buf_.erase(0, d.used);
        if (d.keys.bell) Bell();
        for (std::string& t : d.keys.texts) {
          // Lines of text end in LF (or CR LF, or CR): in a key wait that is Enter.
          if (t == "\r") skipLf_ = true;
          if (t == "\n") t = "\r";
          queued_.push_back(t);
        }
        if (!queued_.empty()) return Pop();
        continue;
      }
      if (eof_) {
        if (timeoutMs == 0) return std::nullopt;
        throw InputEnded{};
      }
      int wait = -1;
      if (timeoutMs >= 0) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        wait = left > 0 ? static_cast<int>(left) : 0;
      }
      if (!Fill(wait) && timeoutMs >= 0 && !eof_) return std::nullopt;
    }
  }

  std::optional<std::string> ReadLine(ScreenModel& screen) override {
    Flush(screen, true);
    std::string raw;  // GB2312 bytes of keys read ahead, then UTF-8 input
    std::string line;
    while (!queued_.empty()) {
      std::string k = Pop();
      if (!k.empty() && k[0] != '\0') line += k;
    }
    for (;;) {
      DropLineFeedAfterCr();
      size_t end = buf_.find_first_of("\r\n");
      if (end != std::string::npos) {
        if (buf_[end] == '\r') skipLf_ = true;
        raw = buf_.substr(0, end);
        buf_.erase(0, end + 1);
        DropLineFeedAfterCr();
        return line + ToGb(raw);
      }
      if (eof_) {
        if (buf_.empty() && line.empty()) throw InputEnded{};
        raw.swap(buf_);
        buf_.clear();
        return line + ToGb(raw);  // a last line without its line feed
      }
      Fill(-1);
    }
  }

  void Bell() override {}

  void Finish(ScreenModel& screen, bool) override { Flush(screen, false); }

 private:
  std::string Pop() {
    std::string k = queued_.front();
    queued_.pop_front();
    return k;
  }

  void DropLineFeedAfterCr() {
    if (skipLf_ && !buf_.empty()) {
      if (buf_[0] == '\n') buf_.erase(0, 1);
      skipLf_ = false;
    }
  }

  // Reads what stdin has within timeoutMs (-1: until something comes).
  // False when nothing came; sets eof_ at the end of input.
  bool Fill(int timeoutMs) {
    if (eof_) return false;
    Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
    for (;;) {
      int wait = -1;
      if (timeoutMs >= 0) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        wait = left > 0 ? static_cast<int>(left) : 0;
      }
      pollfd p{in_, POLLIN, 0};
      int r = poll(&p, 1, wait);
      if (r < 0 && errno == EINTR) continue;
      if (r == 0) return false;
      char chunk[4096];
      ssize_t n = read(in_, chunk, sizeof chunk);
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      if (n <= 0) {
        eof_ = true;
        return false;
      }
      buf_.append(chunk, static_cast<size_t>(n));
      return true;
    }
  }

  // UTF-8 text to GB2312; characters that GB2312 lacks are left out.
  std::string ToGb(std::string_view utf8) {
    std::string out;
    while (!utf8.empty()) {
      unsigned char c = static_cast<unsigned char>(utf8[0]);
      if (c < 0x80) {
        out.push_back(static_cast<char>(c));
        utf8.remove_prefix(1);
        continue;
      }
      keys::Decoded d = keys::DecodeBytes(utf8, false);
      if (d.keys.bell) Bell();
      for (const std::string& t : d.keys.texts) out += t;
      utf8.remove_prefix(d.used);
    }
    return out;
  }

  void Write(std::string_view s) {
    while (!s.empty()) {
      ssize_t n = write(out_, s.data(), s.size());
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return;  // nobody reads the transcript any more
      s.remove_prefix(static_cast<size_t>(n));
    }
  }

  // Prints the rows written since the last flush. At a wait, the cursor
  // row (a prompt) is printed without its end, and the next flush goes on
  // from there, so that a prompt and its answer stay on one line.
  void Flush(ScreenModel& s, bool atWait) {
    struct Line {
      std::string bytes;
      int row;  // 0 for rows that scrolled out
    };
    std::vector<Line> lines;
    for (size_t at = 0; at < s.scrolledOut.size();) {
      size_t nl = s.scrolledOut.find('\n', at);
      if (nl == std::string::npos) nl = s.scrolledOut.size();
      lines.push_back({TrimRight(std::string_view(s.scrolledOut).substr(at, nl - at)), 0});
      at = nl + 1;
    }
    int first = 0, last = 0;
    for (int r = 1; r <= s.rows; ++r) {
      if (!s.dirty[r - 1]) continue;
      if (first == 0) first = r;
      last = r;
    }
    for (int r = first; r >= 1 && r <= last; ++r) {
      std::string row;
      for (int c = 1; c <= s.cols; ++c) row.push_back(static_cast<char>(s.at(r, c).ch));
      // A blank row between written rows keeps the layout.
      if (s.dirty[r - 1] || Blank(row)) lines.push_back({row, r});
    }
    s.scrolledOut.clear();
    for (char& d : s.dirty) d = 0;

    int partial = -1;
    if (atWait && s.col > 1) {
      for (int i = static_cast<int>(lines.size()) - 1; i >= 0; --i) {
        if (lines[i].row == s.row) {
          if (!Blank(lines[i].bytes.substr(0, s.col - 1))) partial = i;
          break;
        }
        if (!Blank(lines[i].bytes)) break;
      }
    }
    int end = static_cast<int>(lines.size());
    while (end > 0 && end - 1 != partial && Blank(lines[end - 1].bytes)) --end;

    std::string out;
    for (int i = 0; i < end; ++i) {
      const std::string& row = lines[i].bytes;
      std::string bytes = TrimRight(row);
      if (i == partial) bytes = row.substr(0, std::max(bytes.size(), static_cast<size_t>(s.col - 1)));
      std::string text = bytes;
      bool continues = !shown_.empty();
      if (continues) {
        if (bytes.compare(0, shown_.size(), shown_) == 0) {
          text = bytes.substr(shown_.size());
        } else if (shown_.compare(0, bytes.size(), bytes) == 0 && Blank(shown_.substr(bytes.size()))) {
          text.clear();
        } else {
          out += "\n";  // the prompt row changed otherwise: end it
          continues = false;
        }
        shown_.clear();
      }
      // Runs of blank lines (cleared screens) print as one.
      if (!continues && bytes.empty() && (lastBlank_ || !started_)) continue;
      out += Utf8(Printable(text));
      started_ = true;
      lastBlank_ = !continues && bytes.empty();
      if (i == partial) shown_ = bytes;
      else out += "\n";
    }
    if (!atWait && !shown_.empty()) {
      out += "\n";
      shown_.clear();
    }
    Write(out);
  }

  int in_, out_;
  std::string buf_;   // stdin bytes not yet taken
  bool eof_ = false;
  bool skipLf_ = false;  // a CR ended the last line: a LF right after it belongs to it
  std::deque<std::string> queued_;  // keys of one keystroke not yet handed out
  std::string shown_;    // a row printed at a wait without its end
  bool lastBlank_ = false, started_ = false;
};

}  // namespace

std::unique_ptr<Presenter> MakeStreamPresenterOn(int inFd, int outFd) {
  return std::make_unique<StreamPresenter>(inFd, outFd);
}

std::unique_ptr<Presenter> MakeStreamPresenter() { return MakeStreamPresenterOn(0, 1); }

}  // namespace common
