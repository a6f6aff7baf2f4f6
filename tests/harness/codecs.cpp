/*
 * Converts text between encodings by feeding the bytes to python3 or iconv and returning what the
 * program prints.
 */
#include "tests/harness/codecs.h"

#include <stdexcept>

#include "tests/harness/process.h"

namespace testing_support {

namespace {

// A program that could not start or ran out of time leaves status at -1, so it throws here too.
std::string Run(const std::vector<std::string>& argv, const std::string& input) {
  const CommandResult r = RunCommand(argv, input);
  if (r.status != 0) throw std::runtime_error(argv[0] + " failed: " + r.err);
  return r.out;
}

// The binary buffers avoid the locale's encoding, and strict decoding and encoding make an
// unmappable character a nonzero exit.
const char kPython[] =
    "import sys\n"
    "data = sys.stdin.buffer.read()\n"
    "text = data.decode(sys.argv[1])\n"
    "sys.stdout.buffer.write(text.encode(sys.argv[2]))\n";

}  // namespace

std::string PythonEncoded(const std::string& utf8, const std::string& codec) {
  return Run({"/usr/bin/python3", "-c", kPython, "utf-8", codec}, utf8);
}

std::string PythonDecoded(const std::string& bytes, const std::string& codec) {
  return Run({"/usr/bin/python3", "-c", kPython, codec, "utf-8"}, bytes);
}

std::string Iconv(const std::string& bytes, const std::string& from, const std::string& to) {
  return Run({"/usr/bin/iconv", "-f", from, "-t", to}, bytes);
}

}  // namespace testing_support
