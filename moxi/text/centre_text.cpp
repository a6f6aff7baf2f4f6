#include "moxi/text/centre_text.h"

#include "common/linetypes.h"
#include "moxi/table/rulings.h"

namespace moxi::text {

std::optional<Bytes> CentreLine(std::string_view line, std::string_view lineType,
                                int width) {
  Bytes text = common::TrimLeft(common::TrimRight(line));
  // A line of blanks counts as empty: there is nothing to centre.
  if (text.empty()) return std::nullopt;
  if (FindRuleChar(line, lineType, Direction::kForward) <= static_cast<int>(line.size()))
    return std::nullopt;
  int n = static_cast<int>(text.size());
  if (width <= n) return text;
  return Bytes((width - n) / 2, ' ') + text;
}

std::optional<Bytes> CentreAt(std::string_view line, int col,
                              std::string_view lineType, int width) {
  const int len = static_cast<int>(line.size());
  int C = col;
  // The cursor stands on a character; on a second byte take its first.
  if (C > 1 && C <= len && common::IsSecondByte(line, C)) --C;
  std::string_view t = C <= len ? line.substr(C - 1) : std::string_view();
  int tl = static_cast<int>(t.size());
  int p = tl >= 2 ? FindRuleChar(t, lineType, Direction::kForward) : tl + 1;
  if (p > tl - 1) return CentreLine(line, lineType, width);

  if (p == 1) {
    std::string_view here = t.substr(0, 2);
    if (common::RoleOf(lineType, here[0], here[1]) != common::kVertical)
      return std::nullopt;
  }
  const int R = C + p - 1;  // the right ruling's first byte
  int left = FindRuleChar(line.substr(0, C - 1), lineType, Direction::kBackward);
  const int A = left + 1;   // the cell's first byte
  std::string_view cell = line.substr(A - 1, R - A);
  Bytes text = common::TrimLeft(common::TrimRight(cell));
  int J = (R - A) - static_cast<int>(text.size());
  Bytes out(line.substr(0, A - 1));
  out.append(J / 2, ' ');
  out += text;
  out.append(J - J / 2, ' ');
  out.append(line.substr(R - 1));
  return out;
}

}  // namespace moxi::text
