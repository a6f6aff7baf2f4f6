#include "veld/embedded_blocks.h"

// Writable, so that the bytes stay in the data section exactly as on disk.
// Layout: marker, display rows, record-number cache (blank until the first
// save), reserved, line type, video mode, unused, version date, unused,
// text / background / border colours, unused.
char veld_settings_block[60] =
    "8203746159"
    "9 "
    "    "
    "        "
    "1"
    " 6"
    "  "
    "02-24-1989"
    "1"
    " 7"
    " 0"
    " 6"
    "             ";

// Marker, offset table of the letters A..Z (+2 end entries), the codes back
// to back in letter order, blanks up to 215 bytes. A hex escape is followed
// by a new literal wherever the next character is a hex digit.
char veld_code_block[216] =
    "poiuytrewq"
    "'*069;=?AACEEEEEGIII[^aaabcc"
    "\x1cW0"                       // A
    "\x1cW0\x1bW1"                 // B
    "\x1cW1\x1bW0"                 // C
    "\x1cW1"                       // D
    "\x1c."                        // E
    "\x1bH"                        // F
    "\x1bG"                        // G
    "\x1c&"                        // H
    "\x1cJ"                        // J
    "\x1cK"                        // K
    "\x1b" "0"                     // P
    "\x1b" "2"                     // Q
    "\x1b" "3" "\x19\x1c&\x1bU1\x1cS\x01\x01\x1b \x01\x01\x1cV"  // T
    "\x1bU1"                       // U
    "\x1bU0"                       // V
    "\x1c"                         // Y
    "\x1a"                         // Z
    "                                                  "
    "                                                  "
    "                 ";
