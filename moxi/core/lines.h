// Whole-line operations on the document: the only writers of its lines.
// Every change goes through ReplaceLines, which keeps the line count and
// hands the change to the observer (moxi/core/change_record.h); the
// others are its common cases. InsertLines and DeleteLines keep the line
// block pointing at the same text.
#pragma once
#include <vector>

#include "moxi/core/change_record.h"
#include "moxi/core/state.h"

namespace moxi {

// The most lines a document holds: line numbers stay within int arithmetic.
constexpr int kMaxDocumentLines = 1 << 30;

// Replaces count lines from line first (1-based) by lines; first may be
// the line count + 1 (the lines are added at the end). The document keeps
// at least one line. The line block is left as it is.
void ReplaceLines(int first, int count, std::vector<Bytes> lines);
// Sets line n to text; n beyond the last line adds empty lines up to it.
void SetLine(int n, Bytes text);
// Adds N empty lines before line L (L up to the line count + 1).
void InsertLines(int L, int N);
// Adds the lines before line L.
void InsertLines(int L, std::vector<Bytes> lines);
// Removes lines L..L+N-1 (the line count stays at least 1).
void DeleteLines(int L, int N);

// Copies of lines first..first+count-1.
std::vector<Bytes> CopyLines(int first, int count);

// Tells the observer that a new document replaced the whole table.
void DocumentLoaded();

// Between commands, where no line reference is held: lets the store give
// back the memory of lines that were only read.
void TidyLines();

// The last document position the cursor may take on line n: one past the
// line's end, and on short lines the open width of 1500 columns that the
// cursor may roam and type into.
int RightmostPos(int n);

// True when line n belongs to the line block.
bool InBlock(int n);
// After the line count shrank: clears the block when it starts beyond the
// last line, else shortens it to end there.
void CutBlockToLineCount();

// Sets the modified flag (every edit calls it).
inline void SetModified() { E().modified = true; }

}  // namespace moxi
