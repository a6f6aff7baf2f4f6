// The bytes the terminal writer sends, for an xterm description: nothing
// for what the terminal already shows, no attribute reset after an update,
// the terminal's erase and scroll where they give the same picture.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <curses.h>
#include <term.h>

#include "common/terminal_writer.h"

namespace {

using common::term::Look;
using common::term::WireCell;
using common::term::WireRow;
using common::term::Writer;

class TerminalWriter : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(pipe2(fds_, O_NONBLOCK), 0);
    int err = 0;
    ASSERT_EQ(setupterm("xterm-256color", fds_[1], &err), OK) << "terminfo for xterm-256color";
    writer_ = std::make_unique<Writer>(fds_[1]);
  }
  void TearDown() override {
    close(fds_[0]);
    close(fds_[1]);
  }
  std::string Sent() {
    writer_->Flush();
    std::string out;
    char buf[4096];
    ssize_t n;
    while ((n = read(fds_[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
    return out;
  }
  static WireRow Row(const std::string& text, Look look, Look blank) {
    WireRow r(common::kScreenCols, WireCell{L' ', false, blank});
    for (size_t c = 0; c < text.size(); ++c) r[c] = WireCell{static_cast<wchar_t>(text[c]), false, look};
    return r;
  }
  int fds_[2] = {-1, -1};
  std::unique_ptr<Writer> writer_;
};

TEST_F(TerminalWriter, OnlyWhatChangedAndNoResetAtTheEnd) {
  const Look green{2, 0}, black{7, 0}, status{0, 2};
  writer_->DrawRow(0, Row("abc def", green, black));
  writer_->DrawRow(23, Row("status", status, status));
  writer_->PlaceCursor(0, 3, 1);
  std::string first = Sent();
  EXPECT_NE(first.find("abc def"), std::string::npos);
  // The same picture again: not a byte.
  writer_->DrawRow(0, Row("abc def", green, black));
  writer_->DrawRow(23, Row("status", status, status));
  writer_->PlaceCursor(0, 3, 1);
  EXPECT_EQ(Sent(), "");
  // One letter where the cursor stands: its colours (the status line's
  // were last) and the letter; the attributes stay as they are.
  writer_->DrawRow(0, Row("abcXdef", green, black));
  writer_->PlaceCursor(0, 4, 1);
  EXPECT_EQ(Sent(), "\x1b[32;40mX");
  writer_->DrawRow(0, Row("abcXYef", green, black));
  writer_->PlaceCursor(0, 5, 1);
  EXPECT_EQ(Sent(), "Y");
}

TEST_F(TerminalWriter, TrailingBlanksAreErasedAndScrollsReplayed) {
  const Look green{2, 0}, black{7, 0};
  WireRow longRow = Row(std::string(70, 'x'), green, black);
  writer_->DrawRow(2, longRow);
  Sent();
  // The end of the row becomes blank: one erase (xterm erases in the
  // current background) instead of 60 blanks.
  writer_->DrawRow(2, Row(std::string(10, 'x'), green, black));
  std::string erased = Sent();
  EXPECT_NE(erased.find("\x1b[K"), std::string::npos) << erased;
  EXPECT_LT(erased.size(), 30u) << erased;
  // A band scrolled up by one: the rows move on the terminal, only the new
  // bottom row is written.
  for (int r = 0; r < 5; ++r) writer_->DrawRow(r, Row("row " + std::to_string(r), green, black));
  Sent();
  writer_->ScrollBand(true, 1, 0, 4, black);
  for (int r = 0; r < 4; ++r) writer_->DrawRow(r, Row("row " + std::to_string(r + 1), green, black));
  writer_->DrawRow(4, Row("row 5", green, black));
  std::string scrolled = Sent();
  EXPECT_NE(scrolled.find("\x1b[1;5r"), std::string::npos) << scrolled;
  EXPECT_EQ(scrolled.find("row 1"), std::string::npos) << scrolled;
  EXPECT_NE(scrolled.find("row 5"), std::string::npos) << scrolled;
}

}  // namespace

namespace {

// A screen that becomes blank below its first rows (a question on a
// cleared screen): one erase, not a screenful of blanks; from the second
// row on, the terminal's clear and the first row again.
TEST_F(TerminalWriter, RowsThatBecomeBlankGoInOneErase) {
  const Look green{2, 0}, black{7, 0};
  for (int r = 0; r < 24; ++r) writer_->DrawRow(r, Row("line " + std::to_string(r + 1) + " of text", green, black));
  Sent();
  writer_->BlankFrom(3, black);
  for (int r = 0; r < 24; ++r) writer_->DrawRow(r, Row(r < 3 ? "line " + std::to_string(r + 1) + " of text" : "", green, black));
  std::string sent = Sent();
  EXPECT_EQ(sent, "\x1b[4;1H\x1b[J") << sent;
  // Nothing left to erase: nothing sent.
  writer_->BlankFrom(3, black);
  EXPECT_EQ(Sent(), "");
  writer_->BlankFrom(1, black);
  writer_->DrawRow(0, Row("Quit?", green, black));
  for (int r = 1; r < 24; ++r) writer_->DrawRow(r, Row("", green, black));
  sent = Sent();
  EXPECT_EQ(sent.find("\x1b[J"), std::string::npos) << sent;
  EXPECT_NE(sent.find("\x1b[H\x1b[2J"), std::string::npos) << sent;
  EXPECT_NE(sent.find("Quit?"), std::string::npos) << sent;
  EXPECT_EQ(sent.find("   "), std::string::npos) << sent;  // no blanks written
}

}  // namespace
