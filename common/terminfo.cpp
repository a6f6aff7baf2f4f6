/*
 * Folds the two failure values of tigetstr into one.
 */
#include "common/terminfo.h"

#include <curses.h>
#include <term.h>

namespace common {

const char* TerminfoStringOrNull(const char* name) {
  const char* s = tigetstr(name);
  // tigetstr returns -1 for a name that is no string capability.
  return s == nullptr || s == reinterpret_cast<char*>(-1) ? nullptr : s;
}

std::string TerminfoString(const char* name) {
  const char* s = TerminfoStringOrNull(name);
  return s ? s : "";
}

}  // namespace common
