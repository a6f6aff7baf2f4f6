// Printed pages as a PDF document: each line on a fixed grid of character
// cells (one per byte column), Chinese in an embedded CJK font, rulings
// drawn as strokes that meet at the cell centres.
#pragma once
#include <functional>
#include <memory>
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

// What was done to printed pages that did not fit the paper, page by page.
struct PdfFit {
  int scaled = 0;             // made smaller (by their own scale)
  double smallestScale = 1;   // of the nominal size
  int turned = 0;             // put on the sheet turned (landscape)
  int broken = 0;             // longer than the sheet: broken at its height
  int cut = 0;                // wider than readable: cut into strips of columns
  // A line for the user, empty when every page fitted as it was.
  std::string Notice() const;
};

// Receives the PDF's bytes as they are made.
using PdfSink = std::function<void(std::string_view)>;

// Printed pages onto sheets of the paper as they come, one page at a time:
// each page's sheets are drawn and handed to the sink when the page is
// added, so that a long job holds one page, never the document.
// Each page goes at the nominal 6 x 12 points per cell; a page that does
// not fit goes on the sheet turned or at its own smaller scale, whichever
// keeps it larger on fewer sheets, never below a readable size; a page
// longer than the sheet is broken at its height, a page still too wide is
// cut into strips of columns. Nothing is cut off.
// lineTypeTwo: line type 2 is current, its row-06 codes are rulings
// wherever they stand (else only where they join one).
// Throws FileError when no Chinese font is installed or Cairo fails, and
// whatever the sink throws (the document is then unusable).
class PdfWriter {
 public:
  PdfWriter(PdfSink sink, const Paper& paper, const std::string& titleUtf8 = std::string(),
            bool lineTypeTwo = false);
  ~PdfWriter();
  PdfWriter(const PdfWriter&) = delete;
  PdfWriter& operator=(const PdfWriter&) = delete;
  void AddPage(const PrintedPage& page);
  // Ends the document (a blank sheet when no page was added) and hands
  // over its last bytes.
  void Finish();
  // What was done to the pages so far to fit them.
  const PdfFit& Fit() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// The whole document at once: the pages through a PdfWriter. fit (when
// given) tells what was done.
std::string RenderPdf(const std::vector<PrintedPage>& pages, const Paper& paper,
                      const std::string& titleUtf8 = std::string(), bool lineTypeTwo = false,
                      PdfFit* fit = nullptr);

}  // namespace common
