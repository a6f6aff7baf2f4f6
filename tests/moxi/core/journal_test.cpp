// The journal on the scripted console: what it holds on disk, recovery
// after an editor that ended without saving, the lock that a second
// editor meets, and the question before a save over a changed file.
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "moxi/core/journal.h"
#include "tests/moxi/core/editor_fixture.h"

namespace core_test {
namespace {

const char kJournal[] = ".doc.txt.mxj";

std::vector<std::string> Lines() {
  std::vector<std::string> out;
  for (int n = 1; n <= E().lineCount; ++n) out.push_back(Line(n));
  return out;
}

// A process id that no process has any more.
long DeadPid() {
  const pid_t child = fork();
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  return child;
}

// The journal an editor of process pid left: one session over doc.txt as
// it is now, with changes.
std::string JournalOf(long pid, const std::vector<moxi::LineChange>& changes) {
  moxi::JournalLock lock = moxi::OwnLock();
  lock.pid = pid;
  lock.start = 0;
  std::string j = moxi::JournalHead() + moxi::SessionRecord(lock, moxi::IdentityOf("doc.txt"));
  for (const moxi::LineChange& c : changes) j += moxi::ChangeRecord(c);
  return j;
}

moxi::LineChange Change(int first, int removed, std::vector<std::string> inserted) {
  moxi::LineChange c;
  c.first = first;
  c.removed.assign(removed, "");
  c.inserted = std::move(inserted);
  return c;
}

class Journal : public EditorTest {};

TEST_F(Journal, HoldsTheChangesWithTheDocumentsPermissionsUntilASaveOrTheEnd) {
  testing_support::WriteFile("doc.txt", Doc({"abc", "def"}));
  chmod("doc.txt", 0640);
  Start(nullptr);
  struct stat st;
  ASSERT_EQ(lstat(kJournal, &st), 0) << "no journal while the document is open";
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  Type("xy");  // two keys on one line: one record of its last text
  Scan(kDown);
  Scan(kF10);
  EXPECT_GE(moxi::JournalWaitMs(), 0);  // a write is due
  moxi::WriteJournalNow();
  EXPECT_EQ(moxi::JournalWaitMs(), -1);  // nothing waits: no timer
  // Replayed over the file as read, the journal gives the document.
  const std::vector<moxi::JournalSession> s = moxi::ParseJournal(File(kJournal));
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(s[0].lock.pid, getpid());
  EXPECT_EQ(s[0].file, moxi::IdentityOf("doc.txt"));
  EXPECT_EQ(s[0].changes.size(), 2u);
  EXPECT_EQ(s[0].changes[0].inserted, std::vector<std::string>{"xyabc"});
  // A cut-off record (a crash in the middle of a write) is left out.
  const std::string whole = File(kJournal);
  EXPECT_EQ(moxi::ParseJournal(whole.substr(0, whole.size() - 3))[0].changes.size(), 1u);

  Scan(kF2);
  ASSERT_EQ(lstat(kJournal, &st), 0) << "the lock stays while the editor runs";
  EXPECT_TRUE(moxi::ParseJournal(File(kJournal))[0].changes.empty());
  moxi::test::Queue("\x11");  // Ctrl+Q, a clean end
  EXPECT_EQ(moxi::test::RunUntilIdle(), Outcome::Ended);
  EXPECT_NE(lstat(kJournal, &st), 0);
}

TEST_F(Journal, UnsavedTextOfAnEndedEditorIsOfferedAndYRecoversIt) {
  const std::string file = Doc({"abc", "def"});
  testing_support::WriteFile("doc.txt", file);
  const std::string journal =
      JournalOf(DeadPid(), {Change(1, 1, {"abcX"}), Change(3, 0, {"new", Gb("中文")})});
  testing_support::WriteFile(kJournal, journal);
  ASSERT_EQ(moxi::test::StartForTest("doc.txt", "", "y"), Outcome::Idle);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"abcX", "def", "new", Gb("中文")}));
  EXPECT_TRUE(E().modified);
  EXPECT_EQ(File(), file) << "the file is untouched until a save";
  EXPECT_EQ(RowText(3), "new");
  // The recovered text is one step: undo gives the file's text back.
  Scan(22);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"abc", "def"}));
  EXPECT_FALSE(E().modified);
  // The journal is this editor's now, and gives the document as it is.
  moxi::WriteJournalNow();
  const std::vector<moxi::JournalSession> s = moxi::ParseJournal(File(kJournal));
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(s[0].lock.pid, getpid());
}

