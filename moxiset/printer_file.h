// MOXISET.PRN: printer definitions as 210-byte records, numbered from 1.
#pragma once
#include <string>
#include <string_view>

#include "moxiset/state.h"

namespace moxiset {

// Finds MOXISET.PRN (created empty when missing) and counts its records.
void OpenPrinterFile(SetupState& s);

// Record n (1 to definitionCount) of the file.
std::string ReadDefinition(const SetupState& s, long n);

// Writes the working definition as the chosen record; a shorter tail
// after the last complete record is overwritten by a new record.
void SaveDefinition(const SetupState& s);

// Name cut (pairs whole) and padded to 10 bytes into positions 1-10; a
// definition without a table (positions 11 and 12 blank) gets a fresh one.
void SetNameAndInitialise(std::string& definition, std::string_view name);

// The name (positions 1-10) as shown: control bytes of a damaged record
// would reach a script's output as they are, so they show as blanks.
std::string ShownName(std::string_view definition);

// Makes the offset table non-decreasing and within 39-210, so that no code
// can reach outside the record: an entry below its predecessor or beyond
// 210 takes its predecessor's value and the two letters it bounds get
// empty codes, the others keeping theirs; entry 1 is 39 in every table and
// is simply set back. The code area after the last code is blanked. A
// sound table is left as it is.
void RepairOffsetTable(std::string& definition);

}  // namespace moxiset
