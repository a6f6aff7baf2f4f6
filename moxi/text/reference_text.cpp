/*
 * Works out which bytes to copy from a reference line, with the lines, column and distance all
 * passed in rather than read from the editor. Columns are 1-based byte positions, so a column may
 * fall inside a double-byte character, and blanks then stand in for a half that cannot be copied.
 */
#include "moxi/text/reference_text.h"

#include "common/linetypes.h"
#include "common/number.h"

namespace moxi::text {

ReferenceChar ReferenceCharAt(std::span<const Bytes> lines, int cursorLine, int col,
                              int distance, std::string_view lineType) {
  return ReferenceCharAt([lines](int n) { return std::string_view(lines[n - 1]); },
                         static_cast<int>(lines.size()), cursorLine, col, distance, lineType);
}

ReferenceChar ReferenceCharAt(const std::function<std::string_view(int)>& lineAt, int count,
                              int cursorLine, int col, int distance, std::string_view lineType) {
  ReferenceChar result;
  int R = cursorLine - distance;
  if (R < 1 || R > count || col < 1) return result;
  result.touched = true;
  const Bytes horizontal = common::RoleChar(lineType, common::kHorizontal);
  // Ends because R moves one way only, and a horizontal on the first or last line is returned
  // instead of passed over.
  for (;;) {
    const std::string_view line = lineAt(R);
    const int len = static_cast<int>(line.size());
    if (len < col) return result;
    unsigned char c = static_cast<unsigned char>(line[col - 1]);
    if (!common::IsHighByte(c)) {
      result.typed = Bytes(1, static_cast<char>(c));
      return result;
    }
    Bytes copy;
    if (common::IsFirstByte(line, col)) {
      if (col == len) {  // a first byte without its second: nothing whole to copy
        result.typed = " ";
        return result;
      }
      copy = Bytes(line.substr(col - 1, 2));
    } else if (col < len && common::IsHighByte(static_cast<unsigned char>(line[col])) &&
               col + 1 < len) {
      // The column is on a second half, so the next whole character is taken: at col 4, bytes 5
      // and 6.
      copy = Bytes(line.substr(col, 2));
    } else {
      // Half a character stands at col: keep the columns aligned.
      bool single = col < len && !common::IsHighByte(static_cast<unsigned char>(line[col]));
      // Before a single-byte A this types a blank and A; at the line's end, two blanks.
      result.typed = Bytes(" ") + (single ? Bytes(line.substr(col, 1)) : Bytes(" "));
      return result;
    }
    if (copy == horizontal && R != 1 && R != count) {
      R += distance > 0 ? -1 : 1;
      continue;
    }
    result.typed = copy;
    return result;
  }
}

std::optional<Bytes> ReferenceRest(std::string_view reference, int col) {
  if (col < 1 || static_cast<int>(reference.size()) < col) return std::nullopt;
  Bytes rest(reference.substr(col - 1));
  if (common::IsSecondByte(reference, col)) rest[0] = ' ';
  return rest;
}

Bytes WithRestCopied(std::string_view cursorLine, int col, std::string_view rest) {
  // Old text from col on is dropped: abcdef with XY at col 3 becomes abXY.
  return common::PadPairSafe(cursorLine, col - 1) + Bytes(rest);
}

int CopyDistanceAnswer(const Bytes& answer, int distance) {
  if (answer.empty()) return distance;
  double v = common::ReadNumber(answer);
  // The range is tested before rounding, so 9.6 is accepted and becomes 10.
  if (v == 0 || v <= -10 || v >= 10) return distance;
  long rounded = common::RoundToInt(v);
  // A value that rounds to 0 would make the cursor line its own reference.
  return rounded == 0 ? distance : static_cast<int>(rounded);
}

}  // namespace moxi::text
