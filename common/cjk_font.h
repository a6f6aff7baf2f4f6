// The font that prints Chinese: found through fontconfig.
#pragma once
#include <string>

namespace common {

// Family name of an installed scalable font with Chinese characters, a
// Song (serif) face preferred. Throws FileError when there is none.
std::string ChineseFontFamily();

}  // namespace common