TEST_F(Journal, TheQuestionSaysWhenAndHowManyAndAnotherKeyKeepsTheJournal) {
  const std::string file = Doc({"abc"});
  testing_support::WriteFile("doc.txt", file);
  const std::string journal = JournalOf(DeadPid(), {Change(1, 1, {"x"}), Change(1, 1, {"y"})});
  testing_support::WriteFile(kJournal, journal);
  ASSERT_EQ(moxi::test::StartForTest("doc.txt"), Outcome::InputEnded);  // asked
  EXPECT_NE(RowText(1).find("有未存盘的修改 (2 处, 写于 20"), std::string::npos) << RowText(1);
  EXPECT_NE(RowText(2).find("(Unsaved changes of doc.txt: 2, written 20"), std::string::npos) << RowText(2);

  ASSERT_EQ(moxi::test::StartForTest("doc.txt", "", "n"), Outcome::Idle);
  EXPECT_EQ(Lines(), std::vector<std::string>{"abc"});
  EXPECT_FALSE(E().modified);
  // Kept for the next start, with this editor's lock after it; a clean
  // end leaves the older text as it was.
  EXPECT_EQ(File(kJournal).substr(0, journal.size()), journal);
  moxi::test::Queue("\x11");
  EXPECT_EQ(moxi::test::RunUntilIdle(), Outcome::Ended);
  EXPECT_EQ(File(kJournal), journal);
  // A save of the document ends it.
  ASSERT_EQ(moxi::test::StartForTest("doc.txt", "", "n"), Outcome::Idle);
  Type("z");
  Scan(kF2);
  EXPECT_TRUE(moxi::ParseJournal(File(kJournal)).back().changes.empty());
  EXPECT_EQ(moxi::ParseJournal(File(kJournal)).size(), 1u);
}

TEST_F(Journal, ASecondEditorIsToldTheProcessAndAnswersOpenOrNot) {
  testing_support::WriteFile("doc.txt", Doc({"abc"}));
  const long running = getppid();
  testing_support::WriteFile(kJournal, JournalOf(running, {}));
  const std::string before = File(kJournal);
  ASSERT_EQ(moxi::test::StartForTest("doc.txt"), Outcome::InputEnded);
  const std::string pid = std::to_string(running);
  EXPECT_NE(RowText(1).find("(进程号 " + pid + ")"), std::string::npos) << RowText(1);
  EXPECT_NE(RowText(2).find("process " + pid), std::string::npos) << RowText(2);
  // Another key: back to the file name question.
  ASSERT_EQ(moxi::test::StartForTest("doc.txt", "", "n"), Outcome::InputEnded);
  EXPECT_NE(RowText(9).find("Please input the filename"), std::string::npos) << RowText(9);
  // Y opens it; the running editor's journal stays as it is.
  ASSERT_EQ(moxi::test::StartForTest("doc.txt", "", "Y"), Outcome::Idle);
  EXPECT_EQ(Line(1), "abc");
  Type("x");
  moxi::WriteJournalNow();
  moxi::test::Queue("\x11y");
  EXPECT_EQ(moxi::test::RunUntilIdle(), Outcome::Ended);
  EXPECT_EQ(File(kJournal), before);
}

TEST_F(Journal, AFileOfTheJournalsNameThatIsNoJournalIsLeftAlone) {
  testing_support::WriteFile(kJournal, "someone's notes\n");
  Start(Doc({"abc"}));
  Type("x");
  moxi::WriteJournalNow();
  EXPECT_EQ(File(kJournal), "someone's notes\n");
  EXPECT_NE(Status().find("cannot write"), std::string::npos) << Status();
  EXPECT_EQ(Line(1), "xabc");
}

