// The run of the report printer from start to end, and how it ends.
#pragma once
#include <string_view>

#include "veld/state.h"

namespace veld {

// Ends the run: shows the message (GB2312) on a line of its own when it is
// not empty and leaves through common::ProgramExit with the status.
[[noreturn]] void EndRun(int status, const Bytes& message = Bytes());

// A message (GB2312) on lines of its own; "\n" separates its lines.
void ShowMessage(const Bytes& message);

// Steps of the run in order (the report included); returns normally only
// when the whole report was produced.
void Run(State& s);

// Run with the program's ends: closes the files, reports a failure of a
// file or device and the end of input in one line each; the exit status.
int RunProgram(State& s);

// Closes the output and the data file; a failure to close throws.
void CloseFiles(State& s);

}  // namespace veld
