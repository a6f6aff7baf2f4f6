#include "common/files.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>

#include "common/failures.h"
#include "common/text.h"
#include "tests/harness/file_size_limit.h"
#include "tests/harness/scratch.h"

using namespace common;
using testing_support::ReadFile;
using testing_support::ScratchDir;
using testing_support::WriteFile;

TEST(Files, NamesAreFoundWithoutRegardToCase) {
  ScratchDir dir;
  WriteFile("sales.tab", "x");
  EXPECT_EQ(ResolveName("SALES.TAB"), "sales.tab");
  EXPECT_EQ(ResolveName("sales.tab"), "sales.tab");
  // With no match the name comes back as typed.
  EXPECT_EQ(ResolveName("OTHER.TAB"), "OTHER.TAB");
  EXPECT_EQ(FileLength("Sales.Tab"), 1);
  EXPECT_FALSE(FileLength("missing"));
}

TEST(Files, FoldersAreMatchedWithoutRegardToCase) {
  ScratchDir dir;
  ASSERT_EQ(mkdir("Reports", 0755), 0);
  ASSERT_EQ(mkdir("Reports/May", 0755), 0);
  WriteFile("Reports/May/sum.txt", "x");
  EXPECT_EQ(ResolveName("REPORTS/may/SUM.TXT"), "Reports/May/sum.txt");
  EXPECT_EQ(ResolveName("reports/may/NEW.TXT"), "Reports/May/NEW.TXT");  // a new file
  // Dot parts pass through unchanged, and the part after each is still matched in the folder
  // reached so far.
  EXPECT_EQ(ResolveName("reports/./may/../May/sum.txt"), "Reports/./May/../May/sum.txt");
  EXPECT_EQ(ResolveName("none/sum.txt"), "none/sum.txt");
  // Only the folder is corrected here: the directory has no "sum", so the last part stays as
  // given.
  EXPECT_EQ(ResolveName(dir.path() + "/REPORTS/sum"), dir.path() + "/Reports/sum");
  EXPECT_EQ(FileLength("REPORTS/MAY/SUM.TXT"), 1);
  EXPECT_EQ(common::UpcaseFileName("sub/dir/out.txt"), "sub/dir/OUT.TXT");
  // Both bytes of a GB2312 pair are A1h or above, so upcasing ASCII letters cannot damage a
  // Chinese character.
  EXPECT_EQ(common::UpcaseFileName("/tmp/a" + common::Gb("报告") + ".txt"),
            "/tmp/A" + common::Gb("报告") + ".TXT");
  EXPECT_EQ(common::UpcaseFileName("lpt1"), "LPT1");
}

TEST(Files, ChineseNamesAreUtf8OnDisk) {
  ScratchDir dir;
  WriteFile("报告.txt", "x");
  WriteFile(common::Gb("旧表"), "raw");  // a name stored in GB2312 bytes
  EXPECT_EQ(ResolveName(common::Gb("报告.txt")), "报告.txt");
  EXPECT_EQ(ResolveName(common::Gb("报告.TXT")), "报告.txt");
  EXPECT_EQ(ResolveName(common::Gb("新文件.txt")), "新文件.txt");  // a new file
  EXPECT_EQ(ResolveName(common::Gb("旧表")), common::Gb("旧表"));
  // No such file exists yet, so this also shows that a replace can create one, under the UTF-8
  // form of its name.
  ReplaceFileAtomically(common::Gb("新文件.txt"), "y");
  EXPECT_EQ(ReadFile("新文件.txt"), "y");
}

