// The two text blocks that moxi.exe carries in its own initialised data.
// The settings dialog and moxiset find them in the program file by their
// markers and rewrite them there; the program reads them once at start.
#pragma once

extern char moxi_settings_block[60];
extern char moxi_codes_block[216];

namespace moxi {

// Copies both blocks into the editor state (through a volatile read).
void LoadEmbeddedBlocks();

}  // namespace moxi
