/*
 * Checks the bytes one text line turns into on its way to the printer. PrintedLine gets the line,
 * a margin, the code table and a CellInsertion, and the expected string holds margin blanks, text
 * with caret codes replaced, and the closing CR LF. With insertion on, "^n" takes the n-th cell of
 * the cursor line, which CellText cuts out between rulings.
 */
#include "moxi/print/line_output.h"

#include <gtest/gtest.h>

#include "common/linetypes.h"
#include "tests/common/shipped_blocks.h"

using moxi::print::CellInsertion;
using moxi::print::CellText;
using moxi::print::PrintedLine;

namespace {

const std::string kCodes = shipped::MoxiCodes();
// Must stay above kRow, which is built from it: objects in one file are initialized in order of
// definition.
const std::string kVert3 = common::RoleChar(common::LoadLineType(3), common::kVertical);  // A9A6
const std::string kVert1 = common::RoleChar(common::LoadLineType(1), common::kVertical);  // A9A7

// With insertion off, "^1" prints as typed, even where a cell would exist.
CellInsertion Off() { return CellInsertion{}; }
CellInsertion On(const std::string& cursorLine) { return CellInsertion{true, cursorLine, kVert3}; }

// A table row in line type 3: |甲|bb|ccc|1234|
const std::string kRow = kVert3 + "\xbc\xd7" + kVert3 + "bb" + kVert3 + "ccc" + kVert3 + "1234" + kVert3;

struct Case {
  const char* name;
  std::string line;
  // Counted from 1: margin 1 adds no blanks, margin 4 adds three.
  int margin;
  CellInsertion cells;
  std::string sent;
};

}  // namespace

TEST(LineOutput, ExactBytes) {
  const Case cases[] = {
      {"plain text", "abc", 1, Off(), "abc\r\n"},
      {"empty line", "", 1, Off(), "\r\n"},
      {"left margin", "abc", 4, Off(), "   abc\r\n"},
      {"^B default code", "^B", 1, Off(), "\x1bIB\r\n"},
      {"^b same code", "x^by", 1, Off(), "x\x1bIBy\r\n"},
      {"^E empty code drops the letter", "a^Eb", 1, Off(), "ab\r\n"},
      {"^A multi-byte code", "^A", 1, Off(), "aaaaaaayyn\x0b" "1\x0b\r\n"},
      {"codes in sequence", "^Y^Z", 1, Off(), "\x1c\x1a\r\n"},
      {"line ending in ^", "ab^", 1, Off(), "ab\r\n"},
      {"line ending in ^^", "ab^^", 1, Off(), "ab^\r\n"},
      {"a caret, a caret and A", "^^A", 1, Off(), "^aaaaaaayyn\x0b" "1\x0b\r\n"},
      {"^1 with cell insertion off", "^1 x", 1, Off(), "^1 x\r\n"},
      {"^%", "^%", 1, Off(), "^%\r\n"},
      {"^0", "^0", 1, On(kRow), "^0\r\n"},
      {"caret before a blank", "^ B", 1, Off(), "^ B\r\n"},
      {"caret before a Chinese character", "^\xbc\xd7", 1, Off(), "^\xbc\xd7\r\n"},
      {"rulings pass unchanged", kVert1 + "A" + kVert3, 2, Off(), " " + kVert1 + "A" + kVert3 + "\r\n"},
      // Cell insertion: "^" and w - 1 bytes after it (w = cell length, at
      // least 3) are replaced by the cell text.
      {"cell of 3 bytes fills its field", "[^3 ]", 1, On(kRow), "[ccc]\r\n"},
      {"cell of 4 bytes", "[^4  ]", 1, On(kRow), "[1234]\r\n"},
      {"cell of 2 bytes replaces 3", "[^2 ]", 1, On(kRow), "[bb]\r\n"},
      {"cell of 1 byte replaces 3", "[^1 ]x", 1, On(kVert3 + "7" + kVert3), "[7]x\r\n"},
      {"cell of 1 Chinese character replaces 3", "[^1 ]", 1, On(kRow), "[\xbc\xd7]\r\n"},
      {"blanks before the number", "[^ 3]", 1, On(kRow), "[ccc]\r\n"},
      {"code after a field", "^2 ^B", 1, On(kRow), "bb\x1bIB\r\n"},
      {"field at the end of the line", "^3", 1, On(kRow), "ccc\r\n"},
      {"cell beyond the last ruling", "^5 ", 1, On(kRow), "^5 \r\n"},
      {"number is digits only", "^1   20", 1, On(kRow), "\xbc\xd7  20\r\n"},
      {"field bytes after the field stay", "^3 X", 1, On(kRow), "cccX\r\n"},
  };
  // EXPECT_EQ lets the remaining rows run after a mismatch, so the name is needed to tell which
  // one failed.
  for (const Case& c : cases)
    EXPECT_EQ(PrintedLine(c.line, c.margin, kCodes, c.cells), c.sent) << c.name;
}

TEST(LineOutput, CellNeedsTwoRulingsOfTheCurrentType) {
  const std::string two = kVert3 + "aaa" + kVert3 + "bbb";
  // The field is 3 bytes wide but the line ends after 2, so the replacement stops at the end of
  // the line.
  EXPECT_EQ(PrintedLine("^1", 1, kCodes, On(two)), "aaa\r\n");
  // No ruling closes "bbb", so it is no cell and "^2" stays as text.
  EXPECT_EQ(PrintedLine("^2", 1, kCodes, On(two)), "^2\r\n");
  // Rulings of another line type are plain text.
  const std::string other = kVert1 + "aaa" + kVert1 + "bbb" + kVert1;
  EXPECT_EQ(PrintedLine("^1", 1, kCodes, On(other)), "^1\r\n");
}

TEST(LineOutput, RulingMatchesWholePairsOnly) {
  // A6 A9 A6 A9: the vertical A9A6 straddles two other characters and is none.
  const std::string straddle = "\xa6\xa9\xa6\xa9" + std::string("x") + kVert3 + "yyy" + kVert3;
  // A plain byte search would find A9 A6 at offset 1 and make "yyy" the second cell instead of the
  // first.
  EXPECT_EQ(CellText(straddle, 1, kVert3), "yyy");
  // Two real rulings enclose one cell; asking for a second gives an empty string.
  EXPECT_EQ(CellText(straddle, 2, kVert3), "");
}

TEST(LineOutput, NarrowFieldKeepsTheNextCharacterWhole) {
  // "^1" right before a ruling: dropping two bytes would split the pair.
  const std::string row = kVert3 + "abc" + kVert3;
  // Width 3 covers "^1" and only the first byte of the ruling, so the ruling stays.
  EXPECT_EQ(PrintedLine("^1" + kVert3 + "z", 1, kCodes, On(row)), "abc" + kVert3 + "z\r\n");
  // A field that reaches just past the pair takes it whole.
  const std::string wide = kVert3 + "abcd" + kVert3;
  // Width 4 covers "^1" and both bytes of the ruling, which is replaced along with them.
  EXPECT_EQ(PrintedLine("^1" + kVert3 + "z", 1, kCodes, On(wide)), "abcdz\r\n");
}
