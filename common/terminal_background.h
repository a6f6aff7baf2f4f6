// Whether the terminal's own background is black, as the terminal says.
// Where it is, the screen's black background can be left to the terminal,
// whose erase and scroll then fill rows without having blanks written.
#pragma once
#include <string>

namespace common::term {

enum class Background { Black, Other, Unknown };

// Asks the terminal on in/out (its modes are set and restored here) for
// its background colour; a terminal that does not say counts as Unknown.
// Bytes that arrived meanwhile and were no answer are left in typedAhead.
Background AskBackground(int in, int out, std::string* typedAhead);

// The reply to the question, for tests: Black when all three colour
// components of "ESC ] 11 ; rgb:R/G/B" are near zero.
Background ParseBackgroundReply(const std::string& bytes, size_t* replyStart, size_t* replyLength);

}  // namespace common::term
