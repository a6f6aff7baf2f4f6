// How a print job is cut into pages: fixed-length pages with optional page
// numbers and gaps, or pages ended by the "^^" marks in the text.
#pragma once
#include <string>
#include <vector>

#include "common/text.h"
#include "moxi/print/line_output.h"

namespace moxi::print {

// Layout values kept from job to job for the whole run.
struct Layout {
  int leftMargin = 1;
  int pageLength = 58;
  int pageGap = 1;  // 1: pause between pages; 2-40: that many empty lines
  int pageNumberColumn = 36;
};

// One line of a page: a document line still to go through the line
// output, or bytes sent as they stand (followed by CR LF).
struct PageLine {
  bool document = false;
  common::Bytes text;
};

struct Page {
  std::vector<PageLine> lines;
  bool pauseAfter = false;  // page-break pause (printer devices only)
  int gapLines = 0;         // empty lines sent after the page
};

// Fixed-length pages of the lines to print. firstPageNumber 0 or below:
// no page numbers, and the last page is not filled up.
std::vector<Page> FixedPages(const std::vector<common::Bytes>& lines, const Layout& layout,
                             long firstPageNumber);

// Pages ended by "^^": its first occurrence in a line is removed, and a
// pause follows that line unless it is the last one printed.
std::vector<Page> MarkedPages(const std::vector<common::Bytes>& lines);

// Bytes sent for one line of a page, and for a whole page with the empty
// lines of its gap (a pause is the job's business).
common::Bytes SentBytes(const PageLine& line, int leftMargin, std::string_view codeBlock,
                        const CellInsertion& cells,
                        common::PrintedBeyond beyond = common::PrintedBeyond::kAsText);
common::Bytes PageBytes(const Page& page, int leftMargin, std::string_view codeBlock,
                        const CellInsertion& cells);

// The page-number line: blanks up to the page-number column, "-- n --".
common::Bytes PageNumberLine(const Layout& layout, long number);

}  // namespace moxi::print
