// Editing the printer codes of the working definition letter by letter.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "moxiset/state.h"

namespace moxiset {

// Replaces the code of letter k (1 = "A" ... 26 = "Z") by code and moves
// the later entries by the change in length (capped at 210). Bytes pushed
// past position 210 are lost. Works within the record also when the
// table is damaged.
void SpliceCode(std::string& definition, int k, std::string_view code);

// Value of one "Code" answer: one character gives its own code, a longer
// answer is read as a number; nullopt ends the code (an empty answer, or a
// value outside 0-255).
std::optional<int> CodeByte(std::string_view answer);

// Asks "Code  1    ? " ... for at most 20 bytes.
std::string ReadCode();

// The code-editing loop: one letter key, then its code, until a key that
// is no letter.
void EditCodes(SetupState& s);

}  // namespace moxiset
