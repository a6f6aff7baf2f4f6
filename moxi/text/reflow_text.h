// Breaking a paragraph into lines of a width in bytes under the Chinese
// line-breaking marks, and justifying the full lines. Plain functions of
// the text; the Ctrl+A command (reflow_command.cpp) puts the result back.
#pragma once
#include <span>
#include <string_view>
#include <vector>

#include "common/text.h"

namespace moxi::text {

using common::Bytes;

// Marks that may not begin a line: 。．，；：！？、’”〕〉］｝）」』〗】》 and >>.
inline constexpr std::string_view kNoBeginMarks =
    "\xA1\xA3\xA3\xAE\xA3\xAC\xA3\xBB\xA3\xBA\xA3\xA1\xA3\xBF\xA1\xA2"
    "\xA1\xAF\xA1\xB1\xA1\xB3\xA1\xB5\xA3\xDD\xA3\xFD\xA3\xA9\xA1\xB9"
    "\xA1\xBB\xA1\xBD\xA1\xBF\xA1\xB7>>";
// Marks that may not end a line: ‘“［｛（〔〈《「『〖【 and <<.
inline constexpr std::string_view kNoEndMarks =
    "\xA1\xAE\xA1\xB0\xA3\xDB\xA3\xFB\xA3\xA8\xA1\xB2\xA1\xB4\xA1\xB6"
    "\xA1\xB8\xA1\xBA\xA1\xBC\xA1\xBE<<";
inline constexpr std::string_view kAsciiClosingMarks = ",.;:?!)]}>";
inline constexpr std::string_view kAsciiOpeningBrackets = "<[{(";

constexpr int kMinReflowWidth = 2;
constexpr int kMaxReflowWidth = 120;

// True when the two bytes are one of the two-byte pieces of a mark list
// (matched at pair boundaries of the list only).
bool IsMark(std::string_view marks, std::string_view pair);

// A block line with its blanks normalised. firstLine keeps blanks in the
// first four byte positions (a paragraph indent). Sets *tableLine and
// returns what was cleaned so far when a ruling character of the line type
// is met.
Bytes CleanLine(std::string_view line, bool firstLine, std::string_view lineType,
                bool* tableLine);

// Length of the line to break off a carry longer than width.
int FindBreak(std::string_view carry, int width);

// A broken-off line (its trailing blank already removed) widened to the
// width with blanks at punctuation, then by doubling blanks from the right.
Bytes JustifyLine(std::string_view line, int width);

struct ReflowResult {
  std::vector<Bytes> lines;  // the new lines; the last is not justified
  int consumed = 0;          // leading block lines that they replace
  bool tableStop = false;    // block line consumed + 1 is a table line
};

// The block's lines reflowed as one paragraph; reading stops in front of
// the first line holding a ruling character of the line type.
ReflowResult ReflowParagraph(std::span<const Bytes> block, int width,
                             std::string_view lineType);

}  // namespace moxi::text
