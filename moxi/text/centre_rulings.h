// Search for ruling characters of a character set (the 22-byte line type
// or a part of it), whole characters only. Same results as the table
// editing's FindRuleChar, kept here for the text tools' own use.
#pragma once
#include <string_view>

namespace moxi::text {

// 1-based position of the first byte of the first character of set in t,
// or t's length + 1 when there is none.
int ScanRulingForward(std::string_view t, std::string_view set);
// 1-based position of the second byte of the last character of set in t,
// or 0 when there is none.
int ScanRulingBackward(std::string_view t, std::string_view set);

}  // namespace moxi::text
