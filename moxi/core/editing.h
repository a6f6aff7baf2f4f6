// Editing steps that several commands share (typing, Enter, Del and the
// later table and text tools).
#pragma once
#include "moxi/core/state.h"

namespace moxi {

// Puts the cursor on document line L at position C, moving the view when
// the place is not in sight (then the screen is redrawn). redrawStatus:
// the status line is drawn again first when no redraw is needed (search).
void GotoPosition(int L, int C, bool redrawStatus = false);
inline void GotoPosition(DocPos p, bool redrawStatus = false) { GotoPosition(p.line, p.byte, redrawStatus); }
// After a view change: a cursor on the second byte of a character moves
// one column right (two left when that passes column 76).
void BoundaryFix();
// Up and Down: the cursor column on the new line, one left when it would
// fall on the second byte of a double-byte character.
void ColumnOnLine();
// Enter in insert mode: the line is split at the cursor.
void SplitLineAtCursor();
// Del behind the end of a line: the next line joins the cursor line.
void JoinNextLine();
// Del at the cursor without the key bookkeeping (Backspace runs it too).
void DeleteAtCursor();

}  // namespace moxi
