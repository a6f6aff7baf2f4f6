/*
 * Runs CentreAt on plain byte strings, with no editor or console behind it. Each case gives a
 * line, a cursor column and a width, and expects either the whole new line or no value when the
 * command does not apply. Inside a table row the cell's rulings set the room to centre in; on a
 * line without rulings of the given type the width does.
 */
#include "moxi/text/centre_text.h"

#include <gtest/gtest.h>

#include "common/linetypes.h"

namespace moxi::text {
namespace {

using common::Gb;

const Bytes kType = common::LoadLineType(3);
Bytes Rule(int role) { return common::RoleChar(kType, role); }
const Bytes V = Rule(common::kVertical);
const Bytes H = Rule(common::kHorizontal);

struct Case {
  const char* name;
  Bytes line;
  int col;
  int width;
  // No value differs from an unchanged line: a blank cell comes back as it was, while a blank
  // plain line gives nothing.
  std::optional<Bytes> expected;  // nothing: the command does nothing
};

TEST(CentreTextTest, CellsAndLines) {
  // The rulings fill bytes 1-2 and 13-14, so column 13 still belongs to this cell and column 15 is
  // behind the row. The 8 spare blanks split 4 and 4; with an odd number, as in the 9-byte cell, 7
  // split 3 and 4.
  const Bytes row10 = V + "ab        " + V;  // a 10-byte cell, positions 3-12
  const Case cases[] = {
      {"10-byte cell", row10, 3, 76, V + "    ab    " + V},
      {"9-byte cell: the extra blank goes right", V + "ab       " + V, 5, 76,
       V + "   ab    " + V},
      {"text already off centre", V + "      ab  " + V, 3, 76, V + "    ab    " + V},
      {"a blank cell stays as it is", V + "          " + V, 3, 76, V + "          " + V},
      {"cursor on the vertical line at the cell's right end", row10, 13, 76,
       V + "    ab    " + V},
      {"the second cell of a row; the rest keeps its place",
       V + "x" + V + "ab    " + V + "yz", 7, 76, V + "x" + V + "  ab  " + V + "yz"},
      {"no left ruling: the cell starts at the line start", "ab    " + V, 2, 76,
       "  ab  " + V},
      {"Chinese text centred by bytes, kept whole", V + Gb("中文") + "       " + V, 3, 76,
       V + "   " + Gb("中文") + "    " + V},
      {"cursor on a horizontal ruling", Rule(common::kLeftT) + H + H + Rule(common::kRightT),
       3, 76, std::nullopt},
      {"cursor on a corner", Rule(common::kTopLeft) + H + Rule(common::kTopRight), 1, 76,
       std::nullopt},
      {"cursor behind the last ruling", row10 + " x", 15, 76, std::nullopt},
      {"cursor beyond the end of a table row", row10, 30, 76, std::nullopt},
      {"a plain line within the reflow width", "  abc", 1, 76, Bytes(36, ' ') + "abc"},
      {"a plain line: trailing blanks are not kept", "abc   ", 2, 10, "   abc"},
      {"80 letters lose only their leading blanks", "  " + Bytes(80, 'x'), 1, 76,
       Bytes(80, 'x')},
      {"a line as long as the width", Bytes(76, 'x'), 1, 76, Bytes(76, 'x')},
      {"an empty line", "", 1, 76, std::nullopt},
      {"a line of blanks", "    ", 1, 76, std::nullopt},
      {"rulings of another line type are text", common::LoadLineType(2).substr(20, 2) + "ab",
       1, 10, "   " + common::LoadLineType(2).substr(20, 2) + "ab"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Compares the full line, so text outside the cell is checked as well.
    EXPECT_EQ(CentreAt(c.line, c.col, kType, c.width), c.expected);
  }
}

}  // namespace
}  // namespace moxi::text
