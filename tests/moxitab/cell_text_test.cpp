// Joining the lines of a cell, and the width that keeps a value's lines.
#include "moxitab/cell_text.h"

#include <gtest/gtest.h>

#include "common/text.h"

namespace moxitab {
namespace {

// In these bytes a Chinese character takes two, and the widths in the tests count the same way:
// "中文" fills 4.
std::vector<Bytes> Gb(const std::vector<std::string>& utf8) {
  std::vector<Bytes> out;
  for (const std::string& l : utf8) out.push_back(common::Gb(l));
  return out;
}

// A line that fills the width was cut by it and joins on: "中文的长说" is 10 of 10. "名称" is 4 of 12 and
// "(单位)" would have fitted behind it, so that break stays.
TEST(CellText, LinesJoinAsAPersonReadsThem) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    int width;
    const char* text;
  } cases[] = {
      {"Latin words wrapped", {" quick brown", " fox jumps"}, 12, "quick brown fox jumps"},
      {"Chinese wrapped", {"中文的长说", "明文字"}, 10, "中文的长说明文字"},
      {"Chinese after Latin", {"abc 长的说明", "文字"}, 11, "abc 长的说明文字"},
      {"cut inside a word at the edge", {"abcdefgh", "ijk"}, 8, "abcdefghijk"},
      {"cut before a blank", {"abcdefgh", " ijk"}, 8, "abcdefgh ijk"},
      {"double-byte cut one short", {"abc中文说", "明"}, 10, "abc中文说明"},
      {"short line: a break on purpose", {"名称", "(单位)"}, 12, "名称\n(单位)"},
      {"blank lines around the text are spacing", {"", " a long", " word", "  ", ""}, 7, "a long word"},
      {"blank lines after a break part paragraphs", {" a", "   ", " word", "", "", "x"}, 7, "a\n\nword\n\n\nx"},
      {"blank lines inside a cut word", {"abcdefgh", "", "ijk"}, 8, "abcdefghijk"},
      {"nothing", {"", "    "}, 4, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(common::Utf8(JoinCellLines(Gb(c.lines), c.width)), c.text);
  }
}

TEST(CellText, WidthKeepingLinesReadsTheLinesBack) {
  const std::vector<std::vector<std::string>> values = {
      {"第一行", "第二行"}, {"one", "two words", "x"}, {"abcdefgh", "ijk"}, {"中", "a"}, {"single"}};
  for (const auto& v : values) {
    const std::vector<Bytes> lines = Gb(v);
    const int width = WidthKeepingLines(lines);
    Bytes joined;
    // The separator depends on joined being non-empty, so a value here must not begin with an
    // empty line.
    for (const Bytes& l : lines) joined += (joined.empty() ? "" : "\n") + l;
    EXPECT_EQ(JoinCellLines(lines, width), joined) << width;
    // A single line has no break that a narrower width could lose, so there is no narrowest width
    // to check. For several lines, one column less must already swallow a break.
    if (lines.size() > 1) {
      EXPECT_NE(JoinCellLines(lines, width - 1), joined) << "not the narrowest";
    }
  }
}

}  // namespace
}  // namespace moxitab
