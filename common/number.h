// The one number reader and integer conversion used by every program.
#pragma once
#include <string_view>

namespace common {

// Value of the number that starts the text; blanks, tabs and line feeds
// are skipped wherever they occur; &H/&O integers; E or D exponents; a
// type mark (% # !) ends the number; no number reads as 0.
double ReadNumber(std::string_view text);

// True when the whole text (blanks around it allowed) is one number;
// an empty or blank text counts as well-formed (it reads as 0).
bool IsWellFormedNumber(std::string_view text);

// Nearest integer; halves go away from zero (2.5 -> 3, -2.5 -> -3).
long RoundToInt(double value);

// ReadNumber then RoundToInt.
long ReadInteger(std::string_view text);

}  // namespace common
