#include "common/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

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
  throw FileError(what + " " + ShownName(name) + ": " + std::strerror(errno));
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

std::string ReadWholeFile(const std::string& name,
                          const std::function<void(size_t, size_t)>& progress) {
  std::string path = ResolveName(name);
  int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0) Fail("cannot open", name);
  std::string out;
  // Made once at the file's size: growing it as it is read would copy it
  // again and again and hold it twice for a moment.
  struct stat st;
  const size_t size = ::fstat(fd, &st) == 0 && st.st_size > 0 ? static_cast<size_t>(st.st_size) : 0;
  out.reserve(size);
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
    if (progress) progress(out.size(), std::max(size, out.size()));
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

namespace {

// The folder part of path ("." for a plain name).
std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The new file keeps the owner of the one it replaces (root saving
// someone's file); only root may do this, and the file is still written
// when it cannot be done.
void KeepOwner(int fd, const struct stat& old) {
  if (old.st_uid == geteuid() && old.st_gid == getegid()) return;
  int kept = fchown(fd, old.st_uid, old.st_gid);
  (void)kept;
}

mode_t NewFileMode() {
  mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// The bytes of write to fd; how many.
size_t WriteAll(int fd, const ByteSource& write, const std::string& name) {
  size_t written = 0;
  write([fd, &name, &written](std::string_view piece) {
    WriteAllOrFail(fd, piece, name);
    written += piece.size();
  });
  return written;
}

ByteSource Whole(std::string_view content) {
  return [content](const ByteSink& sink) { sink(content); };
}

// Content at the start of fd, which then ends there.
void WriteWhole(int fd, const ByteSource& write, const std::string& name) {
  if (lseek(fd, 0, SEEK_SET) != 0) Fail("cannot write", name);
  const size_t size = WriteAll(fd, write, name);
  if (ftruncate(fd, static_cast<off_t>(size)) != 0) Fail("cannot write", name);
  if (fsync(fd) != 0) Fail("cannot flush", name);
}

// A private copy of old content, beside path when its folder takes one,
// else in the state folder: it holds the old text while the file itself
// is rewritten. Returns its name.
std::string WriteBackup(const std::string& path, std::string_view old, const std::string& name) {
  static constexpr char kBackupTag[] = ".moxi-backup-XXXXXX";
  std::string base = BaseOf(path);
  if (base.size() + sizeof kBackupTag - 1 > NAME_MAX) base.resize(NAME_MAX - (sizeof kBackupTag - 1));
  std::string beside = (FolderOf(path) == "." ? "" : FolderOf(path) + "/") + base + kBackupTag;
  int fd = mkstemp(beside.data());
  if (fd < 0) {
    beside = StateFolder() + "/" + base + kBackupTag;
    fd = mkstemp(beside.data());
    if (fd < 0) Fail("cannot make a backup copy of", name);
  }
  try {
    WriteAllOrFail(fd, old, beside);
    if (fsync(fd) != 0) Fail("cannot flush", beside);
  } catch (...) {
    ::close(fd);
    ::unlink(beside.c_str());
    throw;
  }
  ::close(fd);
  return beside;
}

// Rewrites the file itself (its inode, so hard links and the owner stay):
// the old text is copied aside first and put back when the write fails.
void RewriteInPlace(const std::string& path, const ByteSource& write, const std::string& name) {
  const std::string old = ReadWholeFile(path);
  const std::string backup = WriteBackup(path, old, name);
  int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) {
    int saved = errno;
    ::unlink(backup.c_str());
    errno = saved;
    Fail("cannot write", name);
  }
  try {
    WriteWhole(fd, write, name);
  } catch (const FileError& failure) {
    bool restored = true;
    try {
      WriteWhole(fd, Whole(old), name);
    } catch (const FileError&) {
      restored = false;
    }
    ::close(fd);
    if (!restored)
      throw FileError(std::string(failure.what()) + "; the old text is in " + ShownName(backup));
    ::unlink(backup.c_str());
    throw;
  }
  if (::close(fd) != 0) Fail("cannot close", name);  // the backup still holds the old text
  ::unlink(backup.c_str());
}

// A device, a pipe or the like: written as it is, never replaced.
void WriteDirectly(const std::string& path, const ByteSource& write, const std::string& name) {
  int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (fd < 0) Fail("cannot open", name);
  try {
    WriteAll(fd, write, name);
  } catch (...) {
    ::close(fd);
    throw;
  }
  if (::close(fd) != 0) Fail("cannot close", name);
}

}  // namespace

void SyncFolder(const std::string& path) {
  const std::string folder = FolderOf(path);
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) Fail("cannot flush the folder of", path);
  // Some file systems cannot flush a folder at all; nothing is lost there.
  if (fsync(fd) != 0 && errno != EINVAL && errno != ENOTSUP && errno != EROFS) {
    int saved = errno;
    ::close(fd);
    errno = saved;
    Fail("cannot flush the folder of", path);
  }
  ::close(fd);
}

