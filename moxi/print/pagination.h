// How a print job is cut into pages: fixed-length pages with optional page
// numbers and gaps, or pages ended by the "^^" marks in the text. A page is
// made when the job comes to it, its document lines named by number.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "common/text.h"
#include "moxi/print/line_output.h"
#include "moxi/print/line_source.h"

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
  size_t line = 0;        // a document line: its number among the job's lines, from 0
  bool dropMark = false;  // its first "^^" (if any) is left out
  common::Bytes text;     // otherwise: the bytes
};

struct Page {
  std::vector<PageLine> lines;
  bool pauseAfter = false;  // page-break pause (printer devices only)
  int gapLines = 0;         // empty lines sent after the page
};

class Pagination {
 public:
  // Fixed-length pages of lineCount lines. firstPageNumber 0 or below: no
  // page numbers, and the last page is not filled up.
  static Pagination Fixed(size_t lineCount, const Layout& layout, long firstPageNumber);
  // Pages ended by "^^": its first occurrence in a line is removed, and a
  // pause follows that line unless it is the last one printed. Each line
  // is read once here, for its mark.
  static Pagination Marked(const LineSource& lines);

  size_t PageCount() const;
  Page PageAt(size_t p) const;

 private:
  bool marked_ = false;
  size_t lineCount_ = 0;
  Layout layout_;
  long firstPageNumber_ = 0;
  std::vector<size_t> pageStarts_;  // pages by "^^": the first line of each
};

// Bytes sent for one line of a page, and for a whole page with the empty
// lines of its gap (a pause is the job's business).
common::Bytes SentBytes(const PageLine& line, const LineSource& lines, int leftMargin,
                        std::string_view codeBlock, const CellInsertion& cells,
                        common::PrintedBeyond beyond = common::PrintedBeyond::kAsText);
common::Bytes PageBytes(const Page& page, const LineSource& lines, int leftMargin,
                        std::string_view codeBlock, const CellInsertion& cells);

// The page-number line: blanks up to the page-number column, "-- n --".
common::Bytes PageNumberLine(const Layout& layout, long number);

}  // namespace moxi::print
