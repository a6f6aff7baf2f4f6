/*
 * Works out the new text of one line when a column border shifts by two bytes or a block column
 * gains or loses two blanks. BorderFrom finds the position that WidenAt and NarrowAt take as B,
 * while the block functions look for no ruling and settle on a character start through
 * BlockPosition. Positions count from 1, so string offsets are one less. Edits go into a copy, and
 * the caller stores it.
 */
#include "moxi/table/column_width_lines.h"

#include "common/linetypes.h"
#include "moxi/table/rulings.h"

namespace moxi::table {

namespace {

// Positions outside the line count as not blank, so callers may probe past either end.
bool Blank(const Bytes& s, int pos) {
  return pos >= 1 && pos <= static_cast<int>(s.size()) && s[pos - 1] == ' ';
}

}  // namespace

Bytes BorderSet() {
  using namespace common;
  return RoleSet({kTopLeft, kTopT, kTopRight, kLeftT, kCross, kRightT, kBottomLeft, kBottomT,
                  kBottomRight, kVertical});
}

int BorderFrom(const Bytes& line, int C, bool cursorLine) {
  if (C < 1 || C > static_cast<int>(line.size())) return 0;
  Bytes text = line.substr(C - 1);
  // Blanking the stray second half keeps the search from pairing it with the byte after it.
  if (!cursorLine && common::IsSecondByte(line, C)) text[0] = ' ';
  const int p = FindRuleChar(text, BorderSet(), Direction::kForward);
  return p > static_cast<int>(text.size()) ? 0 : C + p - 1;
}

Bytes WidenAt(const Bytes& line, int B) {
  using namespace common;
  const int role = RoleAt(line, B);
  const bool openLeft =
      role == kTopLeft || role == kLeftT || role == kBottomLeft || role == kVertical;
  Bytes out = line;
  out.insert(B - 1, openLeft ? Bytes("  ") : RuleChar(kHorizontal));
  return out;
}

Bytes NarrowAt(const Bytes& line, int B) {
  Bytes out = line;
  if (B < 3) {
    out.erase(0, B - 1);
    return out;
  }
  const int before = FindRuleChar(std::string_view(line).substr(0, B - 1), CurrentLineType(),
                                  Direction::kBackward);
  const int A = before + 1;  // first byte of the cell
  const Bytes cell = line.substr(A - 1, B - A);
  const size_t firstBlank = cell.find(' ');
  const bool endsWithTwoBlanks = Blank(line, B - 1) && Blank(line, B - 2) && B - 2 >= A;
  if (firstBlank == Bytes::npos || endsWithTwoBlanks) {
    // With B = 10, bytes 8 and 9 go, unless that would split a character at 7 and 8.
    if (!common::IsHighAt(line, B - 2) || common::IsHighAt(line, B - 1) || B < 4)
      out.erase(B - 3, 2);
    else
      out.replace(B - 4, 3, " ");  // a character ends at B - 2, a single byte at B - 1
    return out;
  }
  const size_t secondBlank = cell.find(' ', firstBlank + 1);
  if (secondBlank != Bytes::npos) {
    // The later blank goes first so that firstBlank still points at its byte: "a b c" becomes
    // "abc".
    out.erase(A - 1 + secondBlank, 1);
    out.erase(A - 1 + firstBlank, 1);
    return out;
  }
  out.erase(A - 1 + firstBlank, 1);
  // One blank only: the character just before the border goes as well.
  const int end = B - 2;  // the border now starts at B - 1
  // A double-byte character leaves one blank behind, so the total taken is still two bytes.
  if (common::IsSecondByte(out, end))
    out.replace(end - 2, 2, " ");
  else
    out.erase(end - 1, 1);
  return out;
}

int BlockPosition(const Bytes& line, int C) { return common::CharacterStart(line, C); }

std::optional<Bytes> BlockWiden(const Bytes& line, int C) {
  if (static_cast<int>(line.size()) < C) return std::nullopt;
  Bytes out = line;
  out.insert(BlockPosition(line, C) - 1, "  ");
  return out;
}

std::optional<Bytes> BlockNarrow(const Bytes& line, int C) {
  if (static_cast<int>(line.size()) < C) return std::nullopt;
  const int P = BlockPosition(line, C);
  Bytes out = line;
  // The pair starting at P is preferred; otherwise P must end one.
  if (Blank(line, P) && Blank(line, P + 1)) {
    out.erase(P - 1, 2);
  } else if (Blank(line, P - 1) && Blank(line, P)) {
    out.erase(P - 2, 2);
  } else {
    return std::nullopt;
  }
  return out;
}

}  // namespace moxi::table
