// The dBASE data file: header checks, the field table, record reading.
#pragma once
#include "veld/state.h"

namespace veld {

// Name without extension -> opens name + ".dbf", checks it and fills
// s.data. A file that fails a check ends the run with one line.
void OpenDataFile(State& s, const Bytes& baseName);

// Fills every field value with its text in record r. Records outside
// 1..recordsPresent are not read and leave the values as they are.
// Returns whether the record was read.
bool ReadRecord(State& s, long r);

}  // namespace veld
