// File failures the editor recovers from: a notice on the status row with
// the file and the system's reason until the next key; the old files and
// the document as they were, no temporary file left; and a later save
// clearing a temporary left by a process that was killed while writing.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <set>

#include "tests/moxi/core/editor_fixture.h"

using namespace core_test;

namespace {

constexpr int kShiftF5 = 88, kShiftF7 = 90;

std::set<std::string> Entries() {
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(".")) names.insert(e.path().filename());
  return names;
}

// Runs keys with files limited to 16 bytes: writing more fails (EFBIG).
void WithSmallFileLimit(const std::function<void()>& keys) {
  struct rlimit old;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = {16, old.rlim_max};
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  keys();
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &old), 0);
}

class FailureNotice : public EditorTest {};

TEST_F(FailureNotice, EveryRecoveredFileFailureIsShownUntilTheNextKey) {
  struct Case {
    const char* what;
    std::function<void()> setUp, keys;
    const char* notice;
  };
  const std::string doc = NumberedLines(1, 30);
  const Case cases[] = {
      {"F2, the file may grow no more", [] {},
       [] { WithSmallFileLimit([] { Scan(kF2); }); }, "cannot write doc.txt: File too large"},
      {"Shift+F5, a folder took the block file's name",
       [] { std::filesystem::create_directory("moxi.blk"); },
       [] {
         Scan(kF8);
         Scan(kShiftF5);
       },
       "cannot replace moxi.blk: Is a directory"},
      {"Shift+F7, the program file may grow no more",
       [] { testing_support::CopyProgram("moxi.exe", "."); },
       [] {
         moxi::test::QueueScan(kShiftF7);
         moxi::test::Queue("25\r3\r4\r6\r1\r5\r");
         WithSmallFileLimit([] { moxi::test::RunUntilIdle(); });
       },
       "cannot write moxi.exe: File too large"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing_support::ScratchDir dir;
    c.setUp();
    const std::string before = std::filesystem::exists("moxi.exe") ? File("moxi.exe") : "";
    Start(doc);
    Type("x");
    const std::set<std::string> entries = Entries();
    c.keys();
    EXPECT_EQ(Status(), c.notice);
    EXPECT_EQ(Line(1), "xline 1");  // the document as it was
    EXPECT_EQ(E().lineCount, 30);
    EXPECT_TRUE(E().modified);
    EXPECT_EQ(Entries(), entries) << "a temporary file was left";
    EXPECT_EQ(File(), doc);
    if (!before.empty()) {
      EXPECT_TRUE(File("moxi.exe") == before);
    }
    // Waiting does not wipe the notice; the next key does, and still acts.
    EXPECT_EQ(moxi::test::RunUntilIdle(), Outcome::Idle);
    EXPECT_EQ(Status(), c.notice);
    Scan(kEnd);
    EXPECT_EQ(Status().substr(0, 40), "doc.txt________Line 1  _____Col 8 ______");
  }
}

// A save removes what a killed save of the same file left, and nothing
// else: not one of a process that still runs, of another file, or a link.
TEST_F(FailureNotice, SaveRemovesTheTemporaryAKilledSaveLeft) {
  pid_t child = fork();
  if (child == 0) _exit(0);
  ASSERT_GT(child, 0);
  waitpid(child, nullptr, 0);  // a process that no longer runs
  const std::string dead = std::to_string(child);
  testing_support::WriteFile("doc.txt.moxi-tmp-" + dead + "-a1B2c3", "line 1\r\npart");
  testing_support::WriteFile("doc.txt.moxi-tmp-1-d4E5f6", "init runs");
  testing_support::WriteFile("other.txt.moxi-tmp-" + dead + "-g7H8i9", "another file");
  std::filesystem::create_symlink("other.txt.moxi-tmp-" + dead + "-g7H8i9",
                                  "doc.txt.moxi-tmp-" + dead + "-j0K1l2");
  testing_support::WriteFile("doc.txt.moxi-tmp-" + dead + "-short", "not one of ours");
  Start(Doc({"abc"}));
  Type("x");
  Scan(kF2);
  EXPECT_EQ(File(), Doc({"xabc"}));
  const std::set<std::string> expected = {".doc.txt.mxj", "doc.txt", "doc.txt.moxi-tmp-1-d4E5f6",
                                          "other.txt.moxi-tmp-" + dead + "-g7H8i9",
                                          "doc.txt.moxi-tmp-" + dead + "-j0K1l2",
                                          "doc.txt.moxi-tmp-" + dead + "-short"};
  EXPECT_EQ(Entries(), expected);
}

}  // namespace
