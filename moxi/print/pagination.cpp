/*
 * Cuts a job's lines into pages and turns page lines into the bytes to send. Fixed or Marked
 * builds a Pagination, after which PageCount and PageAt only read it, so pages can be made one at
 * a time. PageAt names document lines by index and copies none of their text; SentBytes fetches
 * the text later, so it must be given the same line source the pages were counted from.
 */
#include "moxi/print/pagination.h"

#include <algorithm>

namespace moxi::print {

using common::Bytes;

namespace {

constexpr std::string_view kPageMark = "^^";

// At least 1, because PageCount divides by it.
size_t PageLength(const Layout& layout) { return static_cast<size_t>(std::max(layout.pageLength, 1)); }

}  // namespace

Bytes PageNumberLine(const Layout& layout, long number) {
  // Column 36 with margin 1 gives 36 blanks. The margin is counted here because SentBytes adds
  // none to ready-made lines; a negative sum would turn into a huge unsigned count.
  int blanks = std::max(layout.pageNumberColumn + layout.leftMargin - 1, 0);
  return Bytes(blanks, ' ') + "-- " + std::to_string(number) + " --";
}

Pagination Pagination::Fixed(size_t lineCount, const Layout& layout, long firstPageNumber) {
  Pagination p;
  p.lineCount_ = lineCount;
  p.layout_ = layout;
  p.firstPageNumber_ = firstPageNumber;
  return p;
}

Pagination Pagination::Marked(const LineSource& lines) {
  Pagination p;
  p.marked_ = true;
  p.lineCount_ = lines.Count();
  p.pageStarts_.push_back(0);
  // The last line is not searched, since a mark there would open a page without lines.
  for (size_t i = 0; i + 1 < p.lineCount_; ++i)
    if (lines.Line(i).find(kPageMark) != std::string_view::npos) p.pageStarts_.push_back(i + 1);
  return p;
}

size_t Pagination::PageCount() const {
  if (marked_) return pageStarts_.size();
  // An empty job is one page (of page numbers only, when numbered).
  const size_t length = PageLength(layout_);
  // Rounds up: 59 lines at length 58 give (59 + 57) / 58 = 2 pages.
  return std::max<size_t>((lineCount_ + length - 1) / length, 1);
}

// p must be below PageCount(): pageStarts_ is indexed unchecked.
Page Pagination::PageAt(size_t p) const {
  Page page;
  const bool last = p + 1 >= PageCount();
  if (marked_) {
    const size_t end = last ? lineCount_ : pageStarts_[p + 1];
    for (size_t i = pageStarts_[p]; i < end; ++i) page.lines.push_back({true, i, true, Bytes()});
    page.pauseAfter = !last;
    return page;
  }
  const bool numbered = firstPageNumber_ > 0;
  const size_t length = PageLength(layout_), first = p * length;
  for (size_t k = 0; k < length; ++k) {
    if (first + k < lineCount_)
      page.lines.push_back({true, first + k, false, Bytes()});
    else if (numbered)
      page.lines.push_back({false, 0, false, Bytes()});  // keeps the page its full length
  }
  if (numbered) {
    // These two lines come on top of the page length: a numbered page of length 58 holds 60.
    page.lines.push_back({false, 0, false, Bytes()});
    page.lines.push_back({false, 0, false, PageNumberLine(layout_, firstPageNumber_ + static_cast<long>(p))});
  }
  if (!last) {
    if (layout_.pageGap <= 1)
      page.pauseAfter = true;
    else
      page.gapLines = layout_.pageGap;
  }
  return page;
}

Bytes SentBytes(const PageLine& line, const LineSource& lines, int leftMargin, std::string_view codeBlock,
                const CellInsertion& cells, common::PrintedBeyond beyond) {
  if (!line.document) return line.text + "\r\n";
  const std::string_view text = lines.Line(line.line);
  const size_t mark = line.dropMark ? text.find(kPageMark) : std::string_view::npos;
  if (mark == std::string_view::npos) return PrintedLine(text, leftMargin, codeBlock, cells, beyond);
  // The source hands out a view, so the mark is cut from a copy.
  Bytes unmarked(text);
  unmarked.erase(mark, kPageMark.size());
  return PrintedLine(unmarked, leftMargin, codeBlock, cells, beyond);
}

Bytes PageBytes(const Page& page, const LineSource& lines, int leftMargin, std::string_view codeBlock,
                const CellInsertion& cells) {
  Bytes out;
  for (const PageLine& line : page.lines) out += SentBytes(line, lines, leftMargin, codeBlock, cells);
  for (int i = 0; i < page.gapLines; ++i) out += "\r\n";
  return out;
}

}  // namespace moxi::print
