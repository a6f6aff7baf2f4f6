#include "moxitab/cell_text.h"

#include <algorithm>

namespace moxitab {

namespace {

bool Latin(unsigned char c) { return c != ' ' && !common::IsHighByte(c); }

// Bytes of the first word of a trimmed line: one Chinese character, or the
// Latin letters up to a blank or a Chinese character.
int FirstWord(const Bytes& body) {
  if (body.empty()) return 0;
  if (common::IsHighAt(body, 1)) return common::CharacterWidth(body, 1);
  int n = 0;
  while (n < static_cast<int>(body.size()) && Latin(static_cast<unsigned char>(body[n]))) ++n;
  return n;
}

// A blank goes between two Latin characters only.
int Separator(const Bytes& upperTrimmed, const Bytes& lowerBody) {
  return Latin(static_cast<unsigned char>(upperTrimmed.back())) &&
                 Latin(static_cast<unsigned char>(lowerBody[0]))
             ? 1
             : 0;
}

// Room needed behind the upper line for the lower line's first word.
int RoomForBreak(const Bytes& upperTrimmed, const Bytes& lowerBody) {
  return static_cast<int>(upperTrimmed.size()) + Separator(upperTrimmed, lowerBody) +
         FirstWord(lowerBody);
}

}  // namespace

Bytes JoinCellLines(const std::vector<Bytes>& lines, int width) {
  Bytes text, upper;  // upper: the last line taken, right-trimmed, in place
  int blanks = 0;     // blank lines since then
  for (const Bytes& line : lines) {
    const Bytes trimmed = common::TrimRight(line);
    if (trimmed.empty()) {
      ++blanks;
      continue;
    }
    const Bytes body = common::TrimLeft(trimmed);
    if (upper.empty()) {
      text = body;
    } else if (RoomForBreak(upper, body) <= width) {
      // Blank lines after a line that ended on purpose part paragraphs.
      text += Bytes(blanks + 1, '\n') + body;
    } else {
      const bool cutInWord = static_cast<int>(upper.size()) >= width && body.size() == trimmed.size();
      text += (Separator(upper, body) && !cutInWord ? " " : "") + body;
    }
    upper = trimmed;
    blanks = 0;
  }
  return text;
}

int WidthKeepingLines(const std::vector<Bytes>& lines) {
  int width = 0;
  Bytes upper;
  for (const Bytes& line : lines) {
    width = std::max(width, static_cast<int>(line.size()));
    const Bytes trimmed = common::TrimRight(line);
    if (trimmed.empty()) continue;
    if (!upper.empty()) width = std::max(width, RoomForBreak(upper, common::TrimLeft(trimmed)));
    upper = trimmed;
  }
  return width;
}

}  // namespace moxitab
