#include "common/pdf_output.h"

#include <cstdlib>

#include "common/cjk_font.h"
#include "common/text.h"

namespace common {

namespace {

bool EndsWithPdf(std::string_view name) {
  return name.size() >= 4 && UpcaseAscii(name.substr(name.size() - 4)) == ".PDF";
}

std::string BaseName(const std::string& name) {
  size_t slash = name.rfind('/');
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

}  // namespace

bool IsPdfDestination(const std::string& name) {
  if (!IsPrinterDevice(name)) return EndsWithPdf(name);
  const char* format = std::getenv("MOXI_PRINT_FORMAT");
  return format && UpcaseAscii(format) == "PDF" && PrinterPath(name).empty();
}

Paper PaperFromEnvironment(std::string* unknown) {
  const char* name = std::getenv("MOXI_PAPER");
  if (name && *name) {
    if (std::optional<Paper> paper = PaperNamed(name)) return *paper;
    if (unknown) {
      std::string shown = name;
      for (char& c : shown)
        if (static_cast<unsigned char>(c) < 32 || c == 127) c = '?';
      *unknown = "MOXI_PAPER=" + shown + " is no paper (A3 A4 A5 B5 letter legal, -landscape): A4 used";
    }
  }
  return Paper{};
}

PdfOutput::PdfOutput(std::string name, PrintJobInfo job) : name_(std::move(name)), job_(std::move(job)) {
  ChineseFontFamily();  // without a font the job fails before it starts
  pages_.emplace_back();
}

void PdfOutput::Write(std::string_view bytes) {
  partial_.append(bytes);
  size_t from = 0;
  for (size_t end; (end = partial_.find("\r\n", from)) != Bytes::npos; from = end + 2)
    pages_.back().push_back(partial_.substr(from, end - from));
  partial_.erase(0, from);
}

void PdfOutput::EndPage() {
  if (!partial_.empty()) Write("\r\n");
  pages_.emplace_back();
}

void PdfOutput::Close() {
  if (closed_) return;
  closed_ = true;
  if (!partial_.empty()) Write("\r\n");
  // The page opened after the last page's end holds nothing.
  if (pages_.size() > 1 && pages_.back().empty()) pages_.pop_back();
  std::vector<PrintedPage> pages = std::move(pages_);
  std::string unknownPaper;
  PdfFit fit;
  const Paper paper = PaperFromEnvironment(&unknownPaper);
  std::string pdf = RenderPdf(pages, paper, Utf8(BaseName(IsPrinterDevice(name_) ? job_.title : name_)),
                              job_.lineTypeTwo, &fit);
  notice_ = unknownPaper.empty() ? fit.Notice() : unknownPaper;
  if (IsPrinterDevice(name_)) {
    std::unique_ptr<OutputStream> job = OpenSpoolerJob(name_, false, job_.title);
    job->Write(pdf);
    job->Close();
  } else {
    ReplaceFileAtomically(name_, pdf, AtALink::Replace);
  }
}

std::unique_ptr<OutputStream> OpenPrintOutput(const std::string& name, const PrintJobInfo& job) {
  if (IsPdfDestination(name)) return std::make_unique<PdfOutput>(name, job);
  return OpenOutput(name, job.title);
}

}  // namespace common
