#include "moxi/print/pagination.h"

#include <algorithm>

namespace moxi::print {

using common::Bytes;

Bytes PageNumberLine(const Layout& layout, long number) {
  int blanks = std::max(layout.pageNumberColumn + layout.leftMargin - 1, 0);
  return Bytes(blanks, ' ') + "-- " + std::to_string(number) + " --";
}

std::vector<Page> FixedPages(const std::vector<Bytes>& lines, const Layout& layout,
                             long firstPageNumber) {
  std::vector<Page> pages;
  bool numbered = firstPageNumber > 0;
  long number = firstPageNumber;
  size_t length = static_cast<size_t>(std::max(layout.pageLength, 1));
  size_t first = 0;
  do {
    Page page;
    for (size_t k = 0; k < length; ++k) {
      if (first + k < lines.size())
        page.lines.push_back({true, lines[first + k]});
      else if (numbered)
        page.lines.push_back({false, Bytes()});  // keeps the page its full length
    }
    first += length;
    if (numbered) {
      page.lines.push_back({false, Bytes()});
      page.lines.push_back({false, PageNumberLine(layout, number)});
      ++number;
    }
    if (first < lines.size()) {
      if (layout.pageGap <= 1)
        page.pauseAfter = true;
      else
        page.gapLines = layout.pageGap;
    }
    pages.push_back(std::move(page));
  } while (first < lines.size());
  return pages;
}

std::vector<Page> MarkedPages(const std::vector<Bytes>& lines) {
  std::vector<Page> pages(1);
  for (size_t i = 0; i < lines.size(); ++i) {
    Bytes text = lines[i];
    size_t mark = text.find("^^");
    if (mark == Bytes::npos) {
      pages.back().lines.push_back({true, std::move(text)});
      continue;
    }
    text.erase(mark, 2);
    pages.back().lines.push_back({true, std::move(text)});
    if (i + 1 < lines.size()) {
      pages.back().pauseAfter = true;
      pages.emplace_back();
    }
  }
  return pages;
}

Bytes SentBytes(const PageLine& line, int leftMargin, std::string_view codeBlock,
                const CellInsertion& cells, common::PrintedBeyond beyond) {
  if (line.document) return PrintedLine(line.text, leftMargin, codeBlock, cells, beyond);
  return line.text + "\r\n";
}

Bytes PageBytes(const Page& page, int leftMargin, std::string_view codeBlock,
                const CellInsertion& cells) {
  Bytes out;
  for (const PageLine& line : page.lines) out += SentBytes(line, leftMargin, codeBlock, cells);
  for (int i = 0; i < page.gapLines; ++i) out += "\r\n";
  return out;
}

}  // namespace moxi::print
