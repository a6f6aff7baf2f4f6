// The cell grid of one block of ruled lines drawn in one line type.
//
// Columns lie between the positions of the rulings that have a vertical
// stroke (verticals, corners, junctions, crosses). A line is a horizontal
// ruling where a column of it holds only horizontal lines; the text lines
// between two such lines form one row. A cell spans the columns whose
// vertical ruling is missing in its row, and the rows whose horizontal
// ruling is missing under it. Lines above the first and below the last
// horizontal ruling are not part of the table.
#pragma once
#include <optional>
#include <string_view>
#include <vector>

#include "moxitab/table.h"

namespace moxitab {

// The table of lines first..last (0-based, inclusive) of a document, read
// in the line type (22 bytes); nullopt when they hold no row between two
// horizontal rulings and no column between two vertical ones.
std::optional<Table> ReadCellGrid(const LineViews& lines, int first, int last,
                                  std::string_view lineType);

}  // namespace moxitab
