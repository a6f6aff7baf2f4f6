/*
 * Sorts the argument vector into options and operands, and separately converts a typed name from
 * UTF-8 to GB2312. TakeArguments returns only when the program should go on: help and version
 * requests exit with 0, and a refusal exits with kExitUsage after its message and the usage line.
 */
#include "common/command_line.h"

#include <cstdio>
#include <cstdlib>

#include "common/gb2312_conversion.h"
#include "common/text.h"

#ifndef SUITE_VERSION
#define SUITE_VERSION "unknown"
#endif

namespace common {

namespace {

void PrintUsageLine(std::FILE* to, const ProgramUsage& u) {
  std::fprintf(to, "usage: %s [--help] [--version]%s%s\n", u.name, *u.operands ? " " : "", u.operands);
}

[[noreturn]] void Refuse(const ProgramUsage& u, const std::string& what) {
  std::fprintf(stderr, "%s: %s\n", u.name, what.c_str());
  PrintUsageLine(stderr, u);
  std::exit(kExitUsage);
}

}  // namespace

std::vector<std::string> TakeArguments(int argc, char** argv, const ProgramUsage& u) {
  std::vector<std::string> operands;
  bool options = true;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (options && a == "--") {
      options = false;
      continue;
    }
    // A lone "-" is one byte long and so counts as an operand, as does any word after "--".
    if (options && a.size() > 1 && a[0] == '-') {
      if (a == "--help" || a == "-h") {
        PrintUsageLine(stdout, u);
        std::printf("%s\n%s", u.summary, u.details);
        std::exit(0);
      }
      if (a == "--version") {
        std::printf("%s (moxi suite) %s\n", u.name, SUITE_VERSION);
        std::exit(0);
      }
      Refuse(u, "unknown option " + ShownName(a));
    }
    operands.push_back(a);
  }
  // Counting waits until the loop is over, so --help still answers when too many names stand
  // before it.
  if (static_cast<int>(operands.size()) > u.maxOperands)
    Refuse(u, u.maxOperands == 0 ? "takes no file names" : "too many file names");
  return operands;
}

std::string NameFromCommandLine(const std::string& utf8) {
  bool ascii = true;
  for (unsigned char c : utf8) ascii = ascii && c < 0x80;
  // Only a name that comes back as the same bytes (ResolveName turns it
  // into UTF-8 again) is taken into GB2312.
  Bytes gb;
  // A true result from the conversion keeps the bytes as typed.
  if (ascii || Utf8ToGb2312(utf8, &gb, Spellings::kOwn)) return utf8;
  return gb;
}

}  // namespace common
