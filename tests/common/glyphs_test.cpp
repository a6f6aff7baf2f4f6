#include "common/glyphs.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cwchar>
#include <string>

using common::Cell;
using common::kScreenCols;
using namespace common::glyphs;

namespace {

// wcwidth as a UTF-8 terminal has it (the presenter runs in such a locale).
class Glyphs : public ::testing::Test {
 protected:
  void SetUp() override {
    old_ = std::setlocale(LC_CTYPE, nullptr);
    ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
  }
  void TearDown() override { std::setlocale(LC_CTYPE, old_.c_str()); }
  static int Width(wchar_t c) { return wcwidth(c); }

  static void Row(Cell* cells, const std::string& bytes) {
    for (int c = 0; c < kScreenCols; ++c) cells[c] = Cell{' ', 0x07};
    for (size_t i = 0; i < bytes.size() && i < kScreenCols; ++i)
      cells[i].ch = static_cast<unsigned char>(bytes[i]);
  }

 private:
  std::string old_;
};

TEST_F(Glyphs, OneRowOfEveryKindGivesTheExactTerminalCells) {
  Cell cells[kScreenCols];
  Row(cells,
      "AB"
      "\xD6\xD0"   // 中, two columns
      "\xA1\xF0"   // ○, ambiguous: one column and a blank
      "\xA9\xB2"   // ┎ type 1 top-left: right arm light
      "\xA9\xA7"   // ┃ type 1 vertical: no right arm
      "\xA6\xB2"   // type 2 top-left, drawn as type 1
      "\xA6\xE6"   // type 2 cross
      "\xA9\xB3"   // ┏ type 4: right arm heavy
      "\xD7\xFA"   // a cell GB2312 leaves empty: no glyph
      "\xA1\xAA"   // — repeated
      "\xA1\xAE"   // ‘ after the blank
      "\xA1" "x"   // a lone high byte
      "\xA9\xA4"); // ─
  cells[2].attr = cells[3].attr = 0x1E;
  cells[79].ch = 0xB0;  // a pair would start in column 80

  TermRow row = RenderRow(cells, Width);

  struct Want {
    wchar_t ch;
    bool wide;
  };
  const Want want[] = {
      {L'A', false},  {L'B', false},  {L'中', true},  {0, false},     {L'○', false},
      {L' ', false},  {L'┎', false},  {L'─', false},  {L'┃', false},  {L' ', false},
      {L'┎', false},  {L'─', false},  {L'╂', false},  {L'─', false},  {L'┏', false},
      {L'━', false},  {L'〓', true},  {0, false},     {L'—', false},  {L'—', false},
      {L' ', false},  {L'‘', false},  {kNarrowMark, false}, {L'x', false}, {L'─', false},
      {L'─', false},
  };
  for (size_t i = 0; i < sizeof want / sizeof want[0]; ++i) {
    EXPECT_EQ(row[i].ch, want[i].ch) << "column " << i + 1;
    EXPECT_EQ(row[i].wide, want[i].wide) << "column " << i + 1;
  }
  for (int c = 26; c < 79; ++c) EXPECT_EQ(row[c].ch, L' ') << "column " << c + 1;
  EXPECT_EQ(row[79].ch, kNarrowMark);
  EXPECT_FALSE(row[79].wide);
  EXPECT_EQ(row[2].attr, 0x1E);
  EXPECT_EQ(row[3].attr, 0x1E);
  EXPECT_EQ(row[4].attr, 0x07);

  EXPECT_EQ(RowText(row), "AB中○ ┎─┃ ┎─╂─┏━〓—— ‘\xEF\xBF\xBDx──" + std::string(53, ' ') + "\xEF\xBF\xBD");
}

TEST_F(Glyphs, RulingsOfEveryLineTypeJoinAcrossTheirCells) {
  // A top border of each type: corner, horizontal, T, horizontal, corner.
  const struct {
    const char* bytes;
    const char* text;
  } cases[] = {
      {"\xA9\xB2\xA9\xA4\xA9\xD4\xA9\xA4\xA9\xB6", "┎───┰───┒"},
      {"\xA6\xB2\xA6\xA4\xA6\xD4\xA6\xA4\xA6\xB6", "┎───┰───┒"},
      {"\xA9\xB0\xA9\xA4\xA9\xD0\xA9\xA4\xA9\xB4", "┌───┬───┐"},
      {"\xA9\xB3\xA9\xA5\xA9\xD7\xA9\xA5\xA9\xB7", "┏━━━┳━━━┓"},
      {"\xA9\xB1\xA9\xA5\xA9\xD3\xA9\xA5\xA9\xB5", "┍━━━┯━━━┑"},
  };
  for (const auto& c : cases) {
    Cell cells[kScreenCols];
    Row(cells, c.bytes);
    EXPECT_EQ(RowText(RenderRow(cells, Width)), c.text) << c.text;
  }
}

TEST_F(Glyphs, FirstByteAloneAtTheWindowEdgeShowsABlank) {
  Cell cells[kScreenCols];
  // 中 cut after its first byte in column 78; a lone byte elsewhere.
  Row(cells, std::string(5, 'a') + "\xD6" + std::string(71, 'a') + "\xD6");
  EXPECT_EQ(RowText(RenderRow(cells, Width, 78)),
            "aaaaa\xEF\xBF\xBD" + std::string(71, 'a'));
  EXPECT_EQ(RowText(RenderRow(cells, Width)),
            "aaaaa\xEF\xBF\xBD" + std::string(71, 'a') + "\xEF\xBF\xBD");
  // A whole character in columns 77-78 is drawn as it is.
  Row(cells, std::string(76, 'a') + "\xD6\xD0");
  EXPECT_EQ(RowText(RenderRow(cells, Width, 78)), std::string(76, 'a') + "中");
}

TEST_F(Glyphs, ControlAndLowBytesShowTheirPcShapes) {
  Cell cells[kScreenCols];
  Row(cells, std::string("\x10\x11\x7f\x80", 4) + std::string(1, '\0'));
  EXPECT_EQ(RowText(RenderRow(cells, Width)), "►◄⌂Ç");
}

TEST(GlyphColours, DosColoursInCgaOrder) {
  // curses: 0 black, 1 red, 2 green, 3 yellow, 4 blue, 5 magenta, 6 cyan, 7 white
  const int want[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  for (int dos = 0; dos < 16; ++dos) {
    TermColour c = MapAttr(static_cast<unsigned char>(dos));
    EXPECT_EQ(c.fg, want[dos & 7]) << dos;
    EXPECT_EQ(c.bright, dos >= 8) << dos;
    EXPECT_EQ(c.bg, 0) << dos;
  }
  TermColour c = MapAttr(0x4E);  // yellow on red
  EXPECT_EQ(c.fg, 3);
  EXPECT_TRUE(c.bright);
  EXPECT_EQ(c.bg, 1);
}

}  // namespace

// Pairs with bytes up to FFh: each decodes on its own, whatever was drawn
// before (a pair that reaches FFh never stands in for another one).
TEST_F(Glyphs, PairsUpToByteFFDecodeEachOnItsOwn) {
  Cell cells[kScreenCols];
  Row(cells,
      "\xA1\xFF"   // no such character
      "\xA2\xA1"   // small Roman numeral one
      "\xFF\xFF"   // no such character
      "\xA3\xA1"   // full-width exclamation mark
      "\xA2\xFF"); // no such character
  TermRow row = RenderRow(cells, Width);
  const wchar_t want[] = {kWideMark, 0, L'ⅰ', L' ', kWideMark, 0, L'！', 0, kWideMark, 0};
  for (size_t i = 0; i < sizeof want / sizeof want[0]; ++i)
    EXPECT_EQ(row[i].ch, want[i]) << "column " << i + 1;
}

// Line type 2's row-06 codes are seven Greek letters too: each row of
// screen bytes is shown as the terminal would draw it, line type 2 not
// current unless the case says so.
TEST_F(Glyphs, RowSixCodesAreRulingsOnlyWhereTheyJoinOneOrTypeTwoIsCurrent) {
  const std::string D = "\xA6\xA4", H = "\xA6\xA7", S = "\xA6\xB2", X = "\xA6\xB6", m = "\xA6\xCC",
                    BL = "\xA6\xBA", BR = "\xA6\xBE";
  const struct {
    const char* what;
    std::vector<std::string> rows;
    bool typeTwo;
    std::vector<std::string> shown;
  } cases[] = {
      {"prose keeps its letters", {"dx=" + D + "t, " + m + "=0.3 " + S + "n"}, false, {"dx=Δ t, μ =0.3 Σ n"}},
      {"two letters that meet are still letters", {S + D}, false, {"Σ Δ"}},
      {"a box drawn in type 2 is ruled", {S + D + X, H + "  " + H, BL + D + BR}, false,
       {"┎───┒", "┃   ┃", "┖───┚"}},
      {"a rule of three pieces is ruled", {S + D + X}, false, {"┎───┒"}},
      {"a letter joining a row-09 ruling is ruled", {"\xA9\xC0" + D + "x"}, false, {"├───x"}},
      {"with type 2 current every code is ruled", {"dx=" + D}, true, {"dx=──"}},
  };
  for (const auto& c : cases) {
    common::ScreenModel screen;
    screen.lineTypeTwo = c.typeTwo;
    for (size_t r = 0; r < c.rows.size(); ++r) Row(&screen.at(static_cast<int>(r) + 1, 1), c.rows[r]);
    const std::vector<std::vector<bool>> rowSix = ScreenRowSixRulings(screen);
    for (size_t r = 0; r < c.shown.size(); ++r)
      EXPECT_EQ(RowText(RenderRow(screen.rowCells(static_cast<int>(r) + 1), kScreenCols, Width, 0, &rowSix[r])),
                c.shown[r])
          << c.what;
  }
}