std::string StateFolder() {
  std::string root;
  const char* state = std::getenv("XDG_STATE_HOME");
  const char* home = std::getenv("HOME");
  if (state && state[0] == '/') {
    root = state;
  } else if (home && home[0] == '/') {
    root = std::string(home) + "/.local/state";
  } else {
    errno = ENOENT;
    Fail("cannot find a folder for", "moxi's own files (neither XDG_STATE_HOME nor HOME is set)");
  }
  const std::string folder = root + "/moxi";
  // Each missing folder on the way is made private to the user.
  for (size_t at = 1; at != std::string::npos;) {
    at = folder.find('/', at + 1);
    const std::string part = folder.substr(0, at);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) Fail("cannot create", part);
  }
  struct stat st;
  if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    errno = ENOTDIR;
    Fail("cannot use", folder);
  }
  return folder;
}

namespace {

// The file that a document opened by a link's name is, as the kernel
// resolves the link: its protections against links planted in shared
// folders apply. A link that leads to no file yet leads to the name it
// holds, where the save creates the file.
std::string LinkedFile(const std::string& path, const std::string& name) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
  int fd = ::open(path.c_str(), O_PATH | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return FollowLinks(path);
    Fail("cannot write", name);
  }
  char buf[PATH_MAX];
  const ssize_t n = readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), buf, sizeof buf);
  ::close(fd);
  if (n <= 0 || n >= static_cast<ssize_t>(sizeof buf) || buf[0] != '/') return FollowLinks(path);
  return std::string(buf, static_cast<size_t>(n));
}

}  // namespace

void ReplaceFileAtomically(const std::string& name, std::string_view content, AtALink link) {
  ReplaceFileAtomically(name, Whole(content), link);
}

