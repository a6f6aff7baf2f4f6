// The print dialog: print mode, layout values, page numbers and where the
// output goes. The layout values are kept in the editor state for the run.
#pragma once
#include <optional>
#include <string>

#include "common/text.h"

namespace moxi::print {

struct PrintRequest {
  char mode = '1';           // '1' fixed-length pages, '2' pages by "^^"
  long firstPageNumber = 0;  // 0: no page numbers
  std::string destination;   // "PRN", an LPT name or a file name (its own name upper case)
};

// Asks from screen row 1 downwards; nothing when the user leaves the
// dialog without printing.
std::optional<PrintRequest> AskPrintRequest(const common::Bytes& title);

// Where a dialog answer puts a layout value (the rules of each question).
int MarginAnswer(long answer, int current);
int PageLengthAnswer(long answer, int current);
int PageGapAnswer(long answer, int current);
int PageNumberColumnAnswer(long answer, int current);

}  // namespace moxi::print
