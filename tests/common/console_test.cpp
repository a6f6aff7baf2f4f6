#include "common/console.h"

#include <gtest/gtest.h>

#include "common/failures.h"
#include "common/scripted.h"
#include "common/text.h"

using namespace common;
namespace sc = common::scripted;

TEST(Screen, PrintWrapsAndScrollsLikeATeletype) {
  sc::Start();
  Locate(24, 79);
  Print("ab");  // b lands in column 80 and the cursor wraps past the text area
  EXPECT_EQ(CursorRow(), 24);
  EXPECT_EQ(CursorCol(), 1);
  EXPECT_EQ(ScreenByte(23, 79), 'a');
  EXPECT_EQ(ScreenByte(23, 80), 'b');
  Locate(25, 1);
  Print("status");
  EXPECT_EQ(sc::RowText(25), "status");  // row 25 is outside the scrolled area
  Locate(10, 1);
  PrintLine("x");
  EXPECT_EQ(CursorRow(), 11);
}

TEST(Screen, Int10ScrollsBandsAndWritesWithoutMoving) {
  sc::Start();
  for (int r = 1; r <= 5; ++r) {
    Locate(r, 1);
    Print(std::string(1, static_cast<char>('0' + r)));
  }
  INT10(0x0601, 0x1700, 0x0100, 0x044F);  // rows 2-5 up by one, fill attr 17h
  EXPECT_EQ(sc::RowText(1), "1");
  EXPECT_EQ(sc::RowText(2), "3");
  EXPECT_EQ(sc::RowText(4), "5");
  EXPECT_EQ(sc::RowText(5), "");
  EXPECT_EQ(ScreenAttr(5, 1), 0x17);
  INT10(0x0701, 0x0700, 0x0000, 0x044F);  // rows 1-5 down by one
  EXPECT_EQ(sc::RowText(1), "");
  EXPECT_EQ(sc::RowText(2), "1");
  Locate(24, 80);
  INT10(0x0A3C, 0x0002, 1, 0);  // '<' at row 24 column 80
  EXPECT_EQ(ScreenByte(24, 80), '<');
  EXPECT_EQ(ScreenAttr(24, 80), 0x02);
  EXPECT_EQ(CursorRow(), 24);
  EXPECT_EQ(CursorCol(), 80);
  EXPECT_EQ(sc::RowText(23), "");  // nothing scrolled
}

TEST(Input, LineEditingErasesDoubleByteCharactersWhole) {
  sc::Start();
  Locate(9, 10);
  sc::PushKeys("ab");
  sc::PushText("中");
  sc::PushKeys("\x08" "c\x08\x08");
  sc::PushScan(72);  // an extended key takes no part in a line
  sc::PushText("文x");
  sc::PushKeys("\r");
  EXPECT_EQ(InputLine(), "a" + Gb("文") + "x");
  EXPECT_EQ(sc::RowText(9), std::string(9, ' ') + "a文x");
  EXPECT_EQ(CursorRow(), 9);
}

TEST(Input, APasteTypesItsFirstLineWithoutAnsweringAndWithinTheLimit) {
  sc::Start();
  Locate(9, 1);
  sc::PushKeys("x");
  sc::PushPaste("d\x1bir/中文.txt\nsecond line");
  sc::PushKeys("\x08\r");
  EXPECT_EQ(InputLine(), "xdir/" + Gb("中文") + ".tx");
  EXPECT_EQ(sc::RowText(9), "xdir/中文.tx");
  sc::PushPaste("abcdef");
  sc::PushKeys("\r");
  EXPECT_EQ(InputLine(4), "abcd");
}

TEST(Input, NumberIsAskedAgainUntilWellFormed) {
  sc::Start();
  Locate(3, 5);
  sc::PushKeys("12x\r 7 \r");
  EXPECT_EQ(InputNumber(), 7);
  EXPECT_EQ(sc::RowText(3), "     7");
  sc::PushKeys("\r");
  EXPECT_EQ(InputNumber(), 0);
}

TEST(Input, ScriptRunningDryEndsTheInput) {
  sc::Start();
  EXPECT_EQ(PollKey(), "");
  EXPECT_TRUE(InputIdle());
  EXPECT_THROW(WaitKey(), InputEnded);
  sc::PushScan(59);
  EXPECT_EQ(WaitKey(), std::string("\0;", 2));
  EXPECT_TRUE(AnswerIs("y", 'Y'));
  EXPECT_TRUE(AnswerIs("N", 'n'));
  EXPECT_FALSE(AnswerIs(std::string("\0\x15", 2), 'y'));
}

TEST(Screen, TranscriptKeepsRowsThatLeaveTheScreen) {
  sc::Start();
  Screen().recordTranscript = true;
  PrintLine("first");
  for (int i = 0; i < 23; ++i) PrintLine("more");
  EXPECT_EQ(Screen().scrolledOut, Gb("first") + "\n");
  Locate(5, 1);
  Print("shown");
  Cls();
  EXPECT_NE(Screen().scrolledOut.find("shown\n"), std::string::npos);
}

TEST(Input, BreakKeyEndsTheInputOnlyWhenAsked) {
  sc::Start();
  sc::PushKeys("ab\x03" "c\r");
  EXPECT_EQ(InputLine(), "abc");  // the editor's Ctrl+C is an ordinary key
  SetBreakKeyEndsInput(true);
  sc::PushKeys("ab\x03");
  EXPECT_THROW(InputLine(), InputEnded);
  sc::PushKeys("\x03");
  EXPECT_THROW(WaitKey(), InputEnded);
}

TEST(Input, AWrappedAnswerIsErasedAcrossRowsAndKeepsPairsWhole) {
  sc::Start();
  Locate(24, 75);
  sc::PushKeys("abcde");
  sc::PushText("中");  // would start in column 80: goes to the next row whole
  sc::PushKeys("\x08\x08" "x\r");
  EXPECT_EQ(InputLine(), "abcdx");
  // The first wrap scrolled the screen: the answer's row is now 23.
  EXPECT_EQ(sc::RowText(23), std::string(74, ' ') + "abcdx");
  EXPECT_EQ(sc::RowText(24), "");
}
