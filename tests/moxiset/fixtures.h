// Definitions and synthetic program files for the moxiset tests.
#pragma once
#include <map>
#include <string>

namespace moxiset_test {

using Codes = std::map<char, std::string>;

// The shipped codes of the editor and of the report printer.
Codes MoxiCodes();
Codes VeldCodes();

// A 210-byte definition (or managed block part) with this name or
// marker and these codes, built on a fresh table.
std::string Definition(const std::string& name, const Codes& codes);

// The 28 entries as text (printable for positions 39-126).
std::string TableOf(const std::string& definition);

// The shipped settings blocks (59 bytes).
std::string MoxiSettings();
std::string VeldSettings();

// A printer-code block of 215 bytes: marker, definition 11-210, 5 blanks.
std::string CodeBlock(const Codes& codes);

// Program-file bytes of the given size: filler that holds no marker, with
// the settings block and the code block at the given 0-based offsets
// (a negative offset leaves that block out).
std::string ProgramBytes(long size, long settingsAt, const std::string& settings,
                         long codesAt, const std::string& codeBlock, int seed);

}  // namespace moxiset_test
