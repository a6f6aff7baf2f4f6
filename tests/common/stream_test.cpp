#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "common/console.h"
#include "common/failures.h"
#include "common/keys.h"
#include "common/stream.h"
#include "common/text.h"

using namespace common;

namespace {

// A stream presenter reading the given stdin bytes from a pipe and writing
// its transcript to a temporary file.
class StreamFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    in_ = fds[0];
    feed_ = fds[1];
    out_ = fileno(tmp_ = std::tmpfile());
    presenter_ = MakeStreamPresenterOn(in_, out_);
  }
  void TearDown() override {
    presenter_.reset();
    close(in_);
    if (feed_ >= 0) close(feed_);
    std::fclose(tmp_);
  }
  void Feed(std::string_view bytes, bool end = true) {
    ASSERT_EQ(write(feed_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    if (end) {
      close(feed_);
      feed_ = -1;
    }
  }
  std::string Transcript() {
    std::string s;
    char buf[4096];
    ssize_t n;
    lseek(out_, 0, SEEK_SET);
    while ((n = read(out_, buf, sizeof buf)) > 0) s.append(buf, static_cast<size_t>(n));
    return s;
  }
  void Put(int row, int col, std::string_view bytes) {
    for (size_t i = 0; i < bytes.size(); ++i) screen_.at(row, col + static_cast<int>(i)).ch = static_cast<unsigned char>(bytes[i]);
    screen_.dirty[row - 1] = true;
    screen_.row = row;
    screen_.col = col + static_cast<int>(bytes.size());
  }
  std::string Key(int timeoutMs = -1) {
    auto k = presenter_->ReadKey(screen_, timeoutMs);
    return k ? *k : std::string("<none>");
  }

  int in_ = -1, feed_ = -1, out_ = -1;
  std::FILE* tmp_ = nullptr;
  ScreenModel screen_;
  std::unique_ptr<Presenter> presenter_;
};

TEST_F(StreamFixture, KeyWaitsTakeOneKeystrokeEach) {
  Feed("a中\x1b[1;5D\x1bOP\x1b" "3\xCC\x81\r\nx\ny");
  EXPECT_EQ(Key(), "a");
  EXPECT_EQ(Key(), "\xD6");  // a Chinese character comes as its two bytes
  EXPECT_EQ(Key(), "\xD0");
  EXPECT_EQ(Key(), keys::Ext(115));
  EXPECT_EQ(Key(), keys::Ext(59));
  EXPECT_EQ(Key(), keys::Ext(61));  // Alt+3 for F3
  // A combining mark fits no cell and gives no key; a line end is Enter.
  EXPECT_EQ(Key(), "\r");
  EXPECT_EQ(Key(), "x");
  EXPECT_EQ(Key(), "\r");
  EXPECT_EQ(Key(), "y");
  // End of input: a poll says "no key", a wait ends the input.
  EXPECT_EQ(Key(0), "<none>");
  EXPECT_THROW(Key(), InputEnded);
  EXPECT_THROW(Key(20), InputEnded);
}

TEST_F(StreamFixture, SequencesSplitAcrossSlowReadsStayWhole) {
  // Pieces that come 60 ms apart, longer than the escape delay.
  const std::string longSequence = "\x1b[" + std::string(30, '1') + "~";
  const char* pieces[] = {"\x1b[1", "5~\xE4\xB8", "\xAD" "a", "\x1b[1111111", longSequence.c_str() + 9, "b"};
  for (const char* p : pieces) {
    Feed(p, false);
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
  }
  Feed("", true);
  EXPECT_EQ(Key(), keys::Ext(63));  // F5
  EXPECT_EQ(Key(), "\xD6");         // 中
  EXPECT_EQ(Key(), "\xD0");
  EXPECT_EQ(Key(), "a");
  EXPECT_EQ(Key(), "b");  // the over-long sequence is no key and types nothing
  EXPECT_THROW(Key(), InputEnded);
}

TEST_F(StreamFixture, ControlBytesOnTheScreenPrintAsBlanks) {
  Feed("x");
  Put(1, 1, "A\x1b[31mB\x07" "C\x7f" + Gb("中"));
  EXPECT_EQ(Key(), "x");
  EXPECT_EQ(Transcript(), "A [31mB C 中");
}

TEST_F(StreamFixture, LineWaitsTakeTheBytesUpToTheLineEnd) {
  Feed("abc\r\n中文\rlast\n\nno end");
  EXPECT_EQ(presenter_->ReadLine(screen_), "abc");
  EXPECT_EQ(presenter_->ReadLine(screen_), Gb("中文"));
  EXPECT_EQ(presenter_->ReadLine(screen_), "last");
  EXPECT_EQ(presenter_->ReadLine(screen_), "");
  EXPECT_EQ(presenter_->ReadLine(screen_), "no end");
  EXPECT_THROW(presenter_->ReadLine(screen_), InputEnded);
}

TEST_F(StreamFixture, AWaitWithNothingComingTimesOutWithoutEndingTheInput) {
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(Key(30), "<none>");
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(25));
  Feed("\x1b", false);  // a lone Esc is Esc once nothing follows it
  EXPECT_EQ(Key(200), "\x1b");
}

