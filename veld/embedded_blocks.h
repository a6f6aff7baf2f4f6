// The two text blocks that veld.exe carries in its own initialised data.
// moxiset finds them in the program file by their markers and rewrites
// them there; the program reads them once at start.
#pragma once

extern char veld_settings_block[60];
extern char veld_code_block[216];