void ReplaceFileAtomically(const std::string& name, const ByteSource& content, AtALink link) {
  std::string path = ResolveName(name);
  if (link == AtALink::WriteThrough) path = LinkedFile(path, name);
  struct stat own;  // the name itself: a link is no file to keep
  const bool isLink = lstat(path.c_str(), &own) == 0 && S_ISLNK(own.st_mode);
  struct stat st;
  const bool existed = stat(path.c_str(), &st) == 0;
  if (existed && !isLink && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
    WriteDirectly(path, content, name);
    return;
  }
  mode_t mode = NewFileMode();
  if (existed) {
    // A file that may not be written is not replaced either.
    if (!isLink && access(path.c_str(), W_OK) != 0 && errno == EACCES) Fail("cannot write", name);
    mode = st.st_mode & 07777;
    // Every other name of the file sees the new text.
    if (link == AtALink::WriteThrough && S_ISREG(st.st_mode) && st.st_nlink > 1) {
      RewriteInPlace(path, content, name);
      return;
    }
  }
  std::string tmp = TemporaryPattern(path);
  int fd = mkstemp(tmp.data());
  if (fd < 0) {
    // A folder that takes no new file still lets a writable file be saved.
    if (link == AtALink::WriteThrough && existed && !isLink && S_ISREG(st.st_mode) &&
        (errno == EACCES || errno == EPERM)) {
      RewriteInPlace(path, content, name);
      return;
    }
    Fail("cannot create a file beside", name);
  }
  SetPending(tmp);
  try {
    WriteAll(fd, content, name);
    if (existed && !isLink) KeepOwner(fd, st);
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
  SyncFolder(path);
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
    SyncFolder(used);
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

// A print file or report: written into a temporary beside the name, which
// replaces the name (a link there included) when the output is closed.
// Until then, and for good when a write failed or the output is dropped
// unclosed, the old file stays as it was.
class ReplacingOutput : public OutputStream {
 public:
  ReplacingOutput(std::string name, std::string path) : name_(std::move(name)), path_(std::move(path)) {
    struct stat st;
    if (lstat(path_.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
      errno = EISDIR;
      Fail("cannot open", name_);
    }
    if (lstat(path_.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
      if (access(path_.c_str(), W_OK) != 0 && errno == EACCES) Fail("cannot open", name_);
      mode_ = st.st_mode & 07777;
      owner_ = st;
    }
    tmp_ = TemporaryPattern(path_);
    fd_ = mkstemp(tmp_.data());
    if (fd_ < 0) Fail("cannot open", name_);
    SetPending(tmp_);
  }
  ~ReplacingOutput() override { Discard(); }
  void Write(std::string_view bytes) override {
    if (fd_ < 0) {  // more after the close: added to the file now in place
      fd_ = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC);
      if (fd_ < 0) Fail("cannot open", name_);
    }
    try {
      WriteAllOrFail(fd_, bytes, name_);
    } catch (...) {
      failed_ = true;
      throw;
    }
  }
  void Close() override {
    if (fd_ < 0) return;
    if (failed_) {
      Discard();
      return;
    }
    if (tmp_.empty()) {
      int fd = fd_;
      fd_ = -1;
      if (::close(fd) != 0) Fail("cannot close", name_);
      return;
    }
    try {
      if (owner_) KeepOwner(fd_, *owner_);
      if (fchmod(fd_, mode_) != 0) Fail("cannot set permissions of", name_);
      if (fsync(fd_) != 0) Fail("cannot flush", name_);
      int fd = fd_;
      fd_ = -1;
      if (::close(fd) != 0) Fail("cannot close", name_);
      if (::rename(tmp_.c_str(), path_.c_str()) != 0) Fail("cannot replace", name_);
    } catch (...) {
      int saved = errno;
      Discard();
      errno = saved;
      throw;
    }
    tmp_.clear();
    g_pending[0] = '\0';
    SyncFolder(path_);
  }
  void Reopen() override {}  // a file takes the next part where it is
  bool IsDevice() const override { return false; }

 private:
  void Discard() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (tmp_.empty()) return;
    ::unlink(tmp_.c_str());
    if (tmp_ == g_pending) g_pending[0] = '\0';
    tmp_.clear();
  }
  std::string name_, path_, tmp_;
  mode_t mode_ = NewFileMode();
  std::optional<struct stat> owner_;  // the file replaced, when there was one
  int fd_ = -1;
  bool failed_ = false;
};

// A printer device's environment setting: MOXI_LPTn + suffix for LPTn
// (LPT alone is LPT1), else MOXI_PRN + suffix, which serves all of them.
std::string DeviceSetting(std::string_view device, const std::string& suffix) {
  std::string up = UpcaseAscii(device);
  if (!up.empty() && up.back() == ':') up.pop_back();
  const char* value = nullptr;
  if (up.rfind("LPT", 0) == 0) {
    std::string n = up.substr(3);
    value = std::getenv(("MOXI_LPT" + (n.empty() ? std::string("1") : n) + suffix).c_str());
  }
  if (!value || !*value) value = std::getenv(("MOXI_PRN" + suffix).c_str());
  return value ? value : "";
}

// The queue a printer device's spooler jobs go to; empty for the
// spooler's default.
std::string PrinterQueue(std::string_view device) { return DeviceSetting(device, "_QUEUE"); }

// What the spooler said on its error output: its first line, or nothing.
std::string FirstLineOf(int fd) {
  std::string said;
  char buf[512];
  ::lseek(fd, 0, SEEK_SET);
  for (ssize_t n; said.size() < 4096 && (n = ::read(fd, buf, sizeof buf)) > 0;) said.append(buf, n);
  said = said.substr(0, said.find('\n'));
  if (said.rfind("lp: ", 0) == 0) said.erase(0, 4);
  for (char& c : said)
    if (static_cast<unsigned char>(c) < 32 || c == 127) c = ' ';
  return TrimRight(said);
}

// A job for the system spooler; one job per open. The job carries the
// document's name as its title and goes to the device's own queue; what
// the spooler says when it refuses becomes the failure's reason.
class SpoolerOutput : public OutputStream {
 public:
  SpoolerOutput(std::string name, bool raw, std::string title)
      : name_(std::move(name)), raw_(raw), title_(std::move(title)), queue_(PrinterQueue(name_)) {
    Start();
  }
  ~SpoolerOutput() override {
    if (fd_ >= 0) {
      ::close(fd_);
      int status;
      waitpid(pid_, &status, 0);
    }
    if (said_ >= 0) ::close(said_);
  }
  void Write(std::string_view bytes) override {
    if (fd_ < 0) Start();
    try {
      WriteAllOrFail(fd_, bytes, name_);
    } catch (const FileError&) {
      Finish();  // a spooler that stopped reading says why
      throw;
    }
  }
  void Close() override { Finish(); }
  void Reopen() override {
    Close();
    Start();
  }
  bool IsDevice() const override { return true; }

 private:
  void Finish() {
    if (fd_ < 0) return;
    ::close(fd_);
    fd_ = -1;
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    const std::string said = FirstLineOf(said_);
    ::close(said_);
    said_ = -1;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
      throw FileError("lp refused the job for " + name_ + ": " +
                      (said.empty() ? std::string(WIFEXITED(status) ? "no reason given" : "lp was killed") : said));
  }
  void Start() {
    signal(SIGPIPE, SIG_IGN);  // a spooler that quits must be an error, not a kill
    said_ = memfd_create("lp-errors", MFD_CLOEXEC);
    if (said_ < 0) Fail("cannot start the print spooler for", name_);
    int pipefd[2];
    if (pipe(pipefd) != 0) Fail("cannot start the print spooler for", name_);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipefd[0], 0);
    posix_spawn_file_actions_addclose(&actions, pipefd[1]);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, said_, 2);
    std::vector<std::string> args{"lp"};
    if (!queue_.empty()) args.insert(args.end(), {"-d", queue_});
    if (!title_.empty()) args.insert(args.end(), {"-t", title_});
    if (raw_) args.insert(args.end(), {"-o", "raw"});  // else the spooler finds the format itself
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int rc = posix_spawnp(&pid_, "lp", &actions, nullptr, argv.data(), environ);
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
  std::string title_, queue_;
  pid_t pid_ = -1;
  int fd_ = -1;
  int said_ = -1;  // the spooler's error output
};

}  // namespace

std::string PrinterPath(std::string_view device) { return DeviceSetting(device, ""); }

std::unique_ptr<OutputStream> OpenSpoolerJob(const std::string& name, bool raw,
                                             const std::string& title) {
  return std::make_unique<SpoolerOutput>(name, raw, title);
}

std::unique_ptr<OutputStream> OpenOutput(const std::string& name, const std::string& title) {
  if (!IsPrinterDevice(name)) {
    const std::string path = ResolveName(name);
    struct stat st;  // the name itself: a link there is replaced
    if (lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode) && !S_ISDIR(st.st_mode))
      return std::make_unique<FileOutput>(name, path, O_WRONLY | O_TRUNC, false);
    return std::make_unique<ReplacingOutput>(name, path);
  }
  // A printer keeps what it has printed: device paths are appended to.
  std::string path = PrinterPath(name);
  if (!path.empty())
    return std::make_unique<FileOutput>(name + " (" + path + ")", path, O_WRONLY | O_CREAT | O_APPEND, true);
  return std::make_unique<SpoolerOutput>(name, true, title);
}

}  // namespace common
