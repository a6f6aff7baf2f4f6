#include "common/linetypes.h"

namespace common {

namespace {

// Eleven characters each, in role order: four corners and T-junctions as
// laid out top to bottom, the cross, the horizontal and the vertical line.
const char* const kLineTypes[5] = {
    "\xA9\xB2\xA9\xD4\xA9\xB6\xA9\xC4\xA9\xE6\xA9\xCC\xA9\xBA\xA9\xDC\xA9\xBE\xA9\xA4\xA9\xA7",
    "\xA6\xB2\xA6\xD4\xA6\xB6\xA6\xC4\xA6\xE6\xA6\xCC\xA6\xBA\xA6\xDC\xA6\xBE\xA6\xA4\xA6\xA7",
    "\xA9\xB0\xA9\xD0\xA9\xB4\xA9\xC0\xA9\xE0\xA9\xC8\xA9\xB8\xA9\xD8\xA9\xBC\xA9\xA4\xA9\xA6",
    "\xA9\xB3\xA9\xD7\xA9\xB7\xA9\xC7\xA9\xEF\xA9\xCF\xA9\xBB\xA9\xDF\xA9\xBF\xA9\xA5\xA9\xA7",
    "\xA9\xB1\xA9\xD3\xA9\xB5\xA9\xC1\xA9\xE3\xA9\xC9\xA9\xB9\xA9\xDB\xA9\xBD\xA9\xA5\xA9\xA6",
};

const Arms kArms[12] = {
    {false, false, false, false},  // not a ruling
    {false, true, true, false},    // top-left corner
    {false, true, true, true},     // top T-junction
    {false, false, true, true},    // top-right corner
    {true, true, true, false},     // left T-junction
    {true, true, true, true},      // cross
    {true, false, true, true},     // right T-junction
    {true, true, false, false},    // bottom-left corner
    {true, true, false, true},     // bottom T-junction
    {true, false, false, true},    // bottom-right corner
    {false, true, false, true},    // horizontal line
    {true, false, true, false},    // vertical line
};

}  // namespace

std::string LoadLineType(int n) {
  if (n < 2 || n > 5) n = 1;
  return std::string(kLineTypes[n - 1], 22);
}

std::string RoleChar(std::string_view lineType, int role) {
  if (role < 1 || role > 11 || lineType.size() < 22) return "  ";
  return std::string(lineType.substr(2 * (role - 1), 2));
}

int RoleOf(std::string_view lineType, unsigned char a, unsigned char b) {
  for (int role = 1; role <= 11 && 2 * role <= static_cast<int>(lineType.size()); ++role) {
    if (static_cast<unsigned char>(lineType[2 * role - 2]) == a &&
        static_cast<unsigned char>(lineType[2 * role - 1]) == b)
      return role;
  }
  return 0;
}

Arms ArmsOf(int role) { return (role >= 1 && role <= 11) ? kArms[role] : kArms[0]; }

int JunctionNumber(const Arms& arms) {
  return 15 - 8 * arms.up - 4 * arms.right - 2 * arms.down - arms.left;
}

}  // namespace common
