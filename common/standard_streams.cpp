#include "common/standard_streams.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/failures.h"

namespace common {

namespace {

void WriteAllTo(int fd, std::string_view bytes, const char* name) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw FileError(std::string("cannot write ") + name + ": " + std::strerror(errno));
    }
    done += static_cast<size_t>(n);
  }
}

}  // namespace

std::string ReadStandardInput() {
  std::string all;
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
    if (n == 0) return all;
    if (n < 0) {
      if (errno == EINTR) continue;
      throw FileError(std::string("cannot read standard input: ") + std::strerror(errno));
    }
    all.append(buf, static_cast<size_t>(n));
  }
}

void WriteStandardOutput(std::string_view bytes) { WriteAllTo(STDOUT_FILENO, bytes, "standard output"); }
void WriteStandardError(std::string_view bytes) { WriteAllTo(STDERR_FILENO, bytes, "standard error"); }

}  // namespace common
