// Printed pages as a PDF document: each line on a fixed grid of character
// cells (one per byte column), Chinese in an embedded CJK font, rulings
// drawn as strokes that meet at the cell centres.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/text.h"

namespace common {

// The lines of one printed page as they would be sent, without line ends
// and without printer codes.
using PrintedPage = std::vector<Bytes>;

struct Paper {
  double width = 595.276, height = 841.89;  // points; A4 portrait
};

// "A4", "A3", "A5", "B5", "letter" or "legal" in any case, with
// "-landscape" after it for the sheet turned; nothing for other names.
std::optional<Paper> PaperNamed(std::string_view name);

// One PDF page per printed page (a blank page when there are none). One
// cell size serves the whole document: the nominal 6 x 12 points, made
// smaller when the widest line or the longest page would not fit the paper.
// lineTypeTwo: line type 2 is current, its row-06 codes are rulings
// wherever they stand (else only where they join one).
// Throws FileError when no Chinese font is installed or Cairo fails.
std::string RenderPdf(const std::vector<PrintedPage>& pages, const Paper& paper,
                      const std::string& titleUtf8 = std::string(), bool lineTypeTwo = false);

}  // namespace common
