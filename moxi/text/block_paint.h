// Showing the marked block: the rectangle in highlight or normal colours,
// and the "<" markers of the window rows.
#pragma once

namespace moxi {

// True when a line block is marked (first line and count at least 1).
bool BlockMarked();
// Repaints the visible part of the block rectangle, highlighted while the
// block highlight flag is on, else in normal colours; the cursor stays.
void PaintBlock();
// "<" or a blank in column 80 of every window row.
void MarkWindowRows();

}  // namespace moxi
