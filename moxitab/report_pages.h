// One table out of a table printed over several pages: each page holds
// the table's head again, and the pages are parted by a line holding the
// page mark "^^" (with the page's foot and title lines around it).
#pragma once
#include <vector>

#include "moxitab/table.h"

namespace moxitab {

// Joins each run of tables that follow one another across page marks and
// have the same columns; the rows that every later page repeats from the
// top of the first page (its head) are taken out of the later pages.
std::vector<Table> JoinReportPages(std::vector<Table> tables, const LineViews& lines);

}  // namespace moxitab