TEST(Files, TextLinesEndWithCrLf) {
  // A blank line is kept and a last line without an end still counts, but a final line end adds no
  // empty line.
  EXPECT_EQ(SplitTextLines("a\r\nb\r\n\r\nc"), (std::vector<std::string>{"a", "b", "", "c"}));
  EXPECT_EQ(SplitTextLines("a\nb\rc\r\n"), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_TRUE(SplitTextLines("").empty());
}

TEST(Files, ReplaceKeepsModeAndWritesThroughLinks) {
  ScratchDir dir;
  WriteFile("doc.txt", "old");
  chmod("doc.txt", 0640);
  ASSERT_EQ(symlink("doc.txt", "link.txt"), 0);
  ReplaceFileAtomically("link.txt", "new");
  EXPECT_EQ(ReadFile("doc.txt"), "new");
  struct stat st;
  ASSERT_EQ(lstat("link.txt", &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  ASSERT_EQ(stat("doc.txt", &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  // A link through a linked folder, and one to a file not made yet.
  ASSERT_EQ(mkdir("real", 0755), 0);
  ASSERT_EQ(symlink("real", "folder"), 0);
  ASSERT_EQ(symlink("../doc.txt", "real/up.txt"), 0);
  ReplaceFileAtomically("folder/up.txt", "via folder");
  EXPECT_EQ(ReadFile("doc.txt"), "via folder");
  ASSERT_EQ(symlink("real/new.txt", "dangling.txt"), 0);
  ReplaceFileAtomically("dangling.txt", "created");
  EXPECT_EQ(ReadFile("real/new.txt"), "created");
  ASSERT_EQ(lstat("dangling.txt", &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
}

// A saved file keeps its owner (root saving a user's file), and a file that
// its user may not write is not replaced.
TEST(Files, ReplaceKeepsTheOwnerAndLeavesAReadOnlyFile) {
  ScratchDir dir;
  const uid_t nobody = 65534;
  WriteFile("doc.txt", "old");
  WriteFile("ro.txt", "keep");
  chmod("ro.txt", 0444);
  if (geteuid() == 0) {
    ASSERT_EQ(chown("doc.txt", nobody, nobody), 0);
    ReplaceFileAtomically("doc.txt", "new");
    EXPECT_EQ(ReadFile("doc.txt"), "new");
    struct stat st;
    ASSERT_EQ(stat("doc.txt", &st), 0);
    EXPECT_EQ(st.st_uid, nobody);
    EXPECT_EQ(st.st_gid, nobody);
    // Root may write anything: the read-only case runs as nobody.
    ASSERT_EQ(chown("ro.txt", nobody, nobody), 0);
    // Anyone may now create files in the directory, so a refusal must come from the mode of ro.txt
    // and not from the directory.
    ASSERT_EQ(chmod(dir.path().c_str(), 0777), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    // A child gives up root because the change cannot be undone. The group goes first: once the
    // user is nobody, setgid is no longer permitted.
    if (pid == 0) {
      bool refused = false;
      if (setgid(nobody) == 0 && setuid(nobody) == 0) {
        try {
          ReplaceFileAtomically("ro.txt", "new");
        } catch (const FileError&) {
          refused = true;
        }
      }
      // _exit skips destructors and the test framework's own shutdown, which belong to the parent.
      // Failing to drop root also ends in status 1.
      _exit(refused ? 0 : 1);
    }
    int status = -1;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  } else {
    EXPECT_THROW(ReplaceFileAtomically("ro.txt", "new"), FileError);
  }
  EXPECT_EQ(ReadFile("ro.txt"), "keep");
  EXPECT_EQ(system("test $(ls | wc -l) -eq 2"), 0) << "temporary file left behind";
}

// The temporary beside a file whose name nearly fills NAME_MAX still has a
// name that fits, and a leftover of a dead process goes at the next save.
TEST(Files, ReplaceWorksForTheLongestNames) {
  ScratchDir dir;
  const std::string name(250, 'n');
  WriteFile(name, "old");
  // The suffix has 26 characters: after the full 250 it would make 276, over the limit of 255, but
  // after 228 it makes 254.
  const std::string leftover = name.substr(0, 228) + ".moxi-tmp-999999999-a1B2c3";
  WriteFile(leftover, "partial");
  ReplaceFileAtomically(name, "new");
  EXPECT_EQ(ReadFile(name), "new");
  EXPECT_EQ(system("test $(ls | wc -l) -eq 1"), 0) << "temporary file left behind";
}

TEST(Files, FailedReplaceLeavesTheOldFile) {
  ScratchDir dir;
  WriteFile("doc.txt", "old content");
  // A file size limit makes the write fail even for root.
  struct rlimit old;
  getrlimit(RLIMIT_FSIZE, &old);
  // By default this signal would kill the test program; ignored, it lets the oversized write
  // return an error instead.
  signal(SIGXFSZ, SIG_IGN);
  // Only the soft limit drops to 4 bytes. The hard limit stays, so that the old value can be set
  // again without root.
  struct rlimit small = {4, old.rlim_max};
  setrlimit(RLIMIT_FSIZE, &small);
  EXPECT_THROW(ReplaceFileAtomically("doc.txt", std::string(100, 'x')), FileError);
  setrlimit(RLIMIT_FSIZE, &old);
  EXPECT_EQ(ReadFile("doc.txt"), "old content");
  EXPECT_EQ(system("test $(ls | wc -l) -eq 1"), 0) << "temporary file left behind";
}

TEST(Devices, PrinterNamesGoToTheConfiguredPath) {
  ScratchDir dir;
  EXPECT_TRUE(IsPrinterDevice("prn"));
  EXPECT_TRUE(IsPrinterDevice("LPT2"));
  EXPECT_FALSE(IsPrinterDevice("report.txt"));
  setenv("MOXI_PRN", (dir / "printer.out").c_str(), 1);
  setenv("MOXI_LPT2", (dir / "lpt2.out").c_str(), 1);
  {
    auto prn = OpenOutput("PRN");
    EXPECT_TRUE(prn->IsDevice());
    prn->Write("\x1bIB" "page 1\r\n");
    // Reopening must continue the printer file: page 1 is still expected ahead of page 2, and the
    // later lpt1 output after both.
    prn->Reopen();
    prn->Write("page 2\r\n");
    prn->Close();
    auto lpt1 = OpenOutput("lpt1");  // no MOXI_LPT1: MOXI_PRN serves it
    lpt1->Write("lpt1\r\n");
    lpt1->Close();
    auto lpt2 = OpenOutput("LPT2");
    lpt2->Write("two");
    lpt2->Close();
  }
  unsetenv("MOXI_PRN");
  unsetenv("MOXI_LPT2");
  EXPECT_EQ(ReadFile("printer.out"), "\x1bIB" "page 1\r\npage 2\r\nlpt1\r\n");
  EXPECT_EQ(ReadFile("lpt2.out"), "two");
}

TEST(Devices, MissingSpoolerIsADeviceFailure) {
  ScratchDir dir;
  unsetenv("MOXI_PRN");
  // Copied into a string, since the setenv below may invalidate the pointer that getenv returned.
  std::string path = getenv("PATH") ? getenv("PATH") : "";
  setenv("PATH", dir.path().c_str(), 1);  // no lp here
  EXPECT_THROW(OpenOutput("PRN"), FileError);
  setenv("PATH", path.c_str(), 1);
}

TEST(Devices, FileOutputReplacesContent) {
  ScratchDir dir;
  WriteFile("out.txt", "older and longer");
  auto out = OpenOutput("out.txt");
  EXPECT_FALSE(out->IsDevice());
  out->Write("new");
  // Close comes before the read so that buffered output cannot be missed. The old text is longer,
  // so an overwrite without truncation would leave its tail.
  out->Close();
  EXPECT_EQ(ReadFile("out.txt"), "new");
}

// A file with a second hard link is written in place: both names show the
// new text, the inode stays, and the backup copy is gone afterwards.
TEST(Files, ReplaceKeepsHardLinks) {
  ScratchDir dir;
  WriteFile("doc.txt", "old text that is longer\n");
  ASSERT_EQ(link("doc.txt", "other.txt"), 0);
  struct stat before, after;
  ASSERT_EQ(stat("doc.txt", &before), 0);
  ReplaceFileAtomically("doc.txt", "new\n");
  ASSERT_EQ(stat("doc.txt", &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(ReadFile("other.txt"), "new\n");
  EXPECT_EQ(system("test $(ls | wc -l) -eq 2"), 0) << "backup copy left behind";
  // A file of the program's own name is replaced instead: the other name
  // keeps the old text.
  ReplaceFileAtomically("doc.txt", "own\n", AtALink::Replace);
  EXPECT_EQ(ReadFile("doc.txt"), "own\n");
  EXPECT_EQ(ReadFile("other.txt"), "new\n");
}

// In place, a write that fails part-way puts the old text back.
TEST(Files, FailedWriteInPlaceRestoresTheOldText) {
  ScratchDir dir;
  WriteFile("doc.txt", "old\n");
  ASSERT_EQ(link("doc.txt", "other.txt"), 0);
  {
    testing_support::FileSizeLimit full(16);
    EXPECT_THROW(ReplaceFileAtomically("doc.txt", std::string(100, 'x')), FileError);
  }
  EXPECT_EQ(ReadFile("other.txt"), "old\n");
  EXPECT_EQ(system("test $(ls | wc -l) -eq 2"), 0) << "backup copy left behind";
}

// Runs body where a folder's permissions hold: as the user nobody when the
// test runs as root (root may write anywhere), else as the test's own user;
// true when it returned true there.
bool WithoutRoot(const std::function<bool()>& body) {
  pid_t pid = fork();
  if (pid == 0) {
    bool ok = geteuid() != 0 || (setgid(65534) == 0 && setuid(65534) == 0);
    try {
      ok = ok && body();
    } catch (const std::exception& e) {
      std::fprintf(stderr, "%s\n", e.what());
      ok = false;
    }
    _exit(ok ? 0 : 1);
  }
  int status = -1;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A writable file in a folder that takes no new file is still saved, in
// place; the backup copy goes to the state folder while it is needed.
TEST(Files, ReplaceSavesAWritableFileInAReadOnlyFolder) {
  ScratchDir dir;
  ASSERT_EQ(mkdir("ro", 0755), 0);
  ASSERT_EQ(mkdir("state", 0777), 0);
  ASSERT_EQ(chmod("state", 0777), 0);
  WriteFile("ro/doc.txt", "old\n");
  ASSERT_EQ(chmod("ro/doc.txt", 0666), 0);
  ASSERT_EQ(chmod("ro", 0555), 0);
  ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
  setenv("XDG_STATE_HOME", (dir / "state").c_str(), 1);
  EXPECT_TRUE(WithoutRoot([] {
    ReplaceFileAtomically("ro/doc.txt", "new\n");
    return true;
  }));
  unsetenv("XDG_STATE_HOME");
  EXPECT_EQ(ReadFile("ro/doc.txt"), "new\n");
  EXPECT_EQ(system("test $(ls ro | wc -l) -eq 1 && test $(ls state/moxi | wc -l) -eq 0"), 0)
      << "backup copy left behind";
  chmod("ro", 0755);  // so that the scratch folder can be removed
}

// A name that is a device or a pipe is written as it is, never replaced.
TEST(Files, DevicesAndPipesAreWrittenDirectly) {
  ScratchDir dir;
  ASSERT_EQ(mkfifo("pipe", 0600), 0);
  ASSERT_EQ(symlink("/dev/null", "null"), 0);
  pid_t reader = fork();
  if (reader == 0) {
    std::string got = ReadFile("pipe");
    _exit(got == "one" ? 0 : 1);
  }
  auto out = OpenOutput("pipe");
  out->Write("one");
  out->Close();
  int status = -1;
  waitpid(reader, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ReplaceFileAtomically("null", "doc");  // a document opened through a link to a device
  struct stat st;
  ASSERT_EQ(stat("/dev/null", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
  ASSERT_EQ(lstat("pipe", &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// The rescue of a document whose name fills the folder's limit is cut to
// fit; a folder that takes no file sends it to the state folder.
TEST(Files, RescueFitsLongNamesAndFallsBackToTheStateFolder) {
  ScratchDir dir;
  const std::string name = std::string(245, 'n') + "文件.txt";  // 255 bytes, UTF-8
  ASSERT_EQ(name.size(), 255u);
  const std::string kept = CreateRescueFile(name, "work", 0600);
  EXPECT_EQ(kept, std::string(245, 'n') + ".save");  // never half a character
  EXPECT_EQ(ReadFile(kept), "work");
  EXPECT_EQ(CreateRescueFile(name, "more", 0600), kept + "-2");

  ASSERT_EQ(mkdir("ro", 0555), 0);
  ASSERT_EQ(mkdir("state", 0777), 0);
  ASSERT_EQ(chmod("state", 0777), 0);
  ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
  setenv("XDG_STATE_HOME", (dir / "state").c_str(), 1);
  const std::string fallback = dir.path() + "/state/moxi/doc.txt.save";
  EXPECT_TRUE(WithoutRoot([&] { return CreateRescueFile("ro/doc.txt", "work", 0600) == fallback; }));
  unsetenv("XDG_STATE_HOME");
  EXPECT_EQ(ReadFile("state/moxi/doc.txt.save"), "work");
  struct stat st;
  ASSERT_EQ(stat("state/moxi", &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}
