// The line type the editor in the current directory draws with.
#pragma once

namespace moxitab {

// The line type number (1-5) in the settings block of moxi.exe in the
// current directory, read as the editor reads it (a number outside 2-5
// gives 1); fallback when there is no moxi.exe or it holds no settings
// block.
int EditorLineType(int fallback);

}  // namespace moxitab
