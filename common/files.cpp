#include "common/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "common/failures.h"
#include "common/text.h"

extern char** environ;

namespace common {

namespace {

std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return s;
}

[[noreturn]] void Fail(const std::string& what, const std::string& name) {
  throw FileError(what + " " + name + ": " + std::strerror(errno));
}

// A symbolic link is written through to its target, so the link stays.
std::string FollowLinks(std::string path) {
  for (int depth = 0; depth < 40; ++depth) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    char buf[PATH_MAX];
    ssize_t n = readlink(path.c_str(), buf, sizeof buf - 1);
    if (n < 0) return path;
    std::string target(buf, n);
    if (target.empty() || target[0] != '/') {
      size_t slash = path.rfind('/');
      if (slash != std::string::npos) target = path.substr(0, slash + 1) + target;
    }
    path = target;
  }
  return path;
}

// The entry of dir as written when it exists, else the one entry that
// matches it without regard to ASCII case, else as written.
std::string MatchEntry(const std::string& dir, const std::string& entry) {
  struct stat st;
  const std::string path = dir.empty() ? entry : dir + entry;
  if (entry.empty() || entry == "." || entry == ".." || lstat(path.c_str(), &st) == 0)
    return entry;
  DIR* d = opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return entry;
  std::string wanted = Lower(entry), found;
  int matches = 0;
  while (struct dirent* e = readdir(d)) {
    if (Lower(e->d_name) == wanted) {
      found = e->d_name;
      ++matches;
    }
  }
  closedir(d);
  return matches == 1 ? found : entry;
}

}  // namespace

std::string ResolveName(const std::string& name) {
  struct stat st;
  if (name.empty() || lstat(name.c_str(), &st) == 0) return name;
  // Names arrive in GB2312 (typed, or read from documents); the file
  // system's names are UTF-8. A name stored in raw GB2312 is still found.
  std::string disk = name;
  for (char c : name) {
    if (IsHighByte(static_cast<unsigned char>(c))) {
      std::string utf8 = Utf8(name);
      if (utf8.find("\xEF\xBF\xBD") == std::string::npos) disk = utf8;
      break;
    }
  }
  if (disk != name && lstat(disk.c_str(), &st) == 0) return disk;
  // Each folder on the way, and the file itself, is matched like a name
  // in the current directory.
  std::string path;
  size_t from = 0;
  for (;;) {
    size_t slash = disk.find('/', from);
    path += MatchEntry(path, disk.substr(from, slash - from));
    if (slash == std::string::npos) return path;
    path += '/';
    from = slash + 1;
  }
}

std::optional<long> FileLength(const std::string& name) {
  struct stat st;
  if (stat(ResolveName(name).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return static_cast<long>(st.st_size);
}

bool FileExists(const std::string& name) { return FileLength(name).has_value(); }

void RemoveFile(const std::string& name) {
  std::string path = ResolveName(name);
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) Fail("cannot delete", name);
}

std::string ReadWholeFile(const std::string& name) {
  std::string path = ResolveName(name);
  int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0) Fail("cannot open", name);
  std::string out;
  // Made once at the file's size: growing it as it is read would copy it
  // again and again and hold it twice for a moment.
  struct stat st;
  if (::fstat(fd, &st) == 0 && st.st_size > 0) out.reserve(static_cast<size_t>(st.st_size));
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      int saved = errno;
      ::close(fd);
      errno = saved;
      Fail("cannot read", name);
    }
    if (n == 0) break;
    out.append(buf, n);
  }
  ::close(fd);
  return out;
}

std::vector<std::string> SplitTextLines(std::string_view content) {
  std::vector<std::string> lines;
  std::string cur;
  for (size_t i = 0; i < content.size(); ++i) {
    char c = content[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(cur);
      cur.clear();
      if (c == '\r' && i + 1 < content.size() && content[i + 1] == '\n') ++i;
    } else {
      cur.push_back(c);
    }
  }
  if (!cur.empty()) lines.push_back(cur);
  return lines;
}

