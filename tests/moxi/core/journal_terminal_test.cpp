// The journal, the lock and bracketed paste on a real terminal (tmux): the
// editor killed and started again, two editors on one document, pastes
// that hold key meanings.
#include <signal.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "common/text.h"
#include "tests/harness/scratch.h"
#include "tests/harness/tmux.h"
#include "tests/moxi/core/terminal_support.h"

namespace core_test {
namespace {

using testing_support::ReadFile;
using testing_support::TmuxSession;

constexpr int kWaitMs = 15000;  // generous: the machine is shared

// The editor started again on doc.txt in e's folder.
std::unique_ptr<TmuxSession> Again(Editor& e) {
  TmuxSession::Options o;
  o.dir = e.dir.path();
  return std::make_unique<TmuxSession>(std::vector<std::string>{e.dir / "moxi.exe", "doc.txt"}, o);
}

// Polls until the file holds text (the journal is written within 2 s).
bool FileComesToHold(const std::string& name, const std::string& text) {
  for (int i = 0; i < 100; ++i) {
    std::ifstream in(name, std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (all.find(text) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

void Kill(Editor& e) {
  const int pid = ProcessIn(e.dir.path(), "moxi.exe");
  ASSERT_GT(pid, 0);
  ASSERT_EQ(kill(pid, SIGKILL), 0);
  ASSERT_TRUE(e.t->WaitExit(kWaitMs).has_value());
}

TEST(JournalTerminal, AKilledEditorsTextComesBackWithYAndStaysWithAnotherKey) {
  ASSERT_TRUE(testing_support::TmuxAvailable()) << "tmux is needed for the terminal tests";
  Editor e("abc\r\n", {}, {"doc.txt"});
  ASSERT_TRUE(e.t->WaitForRow(24, "doc.txt____", kWaitMs)) << e.t->ScreenText();
  const auto typed = std::chrono::steady_clock::now();
  e.t->SendText("新的");
  ASSERT_TRUE(e.t->WaitForRow(1, "新的abc", kWaitMs)) << e.t->ScreenText();
  const std::string journal = e.dir / ".doc.txt.mxj";
  ASSERT_TRUE(FileComesToHold(journal, common::Gb("新的") + "abc")) << "not on disk";
  EXPECT_LT(std::chrono::steady_clock::now() - typed, std::chrono::milliseconds(2500))
      << "on disk later than 2 s after the change";
  Kill(e);

  // Another key: the file as it is, and the journal stays.
  e.t = Again(e);
  ASSERT_TRUE(e.t->WaitFor("有未存盘的修改 (1 处", kWaitMs)) << e.t->ScreenText();
  e.t->SendText("n");
  ASSERT_TRUE(e.t->WaitForRow(24, "doc.txt____", kWaitMs)) << e.t->ScreenText();
  EXPECT_EQ(e.t->Row(1), "abc");
  Kill(e);

  e.t = Again(e);
  ASSERT_TRUE(e.t->WaitFor("Y recovers them", kWaitMs)) << e.t->ScreenText();
  e.t->SendText("y");
  ASSERT_TRUE(e.t->WaitForRow(1, "新的abc", kWaitMs)) << e.t->ScreenText();
  EXPECT_EQ(ReadFile(e.dir / "doc.txt"), "abc\r\n") << "untouched until a save";
  e.t->SendKeys({"F2"});
  ASSERT_TRUE(FileComesToHold(e.dir / "doc.txt", common::Gb("新的") + "abc\r\n"));
  e.t->SendKeys({"C-q"});
  ASSERT_EQ(e.t->WaitExit(kWaitMs), std::optional<int>(0)) << e.t->ScreenText();
  EXPECT_FALSE(std::filesystem::exists(journal)) << "a clean end removes it";
}

// An editor killed under a parent that has not yet collected it (a pane
// kept open after its program ended, a stuck launcher) runs no more: its
// lock is taken over and its text offered back.
TEST(JournalTerminal, AKilledEditorNotYetCollectedByItsParentHoldsNoLock) {
  ASSERT_TRUE(testing_support::TmuxAvailable()) << "tmux is needed for the terminal tests";
  TmuxSession::Options o;
  Editor e("abc\r\n", Editor::Command{{"/bin/sh", "-c", "./moxi.exe doc.txt </dev/tty & exec sleep 600"}}, o);
  ASSERT_TRUE(e.t->WaitForRow(24, "doc.txt____", kWaitMs)) << e.t->ScreenText();
  e.t->SendText("xy");
  ASSERT_TRUE(FileComesToHold(e.dir / ".doc.txt.mxj", "xyabc")) << "not on disk within 2 s";
  const int pid = ProcessIn(e.dir.path(), "moxi.exe");
  ASSERT_GT(pid, 0);
  ASSERT_EQ(kill(pid, SIGKILL), 0);
  // Dead, and left unreaped by the sleep that is now its parent.
  bool zombie = false;
  for (int i = 0; i < 200 && !zombie; ++i) {
    const std::string stat = testing_support::ReadProcessFile(pid, "stat");
    zombie = stat.find(") Z ") != std::string::npos;
    if (!zombie) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_TRUE(zombie);

  std::unique_ptr<TmuxSession> again = Again(e);
  // Typed in one burst, the two letters may be one change or two.
  ASSERT_TRUE(again->WaitFor("有未存盘的修改 (", kWaitMs)) << again->ScreenText();
}

// Shift+F2 under another name leaves the document's own file as it was:
// its journal keeps every change since, so a crash after it gives back
// the whole text the editor held, not only the changes after the save.
TEST(JournalTerminal, ASaveUnderAnotherNameKeepsTheChangesInTheDocumentsJournal) {
  ASSERT_TRUE(testing_support::TmuxAvailable()) << "tmux is needed for the terminal tests";
  Editor e("one\r\ntwo\r\n", {}, {"doc.txt"});
  ASSERT_TRUE(e.t->WaitForRow(24, "doc.txt____", kWaitMs)) << e.t->ScreenText();
  e.t->SendText("E1");
  ASSERT_TRUE(e.t->WaitForRow(1, "E1one", kWaitMs)) << e.t->ScreenText();
  e.t->SendKeys({"S-F2"});
  ASSERT_TRUE(e.t->WaitFor("(y/N)", kWaitMs)) << e.t->ScreenText();
  e.t->SendText("y");
  ASSERT_TRUE(e.t->WaitFor("若改名", kWaitMs)) << e.t->ScreenText();
  e.t->SendText("copy.txt");
  e.t->SendKeys({"Enter"});
  ASSERT_TRUE(e.t->WaitFor("若编另一文件", kWaitMs)) << e.t->ScreenText();
  e.t->SendKeys({"Enter"});  // back to the document, still doc.txt
  ASSERT_TRUE(e.t->WaitForRow(24, "doc.txt____", kWaitMs)) << e.t->ScreenText();
  EXPECT_EQ(ReadFile(e.dir / "copy.txt"), "E1one\r\ntwo\r\n");
  e.t->SendKeys({"Down"});
  e.t->SendText("E2");
  ASSERT_TRUE(e.t->WaitForRow(2, "twE2o", kWaitMs)) << e.t->ScreenText();
  ASSERT_TRUE(FileComesToHold(e.dir / ".doc.txt.mxj", "twE2o")) << "not on disk within 2 s";
  Kill(e);

  e.t = Again(e);
  ASSERT_TRUE(e.t->WaitFor("Y recovers them", kWaitMs)) << e.t->ScreenText();
  e.t->SendText("y");
  ASSERT_TRUE(e.t->WaitForRow(2, "twE2o", kWaitMs)) << e.t->ScreenText();
  EXPECT_EQ(e.t->Row(1), "E1one");
  EXPECT_EQ(ReadFile(e.dir / "doc.txt"), "one\r\ntwo\r\n");
}

TEST(JournalTerminal, ASecondEditorIsToldTheFirstOnesProcessId) {
  ASSERT_TRUE(testing_support::TmuxAvailable()) << "tmux is needed for the terminal tests";
  Editor e("abc\r\n", {}, {"doc.txt"});
  ASSERT_TRUE(e.t->WaitForRow(24, "doc.txt____", kWaitMs)) << e.t->ScreenText();
  const int first = ProcessIn(e.dir.path(), "moxi.exe");
  ASSERT_GT(first, 0);
  std::unique_ptr<TmuxSession> second = Again(e);
  ASSERT_TRUE(second->WaitFor("(进程号 " + std::to_string(first) + ")", kWaitMs)) << second->ScreenText();
  EXPECT_NE(second->Row(2).find("process " + std::to_string(first)), std::string::npos) << second->ScreenText();
  second->SendText("n");
  ASSERT_TRUE(second->WaitForRow(9, "Please input the filename", kWaitMs)) << second->ScreenText();
}

// The journal of a document opened by a link's name lies beside the file
// the link leads to, so an editor on either name meets the other's lock.
TEST(JournalTerminal, AnEditorOnALinkMeetsTheLockOfOneOnTheFileItself) {
  ASSERT_TRUE(testing_support::TmuxAvailable()) << "tmux is needed for the terminal tests";
  Editor e("abc\r\n", {}, {"doc.txt"});
  ASSERT_TRUE(e.t->WaitForRow(24, "doc.txt____", kWaitMs)) << e.t->ScreenText();
  const int first = ProcessIn(e.dir.path(), "moxi.exe");
  ASSERT_GT(first, 0);
  std::filesystem::create_directory(e.dir / "links");
  std::filesystem::create_symlink("../doc.txt", e.dir / "links/l.txt");
  TmuxSession::Options o;
  o.dir = e.dir.path();
  TmuxSession second({e.dir / "moxi.exe", "links/l.txt"}, o);
  ASSERT_TRUE(second.WaitFor("(进程号 " + std::to_string(first) + ")", kWaitMs)) << second.ScreenText();
  EXPECT_FALSE(std::filesystem::exists(e.dir / "links/.l.txt.mxj"));
}

// A journal damaged on disk (a flipped bit, a stray write) never stops the
// document from opening: what it holds up to the first change that cannot
// belong to the document is offered.
TEST(JournalTerminal, ADamagedJournalOffersItsSoundChangesAndTheDocumentOpens) {
  ASSERT_TRUE(testing_support::TmuxAvailable()) << "tmux is needed for the terminal tests";
  struct Case {
    const char* damaged;
  } cases[] = {{"C 2 999999999 0\n"}, {"C 2000000000 0 1\n1\nx\n"}, {"C 1 1 1\n18446744073709551615\n"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.damaged);
    TmuxSession::Options o;
    Editor e("abc\r\ndef\r\n",
             Editor::Command{{"/bin/sh", "-c", "while [ ! -e go ]; do sleep 0.02; done; exec ./moxi.exe doc.txt"}}, o);
    // An editor long gone (no such process) read the 10-byte file and
    // changed its first line before the damage.
    char host[256] = {};
    gethostname(host, sizeof host - 1);
    testing_support::WriteFile(e.dir / ".doc.txt.mxj", std::string("moxi journal 1\nS 999999999 ") + host +
                                                           " 1 1 0 0 10 0 0\nC 1 1 1\n3\nnew\n" + c.damaged);
    testing_support::WriteFile(e.dir / "go", "");
    ASSERT_TRUE(e.t->WaitFor("有未存盘的修改 (1 处", kWaitMs)) << e.t->ScreenText();
    e.t->SendText("y");
    ASSERT_TRUE(e.t->WaitForRow(1, "new", kWaitMs)) << e.t->ScreenText();
    EXPECT_EQ(e.t->Row(2), "def");
  }
}

// A paste that arrives in pieces over a slow line, one of them ending
// inside a character's UTF-8 bytes: every byte still arrives, in order,
// and the paste ends at its end mark.
TEST(JournalTerminal, APasteCutInsideACharacterArrivesWhole) {
  ASSERT_TRUE(testing_support::TmuxAvailable()) << "tmux is needed for the terminal tests";
  Editor e("zz\r\n", {}, {"doc.txt"});
  TmuxSession& t = *e.t;
  ASSERT_TRUE(t.WaitForRow(24, "doc.txt____", kWaitMs)) << t.ScreenText();
  // The pauses are the line's: each piece reaches the editor on its own.
  for (const char* piece : {"\x1b[200~abc", "\xE4", "\xB8\xAD" "def\ngh\x1b[201~"}) {
    t.SendBytes(piece);
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
  }
  ASSERT_TRUE(t.WaitForRow(2, "ghzz", kWaitMs)) << t.ScreenText();
  EXPECT_EQ(t.Row(1), "abc中def");
  t.SendKeys({"F2"});
  ASSERT_TRUE(FileComesToHold(e.dir / "doc.txt", "gh")) << "not saved";
  EXPECT_EQ(ReadFile(e.dir / "doc.txt"), "abc" + common::Gb("中") + "def\r\nghzz\r\n");
}

TEST(JournalTerminal, APasteIsLiteralTextAndTheBackspacesAfterItAllCount) {
  ASSERT_TRUE(testing_support::TmuxAvailable()) << "tmux is needed for the terminal tests";
  Editor e("abc\r\n", {}, {"doc.txt"});
  TmuxSession& t = *e.t;
  ASSERT_TRUE(t.WaitForRow(24, "doc.txt____", kWaitMs)) << t.ScreenText();
  t.SendKeys({"C-d"});  // draw mode: Enter and the arrows would draw
  ASSERT_TRUE(t.WaitFor("Draw ON", kWaitMs)) << t.ScreenText();
  std::string text;
  for (int n = 1; n <= 200; ++n) text += "row " + std::to_string(n) + "\tend\n";
  text += "lastword";
  const std::string file = e.dir / "paste.txt";
  testing_support::WriteFile(file, text);
  t.Command({"load-buffer", file});
  t.Command({"paste-buffer", "-p", "-t", "main"});
  t.SendKeys({"BSpace", "BSpace", "BSpace", "BSpace", "BSpace", "BSpace"});
  // All six Backspaces count: "lastword" loses six letters.
  ASSERT_TRUE(t.WaitUntil([](const auto& rows) {
    for (const std::string& r : rows)
      if (r == "laabc") return true;
    return false;
  }, kWaitMs)) << t.ScreenText();
  EXPECT_NE(t.ScreenText().find("row 199 end"), std::string::npos) << t.ScreenText();
  t.SendKeys({"F2"});
  ASSERT_TRUE(FileComesToHold(e.dir / "doc.txt", "row 200 end\r\nlaabc\r\n"));
  const std::string saved = ReadFile(e.dir / "doc.txt");
  EXPECT_EQ(saved.substr(0, 26), "row 1   end\r\nrow 2   end\r\n");
  EXPECT_EQ(std::count(saved.begin(), saved.end(), '\n'), 201);
}

// What the editor writes to its terminal from now on, as it has come so far.
struct Output {
  explicit Output(TmuxSession& t, const std::string& file) : file(file) {
    t.Command({"pipe-pane", "-O", "-t", "main", "cat >> '" + file + "'"});
  }
  bool Comes(const std::string& bytes) const { return FileComesToHold(file, bytes); }
  std::string file;
};

TEST(JournalTerminal, BracketedPasteIsOffWhileStoppedAndAtTheEnd) {
  ASSERT_TRUE(testing_support::TmuxAvailable()) << "tmux is needed for the terminal tests";
  Editor e("abc\r\n", {}, {"doc.txt"});
  TmuxSession& t = *e.t;
  ASSERT_TRUE(t.WaitForRow(24, "doc.txt____", kWaitMs)) << t.ScreenText();
  const int pid = ProcessIn(e.dir.path(), "moxi.exe");
  ASSERT_GT(pid, 0);
  Output stopped(t, e.dir / "stopped.out");
  kill(pid, SIGTSTP);
  EXPECT_TRUE(stopped.Comes("\x1b[?2004l")) << "still on while stopped";
  Output continued(t, e.dir / "continued.out");
  kill(pid, SIGCONT);
  ASSERT_TRUE(t.WaitForRow(24, "doc.txt____", kWaitMs)) << t.ScreenText();
  EXPECT_TRUE(continued.Comes("\x1b[?2004h")) << "not on again";
  Output ended(t, e.dir / "ended.out");
  t.SendKeys({"C-q"});
  ASSERT_EQ(t.WaitExit(kWaitMs), std::optional<int>(0)) << t.ScreenText();
  EXPECT_TRUE(ended.Comes("\x1b[?2004l")) << "left on at the end";
}

}  // namespace
}  // namespace core_test
