// The failure kinds that the programs' error recoveries take.
#pragma once
#include <stdexcept>
#include <string>

namespace common {

// A file, printer or device operation failed.
struct FileError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A calculation failed: division by zero, overflow, power without a real value.
struct CalcError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// F1 pressed while a long command runs.
struct F1Interrupt {};

// Input ended (stream stdin closed, or the scripted key queue ran dry while
// the program waits for input).
struct InputEnded {};

// The program ends (after its own clean-up) with this status.
struct ProgramExit { int status; };

}  // namespace common
