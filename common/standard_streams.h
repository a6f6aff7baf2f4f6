// Standard input and output as byte streams, for the batch tools that
// read data from a pipe and write their result to one.
#pragma once
#include <string>
#include <string_view>

namespace common {

// Everything standard input holds up to its end. Throws FileError.
std::string ReadStandardInput();

// Writes all bytes to standard output or standard error (no conversion,
// no buffering of their own). Throws FileError when output fails.
void WriteStandardOutput(std::string_view bytes);
void WriteStandardError(std::string_view bytes);

}  // namespace common
