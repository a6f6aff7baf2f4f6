/*
 * Gives a test a directory of its own to work in, and moves whole files in and out as bytes,
 * throwing when one cannot be opened.
 */
#include "tests/harness/scratch.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace testing_support {

ScratchDir::ScratchDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "moxi-test-XXXXXX").string();
  // mkdtemp writes the chosen name over the X's in place, so the string must be writable.
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  path_ = tmpl;
  previous_ = std::filesystem::current_path().string();
  std::filesystem::current_path(path_);
}

ScratchDir::~ScratchDir() {
  // The error codes keep a failed clean-up from throwing out of the destructor. The directory is
  // left before it is removed.
  std::error_code ec;
  std::filesystem::current_path(previous_, ec);
  std::filesystem::remove_all(path_, ec);
}

void WriteFile(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream s;
  // An empty file sets the fail bit on s, not on in, and the result is still an empty string.
  s << in.rdbuf();
  return s.str();
}

void CopyProgram(const std::string& name, const std::string& dir) {
  std::filesystem::copy_file(std::string(SUITE_DIR) + "/" + name, dir + "/" + name,
                             std::filesystem::copy_options::overwrite_existing);
}

}  // namespace testing_support