TEST_F(StreamFixture, TranscriptKeepsPromptsAndAnswersOnOneLine) {
  Feed("data.dbf\ny");
  for (char& d : screen_.dirty) d = true;  // a cleared screen
  Put(1, 1, Gb("报表程序"));
  Put(3, 1, Gb("文件名? "));
  std::string name = *presenter_->ReadLine(screen_);
  EXPECT_EQ(Transcript(), "报表程序\n\n文件名? ");
  Put(3, 9, name);  // the echo of the answer
  Put(4, 1, "Continue (Y/N)? ");
  EXPECT_EQ(Key(), "y");
  Put(4, 17, "Y");
  Put(5, 1, "done");
  screen_.row = 6;
  screen_.col = 1;
  EXPECT_THROW(Key(), InputEnded);
  presenter_->Finish(screen_, false);
  EXPECT_EQ(Transcript(), "报表程序\n\n文件名? data.dbf\nContinue (Y/N)? Y\ndone\n");
}

TEST_F(StreamFixture, RowsThatScrolledOutComeFirstAndPollsDoNotFlush) {
  Feed("");
  screen_.scrolledOut = Gb("第一行") + "\n\n\nthird\n";
  Put(2, 1, "row two");
  EXPECT_EQ(Key(0), "<none>");
  EXPECT_EQ(Transcript(), "");
  presenter_->Finish(screen_, false);
  // Blank lines in a row print as one; rows are trimmed.
  EXPECT_EQ(Transcript(), "第一行\n\nthird\nrow two\n");
  presenter_->Finish(screen_, false);
  EXPECT_EQ(Transcript(), "第一行\n\nthird\nrow two\n");
}

TEST_F(StreamFixture, APromptLeftOpenIsEndedAtTheEnd) {
  Feed("");
  Put(1, 1, "Name? ");
  EXPECT_THROW(presenter_->ReadLine(screen_), InputEnded);
  presenter_->Finish(screen_, false);
  EXPECT_EQ(Transcript(), "Name? \n");
}

// The whole road through the console: stdin and stdout are the pipe and
// the file while the console runs.
TEST_F(StreamFixture, ConsoleInAPipe) {
  Feed(std::string("data.dbf\n") + "y");
  int savedIn = dup(0), savedOut = dup(1);
  std::fflush(stdout);
  dup2(in_, 0);
  dup2(out_, 1);
  std::string name, key;
  bool ended = false;
  InitConsole(ConsoleKind::Stream);
  Cls();
  PrintLine(Gb("报表程序"));
  PrintLine("");
  Print(Gb("文件名? "));
  name = InputLine();
  EndLine();
  Print("Continue (Y/N)? ");
  key = WaitKey();
  Print(key);
  EndLine();
  PrintLine("done");
  try {
    WaitKey();
  } catch (const InputEnded&) {
    ended = true;
  }
  ShutdownConsole();
  dup2(savedIn, 0);
  dup2(savedOut, 1);
  close(savedIn);
  close(savedOut);
  EXPECT_EQ(name, "data.dbf");
  EXPECT_EQ(key, "y");
  EXPECT_TRUE(ended);
  EXPECT_EQ(Transcript(), "报表程序\n\n文件名? data.dbf\nContinue (Y/N)? y\ndone\n");
}

}  // namespace
