// A paste from the terminal: its text goes into the document as it stands,
// at the cursor, without any key meaning (draw mode, Lcp, Tab, Esc), and
// the screen is drawn once at the end.
#include <string_view>
#include <vector>

#include "common/char_position.h"
#include "common/console.h"
#include "common/keys.h"
#include "moxi/commands.h"
#include "moxi/core/editing.h"
#include "moxi/core/lines.h"
#include "moxi/core/screen.h"

namespace moxi {

namespace {

constexpr int kPasteTabWidth = 8;

// The pasted lines: the text cut at its line breaks, a tab as blanks to
// the next multiple of eight columns (counted from the line's start in
// the document), other control bytes but Esc left out.
std::vector<Bytes> PastedLines(std::string_view text, int firstColumn) {
  std::vector<Bytes> lines(1);
  int column = firstColumn;  // 0-based document column of the next byte
  for (char ch : text) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if (c == '\n') {
      lines.emplace_back();
      column = 0;
    } else if (c == '\t') {
      const int blanks = kPasteTabWidth - column % kPasteTabWidth;
      lines.back().append(blanks, ' ');
      column += blanks;
    } else if (c >= 32 || c == 27) {
      if (c != 127) {
        lines.back().push_back(ch);
        ++column;
      }
    }
  }
  return lines;
}

}  // namespace

void PasteText(std::string_view text) {
  const int n = CursorLine();
  // Never into the middle of a character.
  const int pos = common::CharacterStart(LineView(n), CursorPos());
  Bytes line(LineView(n));
  if (pos - 1 > common::Len(line)) line.append(pos - 1 - line.size(), ' ');
  std::vector<Bytes> pasted = PastedLines(text, pos - 1);
  const int added = static_cast<int>(pasted.size()) - 1;
  SetModified();
  pasted.front().insert(0, line, 0, pos - 1);
  const int endLine = n + added;
  const int endPos = common::Len(pasted.back()) + 1;
  pasted.back() += line.substr(pos - 1);
  SetLine(n, std::move(pasted.front()));
  if (added > 0) InsertLines(n + 1, std::vector<Bytes>(pasted.begin() + 1, pasted.end()));
  // Drawn once: by the move when the view changes, else here.
  const Editor& e = E();
  const int top = e.topOffset, horiz = e.horizOffset;
  GotoPosition(endLine, endPos);
  if (e.topOffset == top && e.horizOffset == horiz) RedrawScreen();
}

}  // namespace moxi
