// Read-only access to a file by byte offset (the dBASE reader's view of
// its data file). Reads never go past the end of the file.
#pragma once
#include <cstdio>
#include <string>
#include <string_view>

namespace veld {

class RandomFile {
 public:
  // Throws common::FileError when the file cannot be opened.
  explicit RandomFile(const std::string& path);
  ~RandomFile();
  RandomFile(const RandomFile&) = delete;
  RandomFile& operator=(const RandomFile&) = delete;

  long Length() const { return length_; }
  // Up to n bytes from offset; fewer at the end of the file.
  std::string Read(long offset, long n) { return std::string(View(offset, n)); }
  // The same bytes without a copy, valid until the next read.
  std::string_view View(long offset, long n);

 private:
  std::string path_;
  std::FILE* file_ = nullptr;
  long length_ = 0;
  // Records are read in order: one window of the file serves many of them.
  std::string window_;
  long windowStart_ = 0;
};

}  // namespace veld
