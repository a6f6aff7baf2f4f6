#include "moxi/core/journal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string_view>

#include "common/console.h"
#include "common/files.h"
#include "moxi/core/dialogue.h"
#include "moxi/core/notice.h"
#include "moxi/core/screen.h"
#include "moxi/core/state.h"

namespace moxi {

namespace {

using Clock = std::chrono::steady_clock;
using common::Gb;

JournalState& J() { return E().journal; }

std::string Reason() { return std::strerror(errno); }

void Close() {
  if (J().fd >= 0) close(J().fd);
  J().fd = -1;
}

// The permissions of the document (as it will be created when it is new).
mode_t DocumentMode() {
  struct stat st;
  if (stat(common::ResolveName(E().fileName).c_str(), &st) == 0) return st.st_mode & 0666;
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

void SyncFolderOf(const std::string& name) {
  const size_t slash = name.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : name.substr(0, slash + 1);
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fdatasync(fd);
  close(fd);
}

// Writes bytes whole and syncs them (their data and the file's length:
// all that a journal read after a power cut needs); false (errno says
// why) on a failure.
bool WriteSynced(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return fdatasync(fd) == 0;
}

std::string ReadJournal(const std::string& name);

// True for a journal's bytes, also one cut off in its head, and for none.
bool JournalOrNothing(std::string_view bytes) {
  const std::string head = JournalHead();
  const size_t n = std::min(bytes.size(), head.size());
  return bytes.substr(0, n) == std::string_view(head).substr(0, n);
}

// A new journal of this editor alone: the head and its session. Never
// through a link: whatever stands under the name is replaced.
bool CreateFresh() {
  JournalState& j = J();
  Close();
  if (!JournalOrNothing(ReadJournal(j.name))) {
    errno = EEXIST;  // someone's own file of that name: left alone
    return false;
  }
  if (unlink(j.name.c_str()) != 0 && errno != ENOENT) return false;
  const mode_t mode = DocumentMode();
  // As private as the document, whatever the umask.
  const mode_t mask = umask(0);
  j.fd = open(j.name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_APPEND | O_CLOEXEC, mode);
  umask(mask);
  if (j.fd < 0) return false;
  j.keepLength = 0;
  if (!WriteSynced(j.fd, JournalHead() + SessionRecord(OwnLock(), j.read))) return false;
  SyncFolderOf(j.name);
  return true;
}

// This editor's session after the kept one of an editor that ended.
bool AppendSession() {
  JournalState& j = J();
  Close();
  j.fd = open(j.name.c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC);
  if (j.fd < 0) return false;
  struct stat st;
  if (fstat(j.fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
  j.keepLength = st.st_size;
  return WriteSynced(j.fd, SessionRecord(OwnLock(), j.read));
}

void Failed(const std::string& reason) {
  JournalState& j = J();
  Close();
  j.pending.clear();
  j.lastOneLineAt = -1;
  j.due = false;
  if (j.failed) return;
  j.failed = true;
  ShowStatusNotice("cannot write " + j.name + ": " + reason);
}

// The journal's bytes; empty when there is none (or it is no file).
std::string ReadJournal(const std::string& name) {
  const int fd = open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return {};
  std::string bytes;
  char buf[65536];
  for (;;) {
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    bytes.append(buf, static_cast<size_t>(n));
  }
  close(fd);
  return bytes;
}

std::string WhenWritten(const std::string& name) {
  struct stat st;
  if (stat(name.c_str(), &st) != 0) return "?";
  std::tm local{};
  localtime_r(&st.st_mtime, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}

// The question of recovery; true for Y.
bool AskRecover(const JournalSession& s, const std::string& journal) {
  const std::string when = WhenWritten(journal);
  const std::string count = std::to_string(s.changes.size());
  const bool changed = !(IdentityOf(common::ResolveName(E().fileName)) == s.file);
  ScreenMessage(Gb("文件 ") + E().fileName + Gb(" 有未存盘的修改 (") + count + Gb(" 处, 写于 ") +
                when + Gb("), 恢复吗?(y/N)"));
  common::EndLine();
  common::Print("(Unsaved changes of " + E().fileName + ": " + count + ", written " + when +
                "; Y recovers them)");
  if (changed) {
    common::EndLine();
    common::Print(Gb("注意: 此后文件已被修改 (The file was changed since then)"));
  }
  PutCursor(changed ? 4 : 3, 1);
  return AskKey("", 'y');
}

void Recover(const JournalSession& s) {
  OpenStep("");  // one step of its own: undo gives the file's text back
  for (const LineChange& c : s.changes) ApplyChange(c, false);
  CloseStep();
  E().modified = true;
}

void RedrawLoaded() {
  PutCursor(1, 1);
  RedrawScreen();
}

}  // namespace

void CheckDocumentLock(const std::string& name) {
  const std::string journal = JournalNameFor(name);
  const std::vector<JournalSession> sessions = ParseJournal(ReadJournal(journal));
  J().sharing = false;
  if (sessions.empty()) return;
  const JournalLock& lock = sessions.back().lock;
  if (lock.pid == OwnLock().pid && lock.host == OwnLock().host) return;  // this editor's own
  if (!LockHeld(lock)) return;
  const std::string pid = std::to_string(lock.pid);
  ScreenMessage(Gb("文件 ") + name + Gb(" 已由另一编辑进程 (进程号 ") + pid +
                Gb(") 打开, 仍要打开吗?(y/N)"));
  common::EndLine();
  common::Print("(" + name + " is open in another editor, process " + pid + " on " + lock.host +
                "; Y opens it anyway)");
  PutCursor(3, 1);
  if (!AskKey("", 'y')) throw OpenElsewhere{name};
  J().sharing = true;
}

void StartJournal() {
  EndJournal();
  JournalState& j = J();
  const bool sharing = j.sharing;
  j = JournalState();
  j.read = IdentityOf(common::ResolveName(E().fileName));
  if (sharing) {
    j.sharing = true;
    return;  // the running editor keeps the journal
  }
  // MOXI_JOURNAL=off: no journal (and no lock) for this run.
  if (const char* choice = std::getenv("MOXI_JOURNAL"); choice && std::strcmp(choice, "off") == 0)
    return;
  j.name = JournalNameFor(E().fileName);
  const std::vector<JournalSession> sessions = ParseJournal(ReadJournal(j.name));
  const JournalSession* unsaved = nullptr;
  for (const JournalSession& s : sessions)
    if (!s.changes.empty()) unsaved = &s;
  bool ok;
  if (unsaved && AskRecover(*unsaved, j.name)) {
    ok = CreateFresh();
    const std::string reason = ok ? "" : Reason();
    Recover(*unsaved);
    RedrawLoaded();
    if (ok) WriteJournalNow();
    if (!ok) Failed(reason);
    return;
  }
  if (unsaved) {
    ok = AppendSession();
    RedrawLoaded();
  } else {
    ok = CreateFresh();
  }
  // Told at the first change, when there is something to lose.
  if (!ok) Close();
}

void JournalChange(const LineChange& change, bool soon) {
  JournalState& j = J();
  if (j.name.empty() || j.failed) return;
  const bool oneLine = change.removed.size() == 1 && change.inserted.size() == 1;
  if (oneLine && j.lastOneLineAt >= 0 && j.lastOneLine == change.first) {
    j.pending.resize(static_cast<size_t>(j.lastOneLineAt));  // the line again: its last text counts
  }
  j.lastOneLineAt = oneLine ? static_cast<long>(j.pending.size()) : -1;
  j.lastOneLine = change.first;
  j.pending += ChangeRecord(change);
  if (soon && !j.due) {
    j.due = true;
    j.dueAt = Clock::now() + std::chrono::milliseconds(kJournalDelayMs);
  }
}

int JournalWaitMs() {
  const JournalState& j = J();
  if (!j.due) return -1;
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(j.dueAt - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

void WriteJournalIfDue() {
  if (J().due && JournalWaitMs() == 0) WriteJournalNow();
}

void WriteJournalNow() {
  JournalState& j = J();
  if (j.pending.empty() || j.name.empty()) return;
  if (j.fd < 0 && !CreateFresh()) {
    Failed(Reason());
    return;
  }
  if (!WriteSynced(j.fd, j.pending)) {
    Failed(Reason());
    return;
  }
  j.pending.clear();
  j.lastOneLineAt = -1;
  j.due = false;
}

void JournalSaved() {
  JournalState& j = J();
  j.read = IdentityOf(common::ResolveName(E().fileName));
  if (j.name.empty()) return;
  j.pending.clear();
  j.lastOneLineAt = -1;
  j.due = false;
  j.failed = false;
  if (!CreateFresh()) Close();
}

void EndJournal() {
  JournalState& j = J();
  if (j.name.empty()) return;
  if (j.fd >= 0 && j.keepLength > 0) {
    // The unsaved text of the editor before stays for the next start.
    if (ftruncate(j.fd, j.keepLength) == 0) fdatasync(j.fd);
  } else if (j.fd >= 0) {
    unlink(j.name.c_str());
  }
  Close();
  j.name.clear();
  j.pending.clear();
  j.lastOneLineAt = -1;
  j.due = false;
}

bool OverwriteAgreed(const std::string& target) {
  const Editor& e = E();
  if (common::ResolveName(target) != common::ResolveName(e.fileName)) return true;
  const std::string real = common::ResolveName(target);
  const FileIdentity now = IdentityOf(real);
  // Only a file that someone wrote anew is asked about; what is no file
  // any more fails to be written as it always did.
  struct stat st;
  if (!now.exists || now == J().read || stat(real.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
    return true;
  CursorMark mark = MarkCursor();
  ScreenMessage(Gb("文件 ") + target + Gb(" 已被其他程序修改, 仍要存盘吗?(y/N)"));
  common::EndLine();
  common::Print("(" + target + " was changed by another program since it was read; Y writes over it)");
  PutCursor(3, 1);
  const bool yes = AskKey("", 'y');
  RedrawScreenAt(mark);
  return yes;
}

}  // namespace moxi
