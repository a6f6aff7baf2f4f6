/*
 * Checks how a job is split into pages by rendering them to one byte string and comparing it with
 * the expected stream. Numbered supplies the input lines, while Range and Empty spell out the
 * expected text. Render joins the pages in order and turns each pause into a visible marker, so a
 * misplaced pause fails the comparison like a wrong byte.
 */
#include "moxi/print/pagination.h"

#include <gtest/gtest.h>

#include "tests/common/shipped_blocks.h"

using namespace moxi::print;
using common::Bytes;

namespace {

std::vector<Bytes> Numbered(int n) {
  std::vector<Bytes> lines;
  for (int i = 1; i <= n; ++i) lines.push_back("L" + std::to_string(i));
  return lines;
}

Bytes Range(int from, int to, int margin = 1) {
  Bytes out;
  // The margin is a 1-based column, so 1 adds no blanks and 5 adds four; it must be at least 1.
  for (int i = from; i <= to; ++i) out += Bytes(margin - 1, ' ') + "L" + std::to_string(i) + "\r\n";
  return out;
}

Bytes Empty(int n) {
  Bytes out;
  for (int i = 0; i < n; ++i) out += "\r\n";
  return out;
}

// The stream a file receives, with "<pause>" where a printer would pause.
Bytes Render(const Pagination& pages, const std::vector<Bytes>& lines, int margin) {
  Bytes out;
  for (size_t p = 0; p < pages.PageCount(); ++p) {
    const Page page = pages.PageAt(p);
    out += PageBytes(page, LineList(lines), margin, shipped::MoxiCodes(), CellInsertion{});
    // Gap lines have to come from PageBytes itself, since only the pause marker is added here.
    if (page.pauseAfter) out += "<pause>";
  }
  return out;
}

Layout Pages(int length, int gap, int margin = 1, int column = 36) {
  Layout l;
  l.pageLength = length;
  l.pageGap = gap;
  l.leftMargin = margin;
  l.pageNumberColumn = column;
  return l;
}

}  // namespace

TEST(Pagination, FixedLength) {
  const Bytes number1 = Bytes(36, ' ') + "-- 1 --\r\n";
  const Bytes number2 = Bytes(36, ' ') + "-- 2 --\r\n";
  struct Case {
    const char* name;
    int lines;
    Layout layout;
    long firstPage;
    Bytes sent;
  };
  // A first page of 0 means no numbers, and a gap of 1 means a pause. Filler appears only with
  // numbers: page 2 holds 100 - 58 = 42 lines, so 58 - 42 = 16 empty ones follow. Blanks before a
  // number are margin - 1 + column, as in 4 + 10 = 14.
  const Case cases[] = {
      {"100 lines, pause between pages", 100, Pages(58, 1), 0,
       Range(1, 58) + "<pause>" + Range(59, 100)},
      {"100 lines numbered: page 2 filled with 16 empty lines", 100, Pages(58, 1), 1,
       Range(1, 58) + "\r\n" + number1 + "<pause>" + Range(59, 100) + Empty(16) + "\r\n" + number2},
      {"gap lines between pages, none after the last", 100, Pages(58, 3), 0,
       Range(1, 58) + Empty(3) + Range(59, 100)},
      {"fewer lines than a page, no filler", 5, Pages(58, 1), 0, Range(1, 5)},
      {"fewer lines than a page, numbered from 7", 2, Pages(6, 1), 7,
       Range(1, 2) + Empty(4) + "\r\n" + Bytes(36, ' ') + "-- 7 --\r\n"},
      {"exact multiple: no pause after the last page", 12, Pages(6, 1), 0,
       Range(1, 6) + "<pause>" + Range(7, 12)},
      {"margin moves text and page numbers", 3, Pages(6, 2, 5, 10), 1,
       Range(1, 3, 5) + Empty(3) + "\r\n" + Bytes(14, ' ') + "-- 1 --\r\n"},
  };
  for (const Case& c : cases) {
    const std::vector<Bytes> lines = Numbered(c.lines);
    EXPECT_EQ(Render(Pagination::Fixed(lines.size(), c.layout, c.firstPage), lines, c.layout.leftMargin),
              c.sent)
        << c.name;
  }
}

TEST(Pagination, PageMarks) {
  // Two marks in one line still end just one page, and a mark on the last line is removed without
  // a pause.
  const std::vector<Bytes> lines = {"a", "b^^", "c^^d^^", "e", "f^^"};
  EXPECT_EQ(Render(Pagination::Marked(LineList(lines)), lines, 1),
            "a\r\nb\r\n<pause>cd^\r\n<pause>e\r\nf\r\n");  // second ^^ goes to the line output
  // Without marks everything stays on one page.
  const std::vector<Bytes> two = {"x", "y"};
  EXPECT_EQ(Render(Pagination::Marked(LineList(two)), two, 3), "  x\r\n  y\r\n");
}
