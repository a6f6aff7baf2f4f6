// The shell conventions of every program: --help, --version and unknown
// options answer on the right stream with the right status, and start
// nothing: no question, no file created, no program file touched.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <set>

#include "tests/harness/process.h"
#include "tests/harness/scratch.h"

namespace {

using testing_support::ReadFile;
using testing_support::RunCommand;
using testing_support::ScratchDir;

std::set<std::string> Listing(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) names.insert(e.path().filename());
  return names;
}

TEST(CommandLine, HelpVersionAndUnknownOptionsOfEveryProgram) {
  struct Case {
    std::vector<std::string> args;
    int status;
    bool onStdout;       // the answer's stream; the other stays empty
    std::string starts;  // what the answer begins with (NAME stands for the program)
  };
  const Case cases[] = {
      {{"--help"}, 0, true, "usage: NAME [--help] [--version]"},
      {{"-h"}, 0, true, "usage: NAME [--help] [--version]"},
      {{"--version"}, 0, true, "NAME (moxi suite) 1."},
      {{"--colour"}, 2, false, "NAME: unknown option --colour\nusage: NAME "},
      {{"-x", "--help"}, 2, false, "NAME: unknown option -x\n"},
      {{"--x\x1b]2;X\a"}, 2, false, "NAME: unknown option --x\\e]2;X\\a\n"},
  };
  for (const char* program : {"moxi.exe", "veld.exe", "moxiset.exe"}) {
    for (const Case& c : cases) {
      std::string what = std::string(program);
      for (const std::string& a : c.args) what += " " + a;
      SCOPED_TRACE(what);
      ScratchDir dir;
      testing_support::CopyProgram(program, dir.path());
      const std::string bytes = ReadFile(program);
      struct stat before{};
      ASSERT_EQ(stat(program, &before), 0);
      std::vector<std::string> argv = {dir / program};
      argv.insert(argv.end(), c.args.begin(), c.args.end());
      // Input that would answer a question, were one asked.
      testing_support::CommandResult r = RunCommand(argv, "sample.txt\r\ny\r\n");
      ASSERT_FALSE(r.timedOut);
      EXPECT_EQ(r.status, c.status);
      std::string want = c.starts;
      for (size_t at; (at = want.find("NAME")) != std::string::npos;) want.replace(at, 4, program);
      const std::string& answer = c.onStdout ? r.out : r.err;
      const std::string& other = c.onStdout ? r.err : r.out;
      EXPECT_EQ(answer.substr(0, want.size()), want) << answer;
      EXPECT_EQ(other, "");
      EXPECT_EQ(answer.find('\x1b'), std::string::npos) << "no terminal control";
      EXPECT_EQ(Listing(dir.path()), std::set<std::string>{program});
      struct stat after{};
      ASSERT_EQ(stat(program, &after), 0);
      EXPECT_TRUE(ReadFile(program) == bytes);
      EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
      EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    }
  }
}

TEST(CommandLine, BatchProgramsTakeNoFileNamesAndTheEditorOne) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"veld.exe", "sales.dbf"}, {"moxiset.exe", "x"}, {"moxi.exe", "a", "b"}}) {
    SCOPED_TRACE(args[0] + " " + args[1]);
    ScratchDir dir;
    testing_support::CopyProgram(args[0], dir.path());
    std::vector<std::string> argv = args;
    argv[0] = dir / args[0];
    testing_support::CommandResult r = RunCommand(argv);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("usage: " + args[0]), std::string::npos) << r.err;
    EXPECT_EQ(Listing(dir.path()), std::set<std::string>{args[0]});
  }
}

// The editor needs a terminal: without one it says so on standard error,
// with a file name given as well, and leaves the file alone.
TEST(CommandLine, EditorWithoutATerminalTellsStandardError) {
  ScratchDir dir;
  testing_support::CopyProgram("moxi.exe", dir.path());
  testing_support::WriteFile("doc.txt", "abc\r\n");
  testing_support::CommandResult r = RunCommand({dir / "moxi.exe", "doc.txt"}, "x");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("needs a terminal"), std::string::npos) << r.err;
  EXPECT_EQ(ReadFile("doc.txt"), "abc\r\n");
}

}  // namespace
