// Print output as a PDF document: for a file whose name ends in .pdf, and
// for the spooler when MOXI_PRINT_FORMAT=pdf.
#pragma once
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/files.h"
#include "common/pdf_render.h"

namespace common {

// A file name ending in ".pdf" (any case), or a printer device that goes
// to the spooler (no MOXI_PRN / MOXI_LPTn) while MOXI_PRINT_FORMAT is "pdf".
bool IsPdfDestination(const std::string& name);

// The paper of MOXI_PAPER (see PaperNamed), A4 portrait when it is unset
// or names no known size; then *unknown (when given) holds the warning.
Paper PaperFromEnvironment(std::string* unknown = nullptr);

// What a print job tells its output besides the lines: the document's
// name (the spooler's title for the job) and whether line type 2 is
// current (its row-06 codes are rulings wherever they stand).
struct PrintJobInfo {
  std::string title;
  bool lineTypeTwo = false;
};

// Takes the printed lines (each ended by CR LF) page by page and draws
// each page as it ends, so that a job holds one page at a time; the PDF
// goes out as it is made: a file into a temporary beside its target that
// is renamed over it on Close, the spooler into a scratch file that
// becomes one ordinary job on Close. A job that fails or is given up
// before Close leaves nothing behind.
class PdfOutput : public OutputStream {
 public:
  explicit PdfOutput(std::string name, PrintJobInfo job = {});
  ~PdfOutput() override;
  void Write(std::string_view bytes) override;
  void Close() override;
  void Reopen() override {}  // one document for the whole job
  bool IsDevice() const override { return false; }  // no pause for paper
  bool Paged() const override { return true; }
  void EndPage() override;
  std::string Notice() const override { return notice_; }

 private:
  void EndLine();
  void Deliver();
  void Discard();
  void WriteUnwritten();
  static constexpr size_t kWriteChunk = 1 << 16;
  std::string name_;
  PrintJobInfo job_;
  std::string notice_, unknownPaper_;
  std::unique_ptr<OutputStream> file_;  // a file target, else nothing
  std::string unwritten_;               // the file's next bytes
  std::FILE* spool_ = nullptr;         // the spooler's document until Close
  std::unique_ptr<PdfWriter> writer_;
  PrintedPage page_;  // the page being printed
  bool anyPageEnded_ = false;
  Bytes partial_;  // bytes of a line whose end has not come yet
  bool closed_ = false;
};

// PdfOutput for a PDF destination, else OpenOutput.
std::unique_ptr<OutputStream> OpenPrintOutput(const std::string& name, const PrintJobInfo& job = {});

}  // namespace common
