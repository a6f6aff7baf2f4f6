// The commands of moxitab, each a function of the run's state: the
// result goes to state.output, notes to state.warnings; a failure throws
// RunFailure.
#pragma once
#include "moxitab/state.h"

namespace moxitab {

void ExportTables(State& state);  // csv, html, md
void ImportTable(State& state);   // table

// Runs the command of the state.
void RunCommand(State& state);

}  // namespace moxitab
