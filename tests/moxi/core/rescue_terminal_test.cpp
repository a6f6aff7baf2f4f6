// The built moxi.exe on a real terminal (tmux), ended from outside or
// short of disk space: the changed document is kept in a new file of its
// own, the message says what happened, and no rewrite leaves a temporary.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>

#include "common/text.h"
#include "tests/harness/scratch.h"
#include "tests/harness/tmux.h"
#include "tests/moxi/core/terminal_support.h"

namespace core_test {
namespace {

using common::Gb;
using testing_support::ReadFile;
using testing_support::TmuxSession;
using testing_support::WriteFile;

std::set<std::string> Entries(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) names.insert(e.path().filename());
  return names;
}

// Whether the pane, scrolled-off rows included, shows text (the ended
// editor's message can end up above the visible rows).
bool PaneShows(const TmuxSession& t, const std::string& text) {
  for (int i = 0; i < 150; ++i) {
    if (t.Command({"capture-pane", "-p", "-J", "-t", "main", "-S", "-100"}).find(text) != std::string::npos)
      return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

// The editor on doc.txt in dir with one character typed.
void StartEdited(TmuxSession& t) {
  ASSERT_TRUE(t.started());
  ASSERT_TRUE(t.WaitForRow(9, "Please input the filename", 15000)) << t.ScreenText();
  t.SendText("doc.txt");
  t.SendKeys({"Enter"});
  ASSERT_TRUE(t.WaitForRow(24, "doc.txt", 15000)) << t.ScreenText();
  t.SendText("新");
  ASSERT_TRUE(t.WaitForRow(1, "新abc", 15000)) << t.ScreenText();
}

TEST(RescueTerminal, EverySignalFromOutsideKeepsTheDocumentAndSaysWhich) {
  if (!testing_support::TmuxAvailable()) FAIL() << "tmux is not installed (./suite.sh installs it)";
  const std::pair<int, const char*> signals[] = {
      {SIGINT, "moxi: ended by SIGINT (Interrupt)"},
      {SIGQUIT, "moxi: ended by SIGQUIT (Quit)"},
      {SIGTERM, "moxi: ended by SIGTERM (Terminated)"},
      {SIGUSR1, "moxi: ended by SIGUSR1 (User defined signal 1)"},
      {SIGHUP, "moxi: the terminal hung up (SIGHUP)"},
  };
  for (const auto& [sig, message] : signals) {
    SCOPED_TRACE(message);
    testing_support::ScratchDir dir;
    testing_support::CopyProgram("moxi.exe", dir.path());
    WriteFile("doc.txt", "abc\r\n");
    TmuxSession t({dir / "moxi.exe"});
    StartEdited(t);
    const int pid = ProcessIn(dir.path(), "moxi.exe");
    ASSERT_GT(pid, 0);
    ASSERT_EQ(kill(pid, sig), 0);
    ASSERT_EQ(t.WaitExit(15000), std::optional<int>(1)) << t.ScreenText();
    EXPECT_TRUE(PaneShows(t, std::string(message) + "; the changed document is in doc.txt.save"))
        << t.ScreenText();
    EXPECT_EQ(ReadFile("doc.txt.save"), Gb("新") + "abc\r\n");
    EXPECT_EQ(ReadFile("doc.txt"), "abc\r\n");
  }
}

// A link planted where the rescue would go is neither followed nor
// replaced: the rescue takes the next free name and says so.
TEST(RescueTerminal, RescueNeverWritesThroughAPlantedLink) {
  if (!testing_support::TmuxAvailable()) FAIL() << "tmux is not installed (./suite.sh installs it)";
  testing_support::ScratchDir dir;
  testing_support::CopyProgram("moxi.exe", dir.path());
  WriteFile("doc.txt", "abc\r\n");
  WriteFile("victim", "precious\n");
  std::filesystem::create_symlink("victim", "doc.txt.save");
  TmuxSession t({dir / "moxi.exe"});
  StartEdited(t);
  const int pid = ProcessIn(dir.path(), "moxi.exe");
  ASSERT_GT(pid, 0);
  ASSERT_EQ(kill(pid, SIGTERM), 0);
  ASSERT_EQ(t.WaitExit(15000), std::optional<int>(1)) << t.ScreenText();
  EXPECT_TRUE(PaneShows(t, "; the changed document is in doc.txt.save-2")) << t.ScreenText();
  EXPECT_EQ(ReadFile("victim"), "precious\n");
  EXPECT_TRUE(std::filesystem::is_symlink("doc.txt.save"));
  EXPECT_EQ(ReadFile("doc.txt.save-2"), Gb("新") + "abc\r\n");
  EXPECT_EQ(ReadFile("doc.txt"), "abc\r\n");
}

// Signals arriving while F2 writes (strace delivers them as the save sets
// the permissions and as it flushes): the second one ends the editor at
// once, and the temporary goes with it.
TEST(RescueTerminal, SignalDuringASaveLeavesNoTemporary) {
  if (!testing_support::TmuxAvailable()) FAIL() << "tmux is not installed (./suite.sh installs it)";
  if (system("strace -o /dev/null true >/dev/null 2>&1") != 0)
    FAIL() << "strace cannot trace here (./suite.sh installs it): the signals cannot be timed "
              "into a save";
  testing_support::ScratchDir dir;
  testing_support::CopyProgram("moxi.exe", dir.path());
  WriteFile("doc.txt", "abc\r\n");
  TmuxSession t({"/usr/bin/strace", "-o", "/dev/null", "-e", "trace=fchmod,fsync", "-e",
                 "inject=fchmod:signal=SIGTERM", "-e", "inject=fsync:signal=SIGTERM",
                 dir / "moxi.exe"});
  StartEdited(t);
  t.SendKeys({"F2"});
  ASSERT_TRUE(t.WaitExit(15000).has_value()) << t.ScreenText();
  EXPECT_EQ(ReadFile("doc.txt"), "abc\r\n");
  // The journal stays: the typed character was never saved.
  EXPECT_EQ(Entries(dir.path()), (std::set<std::string>{".doc.txt.mxj", "doc.txt", "moxi.exe"}));
}

// F2 on a full disk (a small tmpfs): the notice names the file and the
// reason, the old file keeps every byte and no temporary is left.
TEST(RescueTerminal, DiskFullDuringF2ShowsTheNoticeAndKeepsTheOldFile) {
  if (!testing_support::TmuxAvailable()) FAIL() << "tmux is not installed (./suite.sh installs it)";
  testing_support::ScratchDir dir;
  const std::string disk = dir / "disk";
  std::filesystem::create_directory(disk);
  if (mount("tmpfs", disk.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=96k") != 0)
    FAIL() << "cannot mount a small tmpfs for the full disk (" << std::strerror(errno)
           << "): run the tests as root, as ./suite.sh test does in CI";
  struct Unmount {
    std::string path;
    ~Unmount() { umount2(path.c_str(), MNT_DETACH); }
  } unmount{disk};
  std::string doc;
  for (int i = 1; doc.size() < 60000; ++i) doc += "line " + std::to_string(i) + std::string(50, '.') + "\r\n";
  WriteFile(disk + "/doc.txt", doc);
  TmuxSession::Options options;
  options.dir = disk;
  TmuxSession t({std::string(SUITE_DIR) + "/moxi.exe"}, options);
  ASSERT_TRUE(t.started());
  ASSERT_TRUE(t.WaitForRow(9, "Please input the filename", 15000)) << t.ScreenText();
  t.SendText("doc.txt");
  t.SendKeys({"Enter"});
  ASSERT_TRUE(t.WaitForRow(24, "doc.txt", 15000)) << t.ScreenText();
  t.SendText("x");
  ASSERT_TRUE(t.WaitForRow(1, "xline 1.", 15000)) << t.ScreenText();
  t.SendKeys({"F2"});
  ASSERT_TRUE(t.WaitForRow(24, "cannot write doc.txt: No space left on device", 15000)) << t.ScreenText();
  EXPECT_EQ(t.Row(24), "cannot write doc.txt: No space left on device");
  EXPECT_TRUE(ReadFile(disk + "/doc.txt") == doc);
  EXPECT_EQ(Entries(disk), (std::set<std::string>{".doc.txt.mxj", "doc.txt"}));
  t.SendKeys({"End"});
  EXPECT_TRUE(t.WaitForRow(24, "doc.txt________Line 1", 15000)) << t.ScreenText();
  t.SendKeys({"C-q"});
  t.SendText("y");
  EXPECT_EQ(t.WaitExit(15000), std::optional<int>(0));
}

// A tmpfs of its own at dir/name, unmounted at the end.
struct OwnDisk {
  explicit OwnDisk(const std::string& path) : path(path) {
    std::filesystem::create_directory(path);
    mounted = mount("tmpfs", path.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=1m") == 0;
  }
  ~OwnDisk() {
    if (mounted) umount2(path.c_str(), MNT_DETACH);
  }
  bool MakeReadOnly() const {
    return mount(nullptr, path.c_str(), nullptr, MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, nullptr) == 0;
  }
  std::string path;
  bool mounted = false;
};

// The rescue of a document whose name is as long as names go, and of one
// in a folder that takes no new file: a shortened name, the state folder.
TEST(RescueTerminal, RescueFitsTheLongestNameAndFallsBackFromAReadOnlyFolder) {
  if (!testing_support::TmuxAvailable()) FAIL() << "tmux is not installed (./suite.sh installs it)";
  testing_support::ScratchDir dir;
  OwnDisk disk(dir / "ro");
  if (!disk.mounted) FAIL() << "cannot mount a tmpfs (" << std::strerror(errno) << "): run the tests as root";
  const std::string longName(255, 'n');
  struct Case {
    std::string folder, name, rescue;
  } cases[] = {
      {dir.path(), longName, dir / (std::string(247, 'n') + ".save")},
      {disk.path, "doc.txt", dir / "state/moxi/doc.txt.save"},
  };
  WriteFile(dir / longName, "abc\r\n");
  WriteFile(disk.path + "/doc.txt", "abc\r\n");
  ASSERT_TRUE(disk.MakeReadOnly()) << std::strerror(errno);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rescue);
    TmuxSession::Options options;
    options.dir = c.folder;
    options.env = {"XDG_STATE_HOME=" + dir / "state"};
    TmuxSession t({std::string(SUITE_DIR) + "/moxi.exe", c.name}, options);
    ASSERT_TRUE(t.started());
    ASSERT_TRUE(t.WaitForRow(1, "abc", 15000)) << t.ScreenText();
    t.SendText("新");
    ASSERT_TRUE(t.WaitForRow(1, "新abc", 15000)) << t.ScreenText();
    const int pid = ProcessIn(c.folder, "moxi.exe");
    ASSERT_GT(pid, 0);
    ASSERT_EQ(kill(pid, SIGTERM), 0);
    ASSERT_EQ(t.WaitExit(15000), std::optional<int>(1)) << t.ScreenText();
    const std::string shown = c.folder == dir.path() ? c.rescue.substr(dir.path().size() + 1) : c.rescue;
    EXPECT_TRUE(PaneShows(t, "; the changed document is in " + shown)) << t.ScreenText();
    EXPECT_EQ(ReadFile(c.rescue), Gb("新") + "abc\r\n");
  }
}

// Whether the strace log shows the folder "." opened and flushed after the
// call that names entry (a rename onto it, or its creation).
bool FolderFlushedAfter(const std::string& log, const std::string& call) {
  size_t at = log.find(call);
  if (at == std::string::npos) return false;
  const std::string open = "openat(AT_FDCWD, \".\", O_RDONLY|O_CLOEXEC|O_DIRECTORY) = ";
  size_t o = log.find(open, at);
  if (o == std::string::npos) return false;
  const std::string fd = log.substr(o + open.size(), log.find('\n', o) - o - open.size());
  size_t f = log.find("fsync(" + fd + ")", o);
  return f != std::string::npos && log.substr(f, log.find('\n', f) - f).ends_with("= 0");
}

// A save and a rescue each flush the folder once the new entry is in it,
// so that a crash right after cannot lose the file.
TEST(RescueTerminal, SaveAndRescueFlushTheFolder) {
  if (!testing_support::TmuxAvailable()) FAIL() << "tmux is not installed (./suite.sh installs it)";
  if (system("strace -o /dev/null true >/dev/null 2>&1") != 0)
    FAIL() << "strace cannot trace here (./suite.sh installs it)";
  for (const bool rescue : {false, true}) {
    SCOPED_TRACE(rescue ? "rescue" : "save");
    testing_support::ScratchDir dir;
    testing_support::CopyProgram("moxi.exe", dir.path());
    WriteFile("doc.txt", "abc\r\n");
    TmuxSession t({"/usr/bin/strace", "-o", dir / "log", "-e", "trace=openat,rename,fsync",
                   dir / "moxi.exe"});
    StartEdited(t);
    if (rescue) {
      const int pid = ProcessIn(dir.path(), "moxi.exe");
      ASSERT_GT(pid, 0);
      ASSERT_EQ(kill(pid, SIGTERM), 0);
    } else {
      t.SendKeys({"F1"});
    }
    ASSERT_TRUE(t.WaitExit(15000).has_value()) << t.ScreenText();
    const std::string log = ReadFile(dir / "log");
    EXPECT_TRUE(rescue ? FolderFlushedAfter(log, "\"doc.txt.save\", O_WRONLY|O_CREAT|O_EXCL")
                       : FolderFlushedAfter(log, "\"doc.txt\") = 0"))
        << log;
  }
}

}  // namespace
}  // namespace core_test
