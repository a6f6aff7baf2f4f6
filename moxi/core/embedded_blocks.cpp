#include "moxi/core/embedded_blocks.h"

#include "common/blocks.h"
#include "moxi/core/state.h"

// Writable, so that the bytes stay in the data section exactly as on disk.
// Layout: marker, display rows, record-number cache (blank until the first
// save), reserved, line type, video mode, unused, version date, unused,
// text / background / border colours, unused.
char moxi_settings_block[60] =
    "8203746159"
    "23"
    "    "
    "        "
    "3"
    "18"
    "  "
    "02-24-1989"
    "1"
    " 2"
    " 0"
    " 7"
    "             ";

// Marker, offset table of the letters A..Z (+2 end entries), the codes back
// to back in letter order, blanks up to 215 bytes. A hex escape is followed
// by a new literal wherever the next character is a hex digit.
char moxi_codes_block[216] =
    "poiuytrewq"
    "'47:=====DGJQQQQQQQQXXXXXYZZ"
    "aaaaaaayyn\x0b" "1\x0b"  // A
    "\x1bIB"                  // B
    "\x1bIC"                  // C
    "\x1bID"                  // D
    "\x1bIP0012"              // I
    "\x1bIH"                  // J
    "\x1bIA"                  // K
    "\x1bIP0020"              // L
    "\x1bIP0018"              // T
    "\x1c"                    // Y
    "\x1a"                    // Z
    "                                                  "
    "                                                  "
    "                          ";

namespace moxi {

void LoadEmbeddedBlocks() {
  E().settings = common::LoadEmbedded(moxi_settings_block, common::kSettingsSize);
  E().printerCodes = common::LoadEmbedded(moxi_codes_block, common::kCodesSize);
}

}  // namespace moxi