namespace {

// The temporary file of the rewrite in progress, for a signal handler.
char g_pending[PATH_MAX + 64] = {};

// "<target>.moxi-tmp-<pid>-XXXXXX": a user sees whose file it is, and a
// later save can tell one left by a process that no longer runs.
constexpr char kTemporaryTag[] = ".moxi-tmp-";

// The target's own name as the temporary begins with it: cut so that the
// whole name stays within NAME_MAX (a pid has at most 10 digits), else a
// long but valid name could never be saved.
std::string TemporaryStem(const std::string& base) {
  constexpr size_t kRest = sizeof kTemporaryTag - 1 + 10 + sizeof "-XXXXXX" - 1;
  return base.size() + kRest <= NAME_MAX ? base : base.substr(0, NAME_MAX - kRest);
}

std::string TemporaryPattern(const std::string& path) {
  size_t slash = path.rfind('/');
  size_t at = slash == std::string::npos ? 0 : slash + 1;
  return path.substr(0, at) + TemporaryStem(path.substr(at)) + kTemporaryTag +
         std::to_string(getpid()) + "-XXXXXX";
}

// Temporaries of path left by processes that ended without cleaning up
// (killed during a write); only plain files of this user, never one of a
// process that still runs.
void RemoveLeftoverTemporaries(const std::string& path) {
  size_t slash = path.rfind('/');
  std::string dir = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  std::string prefix =
      TemporaryStem(slash == std::string::npos ? path : path.substr(slash + 1)) + kTemporaryTag;
  DIR* d = opendir(dir.c_str());
  if (!d) return;
  while (struct dirent* e = readdir(d)) {
    std::string entry = e->d_name;
    if (entry.compare(0, prefix.size(), prefix) != 0) continue;
    std::string rest = entry.substr(prefix.size());  // "<pid>-XXXXXX"
    size_t dash = rest.find('-');
    if (dash == 0 || dash == std::string::npos || rest.size() != dash + 7 ||
        rest.find_first_not_of("0123456789") != dash)
      continue;
    long pid = std::strtol(rest.c_str(), nullptr, 10);
    if (pid <= 0 || pid == getpid() || kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
    std::string full = slash == std::string::npos ? entry : dir + entry;
    struct stat st;
    if (lstat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid())
      ::unlink(full.c_str());
  }
  closedir(d);
}

void SetPending(const std::string& tmp) {
  g_pending[0] = '\0';
  if (tmp.size() < sizeof g_pending) std::memcpy(g_pending, tmp.c_str(), tmp.size() + 1);
}

}  // namespace

void WriteAllOrFail(int fd, std::string_view bytes, const std::string& name) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail("cannot write", name);
    }
    done += static_cast<size_t>(n);
  }
}

void RemovePendingTemporary() {
  if (g_pending[0] != '\0') ::unlink(g_pending);
  g_pending[0] = '\0';
}

void ReplaceFileAtomically(const std::string& name, std::string_view content) {
  std::string path = FollowLinks(ResolveName(name));
  mode_t mode;
  struct stat st;
  const bool existed = stat(path.c_str(), &st) == 0;
  if (existed) {
    // A file that may not be written is not replaced either.
    if (access(path.c_str(), W_OK) != 0 && errno == EACCES) Fail("cannot write", name);
    mode = st.st_mode & 07777;
  } else {
    mode_t mask = umask(0);
    umask(mask);
    mode = 0666 & ~mask;
  }
  std::string tmp = TemporaryPattern(path);
  int fd = mkstemp(tmp.data());
  if (fd < 0) Fail("cannot create a file beside", name);
  SetPending(tmp);
  try {
    WriteAllOrFail(fd, content, name);
    // The owner stays (root saving someone's file); only root may do this,
    // and the file is still replaced when it cannot be done.
    if (existed && (st.st_uid != geteuid() || st.st_gid != getegid())) {
      int kept = fchown(fd, st.st_uid, st.st_gid);
      (void)kept;
    }
    if (fchmod(fd, mode) != 0) Fail("cannot set permissions of", name);
    if (fsync(fd) != 0) Fail("cannot flush", name);
    if (::close(fd) != 0) {
      fd = -1;
      Fail("cannot close", name);
    }
    fd = -1;
    if (::rename(tmp.c_str(), path.c_str()) != 0) Fail("cannot replace", name);
    g_pending[0] = '\0';
  } catch (...) {
    int saved = errno;
    if (fd >= 0) ::close(fd);
    RemovePendingTemporary();
    errno = saved;
    throw;
  }
  RemoveLeftoverTemporaries(path);
}

std::string CreateNewFile(const std::string& name, std::string_view content, mode_t mode) {
  std::string path = ResolveName(name);
  std::string used;
  int fd = -1;
  for (int n = 1; n <= 99 && fd < 0; ++n) {
    used = n == 1 ? path : path + "-" + std::to_string(n);
    fd = ::open(used.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0 && errno != EEXIST) Fail("cannot create", used);
  }
  if (fd < 0) Fail("cannot create", path + "-99");
  try {
    WriteAllOrFail(fd, content, used);
    if (fsync(fd) != 0) Fail("cannot flush", used);
    int closing = fd;
    fd = -1;
    if (::close(closing) != 0) Fail("cannot close", used);
  } catch (...) {
    if (fd >= 0) ::close(fd);
    ::unlink(used.c_str());
    throw;
  }
  return used;
}

