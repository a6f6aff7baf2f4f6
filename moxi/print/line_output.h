// One printed line: the left margin, "^" + letter turned into its printer
// code, "^" + number filled with a cell of the cursor's table row, CR LF.
#pragma once
#include <string>
#include <string_view>

#include "common/gb2312_conversion.h"
#include "common/text.h"

namespace moxi::print {

// Where "^" + number takes its text from. Only a printed line block fills
// cells; from the cursor line the numbers print as they stand.
struct CellInsertion {
  bool on = false;
  common::Bytes cursorLine;    // the cursor's line when the job started
  common::Bytes verticalLine;  // the vertical ruling of the current line type
};

// Text between the n-th and (n+1)-th vertical ruling of line (whole pairs
// compared, single bytes passed over); empty when there are not n + 1.
common::Bytes CellText(std::string_view line, long n, std::string_view verticalLine);

// The exact bytes sent for one document line; its text (not the printer
// codes) goes out with characters beyond GB2312 as beyond says.
common::Bytes PrintedLine(std::string_view line, int leftMargin, std::string_view codeBlock,
                          const CellInsertion& cells,
                          common::PrintedBeyond beyond = common::PrintedBeyond::kAsText);

}  // namespace moxi::print
