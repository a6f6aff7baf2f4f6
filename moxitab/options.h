// The command line of moxitab.
#pragma once
#include <string>
#include <vector>

#include "moxitab/state.h"

namespace moxitab {

extern const char kUsage[];  // one line
extern const char kHelp[];
extern const char kVersion[];

// Fills the command and options of state from the arguments (without the
// program name). Returns what is wrong with them; empty when nothing is.
std::string ParseCommandLine(const std::vector<std::string>& args, State& state);

}  // namespace moxitab
