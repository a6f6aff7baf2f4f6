// Moving by table cell or tab stop.
#pragma once

namespace moxi {

// Shift+Tab from document line n, position pos: to the first position of
// the cell left of pos (behind the last vertical ruling before it), else to
// the last tab stop before it. Line n may lie below the window (the window
// then follows it).
void BackTabFrom(int n, int pos);

}  // namespace moxi
