// One run of the printer set-up, from the list to the program files.
#pragma once
#include "moxiset/state.h"

namespace moxiset {

// Lists and chooses a definition, edits and saves it, and writes the
// blocks of moxi.exe and veld.exe, all in the current directory. Input
// ending on the way (common::InputEnded) leaves every file as it was,
// apart from a missing MOXISET.PRN, which is created empty at the start.
void RunSetup(SetupState& s);

}  // namespace moxiset
