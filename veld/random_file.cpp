/*
 * Serves byte ranges of a file out of one buffered window, so that reads close together do not
 * each go to the file. The constructor measures the file once; View cuts requests to that length
 * and refills the window when the range is not wholly inside it.
 */
#include "veld/random_file.h"

#include <cerrno>
#include <cstring>

#include "common/failures.h"
#include "common/text.h"

namespace veld {

RandomFile::RandomFile(const std::string& path) : path_(path) {
  file_ = std::fopen(path.c_str(), "rb");
  if (!file_ || std::fseek(file_, 0, SEEK_END) != 0 || (length_ = std::ftell(file_)) < 0) {
    // The reason is taken before fclose, which can change errno. The file is closed here because
    // the destructor does not run after a throwing constructor.
    std::string why = std::strerror(errno);
    if (file_) std::fclose(file_);
    file_ = nullptr;
    throw common::FileError("cannot read " + common::ShownName(path) + ": " + why);
  }
}

RandomFile::~RandomFile() {
  if (file_) std::fclose(file_);
}

std::string_view RandomFile::View(long offset, long n) {
  if (offset < 0 || offset >= length_ || n <= 0) return std::string_view();
  if (n > length_ - offset) n = length_ - offset;
  long windowEnd = windowStart_ + static_cast<long>(window_.size());
  // With 100-byte records, a window filled at 0 ends at 65536: the record at 65500 would end at
  // 65600, so the window is refilled from 65500.
  if (offset < windowStart_ || offset + n > windowEnd) {
    constexpr long kWindow = 1 << 16;
    long size = n > kWindow ? n : kWindow;
    if (size > length_ - offset) size = length_ - offset;
    window_.assign(static_cast<size_t>(size), '\0');
    windowStart_ = offset;
    if (std::fseek(file_, offset, SEEK_SET) != 0)
      throw common::FileError("cannot read " + common::ShownName(path_) + ": " + std::strerror(errno));
    size_t got = std::fread(window_.data(), 1, window_.size(), file_);
    if (got != window_.size() && std::ferror(file_))
      throw common::FileError("cannot read " + common::ShownName(path_) + ": " + std::strerror(errno));
    window_.resize(got);
    if (static_cast<long>(got) < n) n = static_cast<long>(got);
  }
  return std::string_view(window_).substr(static_cast<size_t>(offset - windowStart_), static_cast<size_t>(n));
}

}  // namespace veld
