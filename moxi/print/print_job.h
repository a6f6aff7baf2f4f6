// A print job: the chosen lines cut into pages and sent to the printer
// device or a file, with the page-break pause on a printer.
#pragma once
#include <string>
#include <vector>

#include "common/text.h"
#include "moxi/print/line_output.h"
#include "moxi/print/line_source.h"
#include "moxi/print/print_dialog.h"

namespace moxi::print {

// Sends lines (read as each goes out) with the layout values of the editor state. F1 interrupts
// (common::F1Interrupt); a device or file failure is a common::FileError.
// Returns what the finished job has to tell the user (empty: nothing).
std::string RunPrintJob(const PrintRequest& request, const LineSource& lines, const CellInsertion& cells);

}  // namespace moxi::print
