// The built moxiset.exe run in a pipe beside copies of the built programs.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include "common/blocks.h"
#include "common/text.h"
#include "moxiset/program_blocks.h"
#include "tests/harness/scratch.h"
#include "tests/harness/tmux.h"
#include "tests/moxiset/fixtures.h"

namespace {

using testing_support::ReadFile;
using testing_support::ScratchDir;
using testing_support::WriteFile;

// status is the exit code, or 128 plus the signal number if the program was killed by a signal.
struct RunResult {
  int status = -1;
  std::string out, err;
};

// Runs SUITE_DIR/moxiset.exe in dir with stdin read from input and
// stdout, stderr collected.
RunResult RunMoxiset(const ScratchDir& dir, const std::string& input) {
  WriteFile(dir / ".stdin", input);
  pid_t pid = fork();
  // The child leaves through _exit, so it never returns into the test runner or flushes its
  // buffers a second time. 126 means the directory or the redirections failed and 127 that the
  // program could not be started, both apart from the 0 and 1 the tests expect from moxiset.
  if (pid == 0) {
    if (chdir(dir.path().c_str()) != 0) _exit(126);
    int in = open(".stdin", O_RDONLY);
    int out = open(".stdout", O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int err = open(".stderr", O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (in < 0 || out < 0 || err < 0) _exit(126);
    // The files take the places of standard input, output and error, which the started program
    // inherits.
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    std::string exe = std::string(SUITE_DIR) + "/moxiset.exe";
    execl(exe.c_str(), "moxiset.exe", static_cast<char*>(nullptr));
    _exit(127);
  }
  RunResult r;
  int status = 0;
  // The output files are read only after the child has ended, when they are complete.
  waitpid(pid, &status, 0);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  r.out = ReadFile(dir / ".stdout");
  r.err = ReadFile(dir / ".stderr");
  return r;
}

long Block(const std::string& file, std::string_view marker) {
  std::optional<common::BlockHit> hit = common::FindBlock(file, 210, marker);
  // -1 marks a missing block, since a real offset can be 0.
  return hit ? hit->blockOffset : -1;
}

TEST(EndToEnd, ScriptedRunWritesThePrinterIntoBothPrograms) {
  ScratchDir dir;
  testing_support::CopyProgram("moxi.exe", dir.path());
  testing_support::CopyProgram("veld.exe", dir.path());
  // The contents before the run are the base from which the expected files are built.
  const std::string moxi = ReadFile("moxi.exe"), veld = ReadFile("veld.exe");
  const long moxiCodes = Block(moxi, moxiset::kCodesMarker);
  const long moxiSettings = Block(moxi, moxiset::kSettingsMarker);
  const long veldCodes = Block(veld, moxiset::kCodesMarker);
  const long veldSettings = Block(veld, moxiset::kSettingsMarker);
  ASSERT_GE(moxiCodes, 0) << "moxi.exe carries no printer-code block";
  ASSERT_GE(moxiSettings, 0) << "moxi.exe carries no settings block";
  ASSERT_GE(veldCodes, 0) << "veld.exe carries no printer-code block";
  ASSERT_GE(veldSettings, 0) << "veld.exe carries no settings block";

  // New definition, named EPSON, "B" = ESC "W1", then a key that is no letter.
  RunResult r = RunMoxiset(dir, "\nEPSON\nB27\nW\n1\n\n\n");
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("PLEASE CHOICE"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("TYPE OF PRINTER?"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Code 1    ? 27"), std::string::npos) << r.out;

  const std::string definition = moxiset_test::Definition("EPSON", {{'B', "\x1bW1"}});
  EXPECT_EQ(ReadFile("MOXISET.PRN"), definition);

  std::string expectedMoxi = moxi;
  // The block's first 10 bytes stay as they are; the table and the code area, 28 + 172 = 200
  // bytes, come from the definition.
  expectedMoxi.replace(moxiCodes + 10, 200, definition.substr(10));
  std::string newMoxi = ReadFile("moxi.exe");
  // Comparing inside EXPECT_TRUE keeps a failure from printing two whole programs.
  EXPECT_TRUE(newMoxi == expectedMoxi) << "moxi.exe changed outside its printer codes";
  EXPECT_EQ(common::PrinterCode(newMoxi.substr(moxiCodes, 215), 'B'), "\x1bW1");

  std::string expectedVeld = veld;
  expectedVeld.replace(veldCodes + 10, 200, definition.substr(10));
  // veld.exe also takes 46 bytes of settings from moxi.exe, whose own settings stay unchanged.
  expectedVeld.replace(veldSettings + 10, 46, moxi.substr(moxiSettings + 10, 46));
  std::string newVeld = ReadFile("veld.exe");
  EXPECT_TRUE(newVeld == expectedVeld) << "veld.exe changed outside the owned positions";
  // PrinterCode takes the letter in either case.
  EXPECT_EQ(common::PrinterCode(newVeld.substr(veldCodes, 215), 'b'), "\x1bW1");
  EXPECT_EQ(newVeld.substr(veldSettings + 10, 46), moxi.substr(moxiSettings + 10, 46));

  // A second run picking EPSON with no change gives the same files.
  r = RunMoxiset(dir, "1\n.");
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("1----EPSON"), std::string::npos) << r.out;
  EXPECT_EQ(ReadFile("MOXISET.PRN"), definition);
  EXPECT_TRUE(ReadFile("moxi.exe") == expectedMoxi);
  EXPECT_TRUE(ReadFile("veld.exe") == expectedVeld);
}

TEST(EndToEnd, RunWithoutTheProgramsSaysSo) {
  ScratchDir dir;
  RunResult r = RunMoxiset(dir, "\nEPSON\nB27\n\n\n");
  EXPECT_EQ(r.status, 1) << r.out << r.err;  // a script must not take this for a set-up
  // The definition is saved even though no program could be set up, so the runs below can pick it
  // with "1".
  EXPECT_EQ(ReadFile("MOXISET.PRN"), moxiset_test::Definition("EPSON", {{'B', "\x1b"}}));
  EXPECT_EQ(r.err, "moxiset: no moxi.exe in this directory: no program was changed.\n");
  // Something else by that name: the message says what it is.
  testing_support::WriteFile("moxi.exe", std::string(5000, 'x'));
  r = RunMoxiset(dir, "1\n.");
  EXPECT_EQ(r.err, "moxiset: moxi.exe is too short for a program file of the suite (5000 bytes): "
                   "no program was changed.\n");
  // The file must go before a directory can take its name.
  std::filesystem::remove("moxi.exe");
  std::filesystem::create_directory("moxi.exe");
  r = RunMoxiset(dir, "1\n.");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "moxiset: moxi.exe is not a file: no program was changed.\n");
  std::filesystem::remove("moxi.exe");
  // With both programs in place nothing is said.
  testing_support::CopyProgram("moxi.exe", dir.path());
  testing_support::CopyProgram("veld.exe", dir.path());
  r = RunMoxiset(dir, "1\n.");
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(r.err, "");
}

TEST(EndToEnd, InputEndingEarlyChangesNothingAndFails) {
  ScratchDir dir;
  testing_support::CopyProgram("moxi.exe", dir.path());
  testing_support::CopyProgram("veld.exe", dir.path());
  const std::string moxi = ReadFile("moxi.exe"), veld = ReadFile("veld.exe");
  // The input stops where the second byte of B's code is asked for.
  RunResult r = RunMoxiset(dir, "\nEPSON\nB27\n");
  EXPECT_NE(r.status, 0);
  // The message belongs on standard error only, so the screen output stays free of it.
  EXPECT_NE(r.err.find("input ended"), std::string::npos) << r.err;
  EXPECT_EQ(r.out.find("input ended"), std::string::npos) << r.out;
  // The unfinished definition is not saved.
  EXPECT_EQ(ReadFile("MOXISET.PRN"), "");
  EXPECT_TRUE(ReadFile("moxi.exe") == moxi);
  EXPECT_TRUE(ReadFile("veld.exe") == veld);
}

TEST(EndToEnd, OnATerminal) {
  ASSERT_TRUE(testing_support::TmuxAvailable()) << "tmux is needed for the terminal tests";
  ScratchDir dir;
  testing_support::CopyProgram("moxi.exe", dir.path());
  testing_support::CopyProgram("veld.exe", dir.path());
  const std::string moxi = ReadFile("moxi.exe");
  const long moxiCodes = Block(moxi, moxiset::kCodesMarker);
  ASSERT_GE(moxiCodes, 0);
  // One saved definition gives the menu a first entry to show.
  WriteFile("MOXISET.PRN", moxiset_test::Definition("EPSON", {{'A', "\x1b@"}}));

  testing_support::TmuxSession::Options o;
  o.dir = dir.path();
  testing_support::TmuxSession t({std::string(SUITE_DIR) + "/moxiset.exe"}, o);
  ASSERT_TRUE(t.started());
  ASSERT_TRUE(t.WaitForRow(4, std::string(61, ' ') + "PLEASE CHOICE")) << t.ScreenText();
  EXPECT_EQ(t.Row(1), "1----EPSON");
  EXPECT_EQ(t.Cursor(), std::make_pair(8, 64));
  t.SendText("x");  // no number: asked again
  t.SendKeys({"Enter"});
  // "0" asks for a new definition, as the empty answer does in the piped run.
  t.SendText("0");
  t.SendKeys({"Enter"});
  ASSERT_TRUE(t.WaitForRow(1, "TYPE OF PRINTER?")) << t.ScreenText();
  // A name of six characters keeps five (10 bytes); Backspace erases one whole.
  t.SendText("实达打印机器X");
  // The two Backspaces remove X and 器. The five characters left take 10 bytes, which fills the
  // name field.
  t.SendKeys({"BSpace", "BSpace", "Enter"});
  ASSERT_TRUE(t.WaitForRow(2, "Input A or B or C ...")) << t.ScreenText();
  EXPECT_EQ(t.Row(1), "PRINTER TYPE :实达打印机");
  EXPECT_EQ(t.Cursor(), std::make_pair(2, 22));
  t.SendKeys({"b"});
  ASSERT_TRUE(t.WaitForRow(3, "Code 1    ?")) << t.ScreenText();
  EXPECT_EQ(t.Row(2), "Input A or B or C ...^B");
  // The empty last answer ends the code, which leaves ESC "W1" for B.
  for (const char* answer : {"27", "W", "1", ""}) {
    t.SendText(answer);
    t.SendKeys({"Enter"});
  }
  ASSERT_TRUE(t.WaitForRow(2, "Input A or B or C ...")) << t.ScreenText();
  // Escape is no letter, so it ends the editing and the program finishes normally.
  t.SendKeys({"Escape"});
  EXPECT_EQ(t.WaitExit(), std::optional<int>(0)) << t.ScreenText();
  // The last screen stays readable in the terminal (tmux may have moved
  // its first row into the history when the pane ended).
  const std::string shown = t.Command({"capture-pane", "-p", "-S", "-25", "-t", "main"});
  EXPECT_NE(shown.find("PRINTER TYPE :实达打印机\nInput A or B or C ...\n"), std::string::npos)
      << shown;

  const std::string definition =
      moxiset_test::Definition(common::Gb("实达打印机"), {{'B', "\x1bW1"}});
  // The new definition is added behind the saved one, which stays as it was.
  EXPECT_EQ(ReadFile("MOXISET.PRN"),
            moxiset_test::Definition("EPSON", {{'A', "\x1b@"}}) + definition);
  std::string expected = moxi;
  // moxi.exe gets the codes of the definition just made, not those of the first one in the file.
  expected.replace(moxiCodes + 10, 200, definition.substr(10));
  EXPECT_TRUE(ReadFile("moxi.exe") == expected);
}

// The one-key question of the code editor answered with a Chinese
// character: the whole character is the key that ends the editing, and
// the definition holds exactly what was typed.
TEST(EndToEnd, OneKeyAnswerTakesAWholeChineseCharacter) {
  ASSERT_TRUE(testing_support::TmuxAvailable()) << "tmux is needed for the terminal tests";
  ScratchDir dir;
  testing_support::CopyProgram("moxi.exe", dir.path());
  testing_support::CopyProgram("veld.exe", dir.path());
  // The printer file starts empty, so afterwards it must hold the new definition and nothing else.
  WriteFile("MOXISET.PRN", "");
  testing_support::TmuxSession::Options o;
  o.dir = dir.path();
  testing_support::TmuxSession t({std::string(SUITE_DIR) + "/moxiset.exe"}, o);
  ASSERT_TRUE(t.started());
  ASSERT_TRUE(t.WaitFor("PLEASE CHOICE", 15000)) << t.ScreenText();
  t.SendText("0");
  t.SendKeys({"Enter"});
  ASSERT_TRUE(t.WaitForRow(1, "TYPE OF PRINTER?", 15000)) << t.ScreenText();
  t.SendText("中文");
  t.SendKeys({"Enter"});
  ASSERT_TRUE(t.WaitForRow(2, "Input A or B or C ...", 15000)) << t.ScreenText();
  t.SendText("c");
  ASSERT_TRUE(t.WaitForRow(3, "Code 1    ?", 15000)) << t.ScreenText();
  // 27 and an empty answer give C a code of the single byte ESC.
  for (const char* answer : {"27", ""}) {
    t.SendText(answer);
    t.SendKeys({"Enter"});
  }
  ASSERT_TRUE(t.WaitForRow(2, "Input A or B or C ...", 15000)) << t.ScreenText();
  t.SendText("是");
  // The one character is enough to end the program; no Enter is sent after it.
  EXPECT_EQ(t.WaitExit(15000), std::optional<int>(0)) << t.ScreenText();
  EXPECT_EQ(ReadFile("MOXISET.PRN"),
            moxiset_test::Definition(common::Gb("中文"), {{'C', "\x1b"}}));
}

}  // namespace
