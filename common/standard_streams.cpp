/*
 * Reads standard input to its end and writes to the standard outputs through WriteAllOrFail, with
 * failures reported as exceptions.
 */
#include "common/standard_streams.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/failures.h"
#include "common/files.h"

namespace common {

std::string ReadStandardInput() {
  std::string all;
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
    if (n == 0) return all;
    if (n < 0) {
      // A signal interrupted the read before any byte came, so nothing is lost by trying again.
      if (errno == EINTR) continue;
      throw FileError(std::string("cannot read standard input: ") + std::strerror(errno));
    }
    all.append(buf, static_cast<size_t>(n));
  }
}

void WriteStandardOutput(std::string_view bytes) { WriteAllOrFail(STDOUT_FILENO, bytes, "standard output"); }
void WriteStandardError(std::string_view bytes) { WriteAllOrFail(STDERR_FILENO, bytes, "standard error"); }

}  // namespace common
