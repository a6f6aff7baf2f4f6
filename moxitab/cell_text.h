// How the text lines of one cell become its text, and back.
//
// Lines are joined the way a person reads them: a line that was wrapped
// (the next word would not have fitted behind it) continues with a blank
// between Latin words and nothing at a Chinese character; a line that was
// cut at the cell's right edge in the middle of a word (as veld.exe cuts
// long values) continues without a blank; a line that stops although the
// next word would have fitted was broken on purpose, and the break is
// kept as '\n'. Blank lines after a line broken on purpose part paragraphs
// and are kept as empty lines; elsewhere (above and below the text, inside
// a wrapped or cut line) they are spacing.
#pragma once
#include <vector>

#include "common/text.h"

namespace moxitab {

using common::Bytes;

// lines: the cell's bytes on each text line between its rulings (rulings
// inside it already blanked); width: the bytes between the rulings.
Bytes JoinCellLines(const std::vector<Bytes>& lines, int width);

// The narrowest width at which the lines of a value, written one under
// the other, read back with JoinCellLines as the same lines.
int WidthKeepingLines(const std::vector<Bytes>& lines);

}  // namespace moxitab
