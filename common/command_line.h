// The shell conventions every program of the suite keeps: --help and
// --version answer and end at once, an unknown option is refused with a
// usage line, and the operands are handed back.
#pragma once
#include <string>
#include <vector>

namespace common {

struct ProgramUsage {
  const char* name;      // as the user types it: "moxi.exe"
  const char* operands;  // for the usage line: "[FILE]", or "" for none
  const char* summary;   // what the program does, one line
  const char* details;   // further lines of --help (ending in '\n'), or ""
  int maxOperands;
};

// Exit statuses for the shell.
constexpr int kExitUsage = 2;

// Reads argv before anything else happens: --help prints the usage to
// standard output and exits 0, --version prints the name and version and
// exits 0; an unknown option or too many operands print the usage line to
// standard error and exit 2. "--" ends the options. Returns the operands.
std::vector<std::string> TakeArguments(int argc, char** argv, const ProgramUsage& usage);

// A name from the command line (the locale's UTF-8) in the programs' own
// encoding: GB2312 where it has a GB2312 form, else the bytes as given.
std::string NameFromCommandLine(const std::string& utf8);

}  // namespace common