TEST_F(Journal, ALinkToTheDocumentSharesItsJournalAndLock) {
  testing_support::WriteFile("doc.txt", Doc({"abc"}));
  std::filesystem::create_symlink("doc.txt", "link.txt");
  testing_support::WriteFile(kJournal, JournalOf(getppid(), {}));
  ASSERT_EQ(moxi::test::StartForTest("link.txt"), Outcome::InputEnded);
  EXPECT_NE(RowText(1).find("(进程号 " + std::to_string(getppid()) + ")"), std::string::npos) << RowText(1);
  std::filesystem::remove(kJournal);
  ASSERT_EQ(moxi::test::StartForTest("link.txt"), Outcome::Idle);
  struct stat st;
  EXPECT_EQ(lstat(kJournal, &st), 0);
  EXPECT_NE(lstat(".link.txt.mxj", &st), 0);
}

TEST_F(Journal, ASaveOverAFileChangedOnDiskAsksFirst) {
  Start(Doc({"abc"}));
  Type("x");
  testing_support::WriteFile("doc.txt", Doc({"from another program"}));
  moxi::test::QueueScan(kF2);
  moxi::test::Queue("n");
  ASSERT_EQ(moxi::test::RunUntilIdle(), Outcome::Idle);
  EXPECT_EQ(File(), Doc({"from another program"}));
  EXPECT_TRUE(E().modified);
  EXPECT_EQ(RowText(1), "xabc");  // back in the document
  EXPECT_EQ(Cursor(), std::make_pair(1, 2));
  // F1 as well: no save, no end.
  moxi::test::QueueScan(kF1);
  moxi::test::Queue("n");
  ASSERT_EQ(moxi::test::RunUntilIdle(), Outcome::Idle);
  EXPECT_EQ(File(), Doc({"from another program"}));
  moxi::test::QueueScan(kF2);
  moxi::test::Queue("y");
  ASSERT_EQ(moxi::test::RunUntilIdle(), Outcome::Idle);
  EXPECT_EQ(File(), Doc({"xabc"}));
  // What this editor saved itself is no change of another program.
  Type("y");
  Scan(kF2);
  EXPECT_EQ(File(), Doc({"xyabc"}));
  // The question, in both languages.
  testing_support::WriteFile("doc.txt", Doc({"again"}));
  Type("z");
  moxi::test::QueueScan(kF2);
  ASSERT_EQ(moxi::test::RunUntilIdle(), Outcome::InputEnded);
  EXPECT_EQ(RowText(1), "文件 doc.txt 已被其他程序修改, 仍要存盘吗?(y/N)");
  EXPECT_EQ(RowText(2), "(doc.txt was changed by another program since it was read; Y writes over it)");
}

TEST_F(Journal, AFolderThatCannotBeWrittenShowsTheNoticeOnceAndEditingGoesOn) {
  testing_support::ScratchDir outer;
  const std::string disk = outer / "disk";
  std::filesystem::create_directory(disk);
  if (mount("tmpfs", disk.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k") != 0)
    FAIL() << "cannot mount a tmpfs (" << std::strerror(errno) << "): run the tests as root";
  struct Unmount {
    std::string path;
    ~Unmount() { umount2(path.c_str(), MNT_DETACH); }
  } unmount{disk};
  testing_support::WriteFile(disk + "/doc.txt", Doc({"abc"}));
  ASSERT_EQ(mount(nullptr, disk.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
  ASSERT_EQ(moxi::test::StartForTest(disk + "/doc.txt"), Outcome::Idle);
  Type("x");
  moxi::WriteJournalNow();
  EXPECT_EQ(Status(), "cannot write " + disk + "/.doc.txt.mxj: Read-only file system");
  Type("y");
  EXPECT_EQ(Line(1), "xyabc");
  moxi::WriteJournalNow();
  EXPECT_NE(Status().find("cannot write"), 0u) << "told once";
}

}  // namespace
}  // namespace core_test
