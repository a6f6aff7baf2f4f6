/*
 * Gathers printed bytes into lines and pages and has them drawn as a PDF, which goes to a file or,
 * by way of a scratch file, to a spooler job. Write cuts the bytes into lines, EndPage hands the
 * page to the writer, and the writer's output runs through the sink chosen in the constructor.
 * Close completes the job; destruction without it just discards what there is.
 */
#include "common/pdf_output.h"

#include <cstdio>
#include <cstdlib>

#include "common/cjk_font.h"
#include "common/failures.h"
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

// A file is told by its ending in either case (a.Pdf counts); a printer device needs
// MOXI_PRINT_FORMAT set to PDF and an empty PrinterPath.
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
      // Control bytes become ? so that the notice stays on one line.
      for (char& c : shown)
        if (static_cast<unsigned char>(c) < 32 || c == 127) c = '?';
      *unknown = "MOXI_PAPER=" + shown + " is no paper (A3 A4 A5 B5 letter legal, -landscape): A4 used";
    }
  }
  return Paper{};
}

PdfOutput::PdfOutput(std::string name, PrintJobInfo job) : name_(std::move(name)), job_(std::move(job)) {
  ChineseFontFamily();  // without a font the job fails before it starts
  PdfSink sink;
  if (IsPrinterDevice(name_)) {
    spool_ = std::tmpfile();
    if (!spool_) throw FileError("cannot make the PDF for " + name_ + ": no scratch file");
    sink = [this](std::string_view bytes) {
      if (std::fwrite(bytes.data(), 1, bytes.size(), spool_) != bytes.size())
        throw FileError("cannot make the PDF for " + name_ + ": the scratch file is full");
    };
  } else {
    file_ = OpenOutput(name_);
    // Cairo hands over its bytes in small pieces: they go out in large writes.
    sink = [this](std::string_view bytes) {
      unwritten_.append(bytes);
      if (unwritten_.size() >= kWriteChunk) WriteUnwritten();
    };
  }
  writer_ = std::make_unique<PdfWriter>(std::move(sink), PaperFromEnvironment(&unknownPaper_),
                                        Utf8(BaseName(IsPrinterDevice(name_) ? job_.title : name_)),
                                        job_.lineTypeTwo);
}

PdfOutput::~PdfOutput() { Discard(); }

// A CR LF split between two calls is still found, because the rest stays in partial_: "ab\r" then
// "\ncd\r\n" gives the lines ab and cd.
void PdfOutput::Write(std::string_view bytes) {
  partial_.append(bytes);
  size_t from = 0;
  for (size_t end; (end = partial_.find("\r\n", from)) != Bytes::npos; from = end + 2)
    page_.push_back(partial_.substr(from, end - from));
  partial_.erase(0, from);
}

void PdfOutput::EndLine() {
  if (!partial_.empty()) Write("\r\n");
}

void PdfOutput::EndPage() {
  if (!writer_) return;  // the job has failed and is over
  EndLine();
  writer_->AddPage(page_);
  page_.clear();
  page_.shrink_to_fit();
  anyPageEnded_ = true;
}

void PdfOutput::Close() {
  if (closed_) return;
  // Set before the work, so that a second Close after a failure does not reach the writer that
  // Discard has dropped.
  closed_ = true;
  try {
    Deliver();
  } catch (...) {
    Discard();  // the temporary goes now, not when the output is dropped
    throw;
  }
}

// A job in which no page was ended still gets one page, even a blank one.
void PdfOutput::Deliver() {
  EndLine();
  // The page opened after the last page's end holds nothing.
  if (!page_.empty() || !anyPageEnded_) writer_->AddPage(page_);
  page_.clear();
  // Finish may still send bytes to the sink, so unwritten_ and the scratch file are flushed only
  // after it.
  writer_->Finish();
  notice_ = unknownPaper_.empty() ? writer_->Fit().Notice() : unknownPaper_;
  if (file_) {
    WriteUnwritten();
    file_->Close();
    return;
  }
  if (std::fflush(spool_) != 0) throw FileError("cannot make the PDF for " + name_ + ": the scratch file is full");
  std::rewind(spool_);
  // Opened only now that the PDF is whole: a failure while drawing leaves no partial job.
  std::unique_ptr<OutputStream> job = OpenSpoolerJob(name_, false, job_.title);
  std::string chunk(1 << 16, '\0');
  for (size_t n; (n = std::fread(chunk.data(), 1, chunk.size(), spool_)) > 0;)
    job->Write(std::string_view(chunk.data(), n));
  job->Close();
}

void PdfOutput::WriteUnwritten() {
  file_->Write(unwritten_);
  unwritten_.clear();
}

void PdfOutput::Discard() {
  writer_.reset();  // before the file it writes into
  file_.reset();
  // Closing a tmpfile also deletes it; the null lets the destructor repeat Discard after a failed
  // Close.
  if (spool_) std::fclose(spool_);
  spool_ = nullptr;
}

std::unique_ptr<OutputStream> OpenPrintOutput(const std::string& name, const PrintJobInfo& job) {
  if (IsPdfDestination(name)) return std::make_unique<PdfOutput>(name, job);
  return OpenOutput(name, job.title);
}

}  // namespace common
