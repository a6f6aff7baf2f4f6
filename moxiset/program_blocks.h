// Writing the printer codes and the display settings into the blocks that
// moxi.exe and veld.exe carry in their program files.
#pragma once
#include <string>
#include <string_view>

#include "moxiset/state.h"

namespace moxiset {

// The markers by which the blocks are found in the program files.
extern const std::string_view kSettingsMarker;
extern const std::string_view kCodesMarker;

// Writes the working definition (or, with the no-printer flag, moxi.exe's
// own codes) into both printer-code blocks and copies positions 11-56 of
// moxi.exe's settings block into veld.exe's. Stops, keeping what is
// already written, where a file is missing or too short or a marker is
// absent, and then returns a line saying what was left undone (empty when
// both programs were written). Each program file is rewritten at most
// once, beside the old and renamed over it.
std::string WriteProgramBlocks(const SetupState& s);

}  // namespace moxiset
