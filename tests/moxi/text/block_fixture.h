// Marking blocks on the scripted console, and what the block looks like.
#pragma once
#include <string>

#include "common/console.h"
#include "moxi/core/screen.h"
#include "tests/moxi/core/editor_fixture.h"

namespace core_test {

enum BlockKeys { kShiftF5 = 88, kShiftF6 = 89 };
constexpr char kCtrlB[] = "\x02", kCtrlE[] = "\x05", kCtrlK[] = "\x0b", kCtrlL[] = "\x0c",
               kCtrlO[] = "\x0f", kCtrlR[] = "\x12", kCtrlZ[] = "\x1a";

class BlockTest : public EditorTest {
 protected:
  // F8 at window row/column r1,c1 and again at r2,c2.
  void Mark(int r1, int c1, int r2, int c2) {
    Goto(r1, c1);
    Scan(kF8);
    Goto(r2, c2);
    Scan(kF8);
  }
  void ExpectBlock(int first, int count, int firstCol, int lastCol, const std::string& what = "") {
    EXPECT_EQ(E().blockFirst, first) << what;
    EXPECT_EQ(E().blockCount, count) << what;
    EXPECT_EQ(E().blockFirstCol, firstCol) << what;
    EXPECT_EQ(E().blockLastCol, lastCol) << what;
  }
  // The window rows with "<" in column 80, as a string of row numbers.
  std::string MarkedRows() {
    std::string rows;
    for (int r = 1; r <= E().displayRows; ++r)
      if (common::ScreenByte(r, 80) == '<') rows += std::to_string(r) + " ";
    return rows;
  }
  unsigned char NormalAttr() { return moxi::FillAttr(); }
  unsigned char HighlightAttr() { return common::ScreenAttr(moxi::StatusRow(), 1); }
  // Columns of row r (1-78) drawn highlighted, as "first-last" runs.
  std::string HighlightedColumns(int r) {
    std::string runs;
    for (int c = 1; c <= 79; ++c) {
      if (common::ScreenAttr(r, c) != HighlightAttr()) continue;
      int end = c;
      while (end < 79 && common::ScreenAttr(r, end + 1) == HighlightAttr()) ++end;
      runs += std::to_string(c) + "-" + std::to_string(end) + " ";
      c = end;
    }
    return runs;
  }
  // Window row r, text columns 1-78 only (no block marker), as UTF-8.
  std::string Text(int r) {
    return common::Utf8(common::TrimRight(RowBytes(r).substr(0, moxi::TextColumns())));
  }
  std::string Shown(int from, int to) {
    std::string out;
    for (int r = from; r <= to; ++r) out += Text(r) + "|";
    return out;
  }
  std::string Lines(int from, int to) {
    std::string out;
    for (int i = from; i <= to; ++i) out += Line(i) + "|";
    return out;
  }
};

}  // namespace core_test
