// What the machine can still give the program.
#pragma once

namespace common {

// The memory available for new allocations, in bytes (0 when unknown).
long AvailableMemory();

}  // namespace common
