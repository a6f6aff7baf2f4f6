#include "common/char_position.h"

namespace common {

namespace {

// Number of consecutive high bytes ending at pos (0 when byte pos is not
// high or lies outside the line).
int HighRunEndingAt(std::string_view line, int pos) {
  if (pos < 1 || pos > static_cast<int>(line.size())) return 0;
  int run = 0;
  for (int i = pos; i >= 1 && IsHighByte(static_cast<unsigned char>(line[i - 1])); --i) ++run;
  return run;
}

}  // namespace

bool IsHighAt(std::string_view line, int pos) {
  return pos >= 1 && pos <= static_cast<int>(line.size()) &&
         IsHighByte(static_cast<unsigned char>(line[pos - 1]));
}

bool IsFirstByte(std::string_view line, int pos) { return HighRunEndingAt(line, pos) % 2 == 1; }

bool IsSecondByte(std::string_view line, int pos) {
  const int run = HighRunEndingAt(line, pos);
  return run > 0 && run % 2 == 0;
}

int CharacterStart(std::string_view line, int pos) {
  return IsSecondByte(line, pos) ? pos - 1 : pos;
}

int CharacterWidth(std::string_view line, int pos) {
  return IsFirstByte(line, pos) && IsHighAt(line, pos + 1) ? 2 : 1;
}

}  // namespace common
