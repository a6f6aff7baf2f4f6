// The shipped blocks of both programs, built from their code tables, as the
// tests expect to find them in the built program files.
#pragma once
#include <string>
#include <vector>

namespace shipped {

// Each code is found by its start offset, and its length is the distance to the next offset, so an
// empty code repeats the offset after it. The codes must number at least 26, as the index is
// unchecked.
inline std::string CodeBlock(const std::vector<std::string>& codes) {
  std::string offsets, area;
  // Offsets count from 1: 10 marker bytes and 28 offset bytes put the area at 39.
  int pos = 39;
  for (int k = 0; k < 26; ++k) {
    offsets.push_back(static_cast<char>(pos));
    area += codes[k];
    pos += static_cast<int>(codes[k].size());
  }
  offsets.push_back(static_cast<char>(pos));
  offsets.push_back(static_cast<char>(pos));
  std::string block = std::string("poiuy") + "trewq" + offsets + area;
  // Pads a short block, but would also silently cut a longer one.
  block.resize(215, ' ');
  return block;
}

inline std::string MoxiCodes() {
  // The literal is split because \x0b1 would read as one hex escape. These 13 bytes put the second
  // code at 52.
  return CodeBlock({"aaaaaaayyn\x0b"
                    "1\x0b",
                    "\x1bIB", "\x1bIC", "\x1bID", "", "", "", "", "\x1bIP0012", "\x1bIH", "\x1bIA",
                    "\x1bIP0020", "", "", "", "", "", "", "", "\x1bIP0018", "", "", "", "", "\x1c",
                    "\x1a"});
}

inline std::string VeldCodes() {
  return CodeBlock({"\x1cW0", "\x1cW0\x1bW1", "\x1cW1\x1bW0", "\x1cW1", "\x1c.", "\x1bH", "\x1bG",
                    "\x1c&", "", "\x1cJ", "\x1cK", "", "", "", "", "\x1b"
                    "0",
                    "\x1b"
                    "2",
                    "", "",
                    "\x1b"
                    "3\x19\x1c&\x1bU1\x1cS\x01\x01\x1b \x01\x01\x1cV",
                    "\x1bU1", "\x1bU0", "", "", "\x1c", "\x1a"});
}

// Fields are joined unpadded, so callers must pass fixed widths: 2, 1, 2 and 6 characters.
inline std::string Settings(const std::string& rows, const std::string& lineType,
                            const std::string& mode, const std::string& colours) {
  std::string s = std::string("82037") + "46159" + rows + "    " + "        " + lineType + mode +
                  "  " + "02-24-1989" + "1" + colours;
  s.resize(59, ' ');
  return s;
}

inline std::string MoxiSettings() { return Settings("23", "3", "18", " 2 0 7"); }
inline std::string VeldSettings() { return Settings("9 ", "1", " 6", " 7 0 6"); }

}  // namespace shipped
