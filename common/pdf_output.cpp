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

Paper PaperFromEnvironment() {
  const char* name = std::getenv("MOXI_PAPER");
  if (name && *name)
    if (std::optional<Paper> paper = PaperNamed(name)) return *paper;
  return Paper{};
}

PdfOutput::PdfOutput(std::string name) : name_(std::move(name)) {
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
  std::string pdf = RenderPdf(pages, PaperFromEnvironment(), Utf8(BaseName(name_)));
  if (IsPrinterDevice(name_)) {
    std::unique_ptr<OutputStream> job = OpenSpoolerJob(name_, false);
    job->Write(pdf);
    job->Close();
  } else {
    ReplaceFileAtomically(name_, pdf, AtALink::Replace);
  }
}

std::unique_ptr<OutputStream> OpenPrintOutput(const std::string& name) {
  if (IsPdfDestination(name)) return std::make_unique<PdfOutput>(name);
  return OpenOutput(name);
}

}  // namespace common
