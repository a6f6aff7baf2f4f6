#include "moxi/core/journal_file.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "common/files.h"

namespace moxi {

using common::Bytes;

namespace {

constexpr std::string_view kHead = "moxi journal 1\n";

// The start time of process pid in clock ticks since boot; 0 when unknown.
// Field n (from 3 on) of /proc/PID/stat; empty when the process is gone.
std::string ProcessStatField(long pid, int n) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The command name in parentheses may hold blanks: fields count after it.
  const size_t close = stat.rfind(')');
  if (close == std::string::npos) return "";
  std::istringstream fields(stat.substr(close + 1));
  std::string field;
  for (int i = 3; i <= n && fields >> field; ++i) {
    if (i == n) return field;
  }
  return "";
}

unsigned long long ProcessStart(long pid) {
  return std::strtoull(ProcessStatField(pid, 22).c_str(), nullptr, 10);
}

// Killed but not yet collected by its parent: it writes nothing any more.
bool ProcessEnded(long pid) {
  const std::string state = ProcessStatField(pid, 3);
  return state == "Z" || state == "X";
}

std::string HostName() {
  char host[256] = {};
  if (gethostname(host, sizeof host - 1) != 0) return "localhost";
  std::string h = host;
  for (char& c : h)
    if (c == ' ' || c == '\n') c = '_';
  return h.empty() ? "localhost" : h;
}

// Reads the blank-separated numbers and words of one line.
class Fields {
 public:
  explicit Fields(std::string_view line) : rest_(line) {}
  std::string_view Word() {
    while (!rest_.empty() && rest_.front() == ' ') rest_.remove_prefix(1);
    const size_t end = rest_.find(' ');
    std::string_view w = rest_.substr(0, end);
    rest_.remove_prefix(end == std::string_view::npos ? rest_.size() : end);
    return w;
  }
  template <typename T>
  bool Number(T* out) {
    std::string_view w = Word();
    if (w.empty()) return false;
    auto r = std::from_chars(w.data(), w.data() + w.size(), *out);
    return r.ec == std::errc() && r.ptr == w.data() + w.size();
  }

 private:
  std::string_view rest_;
};

// The next line of bytes from at (without its LF); false when the bytes
// end before an LF.
bool NextLine(std::string_view bytes, size_t* at, std::string_view* line) {
  const size_t end = bytes.find('\n', *at);
  if (end == std::string_view::npos) return false;
  *line = bytes.substr(*at, end - *at);
  *at = end + 1;
  return true;
}

bool ParseSession(std::string_view line, JournalSession* s) {
  Fields f(line.substr(1));
  if (!f.Number(&s->lock.pid)) return false;
  s->lock.host = std::string(f.Word());
  int exists = 0;
  if (!f.Number(&s->lock.start) || !f.Number(&exists) || !f.Number(&s->file.dev) ||
      !f.Number(&s->file.ino) || !f.Number(&s->file.size) || !f.Number(&s->file.mtimeSec) ||
      !f.Number(&s->file.mtimeNsec))
    return false;
  s->file.exists = exists != 0;
  return true;
}

// *lines: at most as many lines as the document can have before the
// change, and after it once it is read. A change that reaches further
// cannot be the document's (a damaged journal) and is refused.
bool ParseChange(std::string_view bytes, std::string_view line, size_t* at, LineChange* c, size_t* lines) {
  Fields f(line.substr(1));
  size_t removed = 0, inserted = 0;
  if (!f.Number(&c->first) || !f.Number(&removed) || !f.Number(&inserted) || c->first < 1)
    return false;
  const size_t before = static_cast<size_t>(c->first) - 1;
  if (before > *lines || removed > *lines - before) return false;
  c->removed.assign(removed, Bytes());
  for (size_t i = 0; i < inserted; ++i) {
    std::string_view lengthLine;
    size_t length = 0;
    if (!NextLine(bytes, at, &lengthLine) || !Fields(lengthLine).Number(&length)) return false;
    if (length >= bytes.size() - *at || bytes[*at + length] != '\n') return false;
    c->inserted.emplace_back(bytes.substr(*at, length));
    *at += length + 1;
  }
  *lines = *lines - removed + inserted;
  return true;
}

}  // namespace

std::string JournalNameFor(const std::string& document) {
  // One journal, and one lock, for the file under whatever name or link
  // it is opened.
  std::string real = common::ResolveName(document);
  if (char* resolved = realpath(real.c_str(), nullptr)) {
    real = resolved;
    std::free(resolved);
  }
  const size_t slash = real.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : real.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? real : real.substr(slash + 1);
  return folder + "." + name + ".mxj";
}

FileIdentity IdentityOf(const std::string& name) {
  FileIdentity id;
  struct stat st;
  if (stat(name.c_str(), &st) != 0) return id;
  id.exists = true;
  id.dev = st.st_dev;
  id.ino = st.st_ino;
  id.size = st.st_size;
  id.mtimeSec = st.st_mtim.tv_sec;
  id.mtimeNsec = st.st_mtim.tv_nsec;
  return id;
}

JournalLock OwnLock() {
  static const JournalLock own = [] {
    JournalLock l;
    l.pid = getpid();
    l.host = HostName();
    l.start = ProcessStart(l.pid);
    return l;
  }();
  return own;
}

bool LockHeld(const JournalLock& lock) {
  if (lock.pid <= 0) return false;
  if (lock.host != OwnLock().host) return true;
  if (kill(static_cast<pid_t>(lock.pid), 0) != 0 && errno != EPERM) return false;
  if (ProcessEnded(lock.pid)) return false;
  const unsigned long long start = ProcessStart(lock.pid);
  return start == 0 || lock.start == 0 || start == lock.start;
}

std::string JournalHead() { return std::string(kHead); }

std::string SessionRecord(const JournalLock& lock, const FileIdentity& file) {
  return "S " + std::to_string(lock.pid) + " " + lock.host + " " + std::to_string(lock.start) +
         " " + (file.exists ? "1 " : "0 ") + std::to_string(file.dev) + " " +
         std::to_string(file.ino) + " " + std::to_string(file.size) + " " +
         std::to_string(file.mtimeSec) + " " + std::to_string(file.mtimeNsec) + "\n";
}

std::string ChangeRecord(const LineChange& change) {
  std::string r = "C " + std::to_string(change.first) + " " + std::to_string(change.removed.size()) +
                  " " + std::to_string(change.inserted.size()) + "\n";
  for (const Bytes& line : change.inserted) {
    r += std::to_string(line.size());
    r += '\n';
    r += line;
    r += '\n';
  }
  return r;
}

std::vector<JournalSession> ParseJournal(std::string_view bytes) {
  std::vector<JournalSession> sessions;
  if (bytes.substr(0, kHead.size()) != kHead) return sessions;
  size_t at = kHead.size();
  std::string_view line;
  size_t lines = 0;  // at most: a file of n bytes holds n + 1 lines
  while (NextLine(bytes, &at, &line)) {
    if (!line.empty() && line[0] == 'S') {
      JournalSession s;
      if (!ParseSession(line, &s)) break;
      lines = s.file.exists ? static_cast<size_t>(s.file.size) + 1 : 1;
      sessions.push_back(std::move(s));
    } else if (!line.empty() && line[0] == 'C' && !sessions.empty()) {
      LineChange c;
      if (!ParseChange(bytes, line, &at, &c, &lines)) break;
      sessions.back().changes.push_back(std::move(c));
    } else {
      break;
    }
  }
  return sessions;
}

}  // namespace moxi
