// Output gathered into large writes: a report line is far smaller than
// what one write to a file, a device or a spooler pipe should carry.
#pragma once
#include <memory>
#include <string>

#include "common/files.h"
#include "common/pdf_output.h"

namespace veld {

class BufferedOutput : public common::OutputStream {
 public:
  explicit BufferedOutput(std::unique_ptr<common::OutputStream> out) : out_(std::move(out)) {}
  ~BufferedOutput() override = default;  // unflushed bytes of a failed run are dropped
  void Write(std::string_view bytes) override {
    buffer_.append(bytes);
    if (buffer_.size() >= kChunk) Flush();
  }
  void Close() override {
    Flush();
    out_->Close();
  }
  void Reopen() override {
    Flush();
    out_->Reopen();
  }
  bool IsDevice() const override { return out_->IsDevice(); }
  std::string Notice() const override { return out_->Notice(); }

 private:
  static constexpr size_t kChunk = 1 << 16;
  // The buffer keeps its size for the next chunk; bytes a failed write
  // leaves in it are dropped with it.
  void Flush() {
    if (buffer_.empty()) return;
    struct Emptied {
      std::string& b;
      ~Emptied() { b.clear(); }
    } emptied{buffer_};
    out_->Write(buffer_);
  }
  std::unique_ptr<common::OutputStream> out_;
  std::string buffer_;
};

// The output named by O: a PDF document, or the bytes buffered.
inline std::unique_ptr<common::OutputStream> OpenReportOutput(const std::string& name,
                                                              const common::PrintJobInfo& job) {
  if (common::IsPdfDestination(name)) return std::make_unique<common::PdfOutput>(name, job);
  return std::make_unique<BufferedOutput>(common::OpenOutput(name, job.title));
}

}  // namespace veld
