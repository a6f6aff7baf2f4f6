// Draw mode: the cursor keys lay rulings of the current line type behind
// the cursor and join them to the rulings around it.
#pragma once
#include "common/linetypes.h"

namespace moxi {

// Moves the cursor to the odd screen column of its two-column drawing cell
// and returns the arms that the neighbouring rulings reach into the cell
// with: up from the line above (a stroke going down), right and left from
// the cells beside it, down from the line below.
common::Arms NeighbourArms();

// Role (1-11) that the junction table gives for junction number n (see
// common::JunctionNumber); 0 where one arm or none gives two blanks.
int JunctionRole(int n);

// Writes the ruling for the arms (two blanks for fewer than two) into the
// drawing cell at the cursor, in the line and on the screen, keeping the
// double-byte characters on either side whole. Sets the modified flag.
void PutRuling(const common::Arms& arms);

}  // namespace moxi
