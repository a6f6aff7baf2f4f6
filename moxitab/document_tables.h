// Every ruled table of a document, in the order they begin.
//
// A table is a run of lines holding rulings of one line type (any of the
// five), with a corner or junction of that type among them. Tables that
// continue over a page mark ("^^", as veld.exe ends its report pages and
// the editor's normal printing reads them) with the same columns are one
// table; the head rows repeated at the top of each page are taken out.
#pragma once
#include <vector>

#include "moxitab/report_pages.h"

namespace moxitab {

// The lines must outlive the tables: their rows are read from them.
std::vector<DocumentTable> FindTables(const LineViews& lines);

}  // namespace moxitab
