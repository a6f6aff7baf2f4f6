// Copying from the reference line, a set distance away from the cursor
// line (F3, Shift+F3), and the copy distance answer of Shift+F4.
#pragma once
#include <functional>
#include <optional>
#include <span>
#include <string_view>

#include "common/text.h"

namespace moxi::text {

using common::Bytes;

struct ReferenceChar {
  bool touched = false;  // a reference line exists (the command sets the modified flag)
  Bytes typed;           // bytes to type at the cursor; empty: nothing
};

// F3: what to type at document column col of line cursorLine. lines[0] is
// line 1. A horizontal line (role 10 of lineType) is passed over towards
// the far side while the reference line is neither the first nor the last.
// lineAt(n) gives line n of count lines.
ReferenceChar ReferenceCharAt(const std::function<std::string_view(int)>& lineAt, int count,
                              int cursorLine, int col, int distance, std::string_view lineType);
ReferenceChar ReferenceCharAt(std::span<const Bytes> lines, int cursorLine, int col,
                              int distance, std::string_view lineType);

// Shift+F3: the rest of the reference line from col (a leading half
// character becomes a blank), or nothing when the line is shorter than col.
std::optional<Bytes> ReferenceRest(std::string_view reference, int col);

// The cursor line once the rest S is copied in at col: its bytes before
// col, padded with blanks to col - 1, followed by S.
Bytes WithRestCopied(std::string_view cursorLine, int col, std::string_view rest);

// The copy distance after the Shift+F4 answer: a non-zero value strictly
// between -10 and 10, rounded; anything else keeps the old distance.
int CopyDistanceAnswer(const Bytes& answer, int distance);


}  // namespace moxi::text
