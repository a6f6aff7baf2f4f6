// Whole-line operations on the line table. They keep the line block
// pointing at the same text.
#pragma once
#include "moxi/core/state.h"

namespace moxi {

// Moves lines L..line count down by N slots and adds N to the line count;
// slots L..L+N-1 keep their old text for the caller to fill. Callers check
// RoomForLines(N) first.
void InsertLines(int L, int N);
// Removes lines L..L+N-1 (the line count stays at least 1) and empties the
// freed slots.
void DeleteLines(int L, int N);
// True when n more lines fit into the line table; otherwise the bell
// sounds and the command must leave the document as it is.
bool RoomForLines(int n);

// True when line n belongs to the line block.
bool InBlock(int n);
// After the line count shrank: clears the block when it starts beyond the
// last line, else shortens it to end there.
void CutBlockToLineCount();

// Sets the modified flag (every edit calls it).
inline void SetModified() { E().modified = true; }

}  // namespace moxi
