// The font that prints Chinese: found through fontconfig.
#pragma once
#include <string>

namespace common {

// Family name of an installed scalable font with Chinese characters, a
// monospaced face preferred: its Latin letters are half as wide as its
// Chinese characters, so both fill the cells of the print grid. Throws
// FileError when there is none.
std::string ChineseFontFamily();

}  // namespace common
