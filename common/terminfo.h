// String capabilities of the terminfo description curses has set up.
#pragma once
#include <string>

namespace common {

// The capability, or nullptr when the terminal lacks it (or it is no string).
const char* TerminfoStringOrNull(const char* name);
// The capability, "" when the terminal lacks it.
std::string TerminfoString(const char* name);

}  // namespace common