std::string UpcaseFileName(std::string_view name) {
  size_t slash = name.rfind('/');
  size_t base = slash == std::string_view::npos ? 0 : slash + 1;
  return std::string(name.substr(0, base)) + UpcaseAscii(name.substr(base));
}

bool IsPrinterDevice(std::string_view name) {
  std::string up = UpcaseAscii(name);
  if (!up.empty() && up.back() == ':') up.pop_back();
  return up == "PRN" || up.rfind("LPT", 0) == 0;
}

namespace {

class FileOutput : public OutputStream {
 public:
  FileOutput(std::string name, std::string path, int flags, bool device)
      : name_(std::move(name)), path_(std::move(path)), flags_(flags), device_(device) {
    Open(flags_);
  }
  ~FileOutput() override {
    if (fd_ >= 0) ::close(fd_);
  }
  void Write(std::string_view bytes) override {
    if (fd_ < 0) Open(flags_ & ~O_TRUNC);
    WriteAllOrFail(fd_, bytes, name_);
  }
  void Close() override {
    if (fd_ < 0) return;
    int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) Fail("cannot close", name_);
  }
  void Reopen() override {
    Close();
    Open(flags_ & ~O_TRUNC);
  }
  bool IsDevice() const override { return device_; }

 private:
  void Open(int flags) {
    fd_ = ::open(path_.c_str(), flags, 0666);
    if (fd_ < 0) Fail("cannot open", name_);
  }
  std::string name_, path_;
  int flags_;
  bool device_;
  int fd_ = -1;
};

// A job for the system spooler; one job per open.
class SpoolerOutput : public OutputStream {
 public:
  SpoolerOutput(std::string name, bool raw) : name_(std::move(name)), raw_(raw) { Start(); }
  ~SpoolerOutput() override {
    if (fd_ >= 0) {
      ::close(fd_);
      int status;
      waitpid(pid_, &status, 0);
    }
  }
  void Write(std::string_view bytes) override {
    if (fd_ < 0) Start();
    WriteAllOrFail(fd_, bytes, name_);
  }
  void Close() override {
    if (fd_ < 0) return;
    ::close(fd_);
    fd_ = -1;
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      errno = EIO;
      Fail("the print spooler refused the job for", name_);
    }
  }
  void Reopen() override {
    Close();
    Start();
  }
  bool IsDevice() const override { return true; }

 private:
  void Start() {
    signal(SIGPIPE, SIG_IGN);  // a spooler that quits must be an error, not a kill
    int pipefd[2];
    if (pipe(pipefd) != 0) Fail("cannot start the print spooler for", name_);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipefd[0], 0);
    posix_spawn_file_actions_addclose(&actions, pipefd[1]);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    char arg0[] = "lp", arg1[] = "-o", arg2[] = "raw";
    char* rawJob[] = {arg0, arg1, arg2, nullptr};
    char* documentJob[] = {arg0, nullptr};  // the spooler finds the format itself
    int rc = posix_spawnp(&pid_, "lp", &actions, nullptr, raw_ ? rawJob : documentJob, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipefd[0]);
    if (rc != 0) {
      ::close(pipefd[1]);
      errno = rc;
      Fail("cannot start the print spooler (lp) for", name_);
    }
    fd_ = pipefd[1];
  }
  std::string name_;
  bool raw_;
  pid_t pid_ = -1;
  int fd_ = -1;
};

}  // namespace

std::string PrinterPath(std::string_view device) {
  std::string up = UpcaseAscii(device);
  if (!up.empty() && up.back() == ':') up.pop_back();
  const char* path = nullptr;
  if (up.rfind("LPT", 0) == 0) {
    std::string n = up.substr(3);
    path = std::getenv(("MOXI_LPT" + (n.empty() ? std::string("1") : n)).c_str());
  }
  if (!path || !*path) path = std::getenv("MOXI_PRN");
  return path ? path : "";
}

std::unique_ptr<OutputStream> OpenSpoolerJob(const std::string& name, bool raw) {
  return std::make_unique<SpoolerOutput>(name, raw);
}

std::unique_ptr<OutputStream> OpenOutput(const std::string& name) {
  if (!IsPrinterDevice(name)) {
    return std::make_unique<FileOutput>(name, ResolveName(name),
                                        O_WRONLY | O_CREAT | O_TRUNC, false);
  }
  // A printer keeps what it has printed: device paths are appended to.
  std::string path = PrinterPath(name);
  if (!path.empty())
    return std::make_unique<FileOutput>(name + " (" + path + ")", path, O_WRONLY | O_CREAT | O_APPEND, true);
  return std::make_unique<SpoolerOutput>(name, true);
}

}  // namespace common
