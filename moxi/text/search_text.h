// The F5 answer and the forward search through the lines, as plain
// functions of the text (the command in search_command.cpp drives them).
#pragma once
#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "common/text.h"

namespace moxi::text {

using common::Bytes;

// Line n (1-based) of the document searched, and the setter of a line.
using LineAt = std::function<std::string_view(int)>;
using SetLineAt = std::function<void(int, Bytes)>;

enum class F5Kind { GoToLine, Search, Change };

struct F5Command {
  F5Kind kind = F5Kind::GoToLine;
  Bytes answer;       // go to line: the answer to read as a line number
  Bytes pattern;      // upper-cased (UpcaseAscii)
  Bytes replacement;  // as typed
  bool global = false;
};

// Classifies the answer to "现找(Look for)". A search or change command of
// more than one character becomes *lastSearch; "/" alone repeats it.
F5Command ParseF5Answer(const Bytes& answer, Bytes* lastSearch);

// Where "go to line" lands: the line number, or 0 when the answer is empty
// (the cursor stays).
int GoToLineTarget(const Bytes& answer, int lineCount);

// 1-based position of the upper-cased pattern in the line at or after
// column from, compared with the line upper-cased the same way (ASCII
// letters regardless of case, other bytes as they are); 0 when absent.
// An occurrence counts only on character boundaries: it never starts on
// the second byte of a character nor ends on the first byte of one.
// An empty pattern is never found.
int FindInLine(std::string_view line, std::string_view upperPattern, int from);

struct Place {
  int line = 0;  // 0: not found
  int col = 0;
};

// The first occurrence after the cursor (line, col): in the cursor line
// from col + 1, then in the following lines from their first column.
// lines[0] is line 1.
Place FindForward(const LineAt& lineAt, int count, int line, int col,
                  std::string_view upperPattern);
Place FindForward(std::span<const Bytes> lines, int line, int col,
                  std::string_view upperPattern);

struct ChangeResult {
  Place found;        // where the command finishes; line 0 when nothing found
  int changes = 0;    // replacements made
  int refused = 0;    // occurrences left because the line would pass maxLength
  std::vector<int> changedLines;  // line numbers, ascending
};

// The change command from the cursor (line, col). One change: the next
// occurrence is replaced and the result is its place. Every change
// (global): each following occurrence is replaced, the search going on
// one byte after the end of each replacement, and the result is the place
// just behind the last replacement. An occurrence whose replacement would
// make its line longer than maxLength is left as it is (counted in
// refused) and treated as handled: a single change stops on it, a change
// every goes on behind it.
ChangeResult ChangeForward(const LineAt& lineAt, int count, const SetLineAt& setLine,
                           int line, int col, std::string_view upperPattern,
                           std::string_view replacement, bool global, int maxLength);
ChangeResult ChangeForward(std::span<Bytes> lines, int line, int col,
                           std::string_view upperPattern,
                           std::string_view replacement, bool global,
                           int maxLength);

}  // namespace moxi::text
