/*
 * Builds the in-memory data that the moxiset tests share: printer definitions, settings blocks and
 * whole program files made of filler. A code map goes through Definition, which fills 210 bytes
 * with the library's own routines; CodeBlock extends that to an embeddable block, and ProgramBytes
 * lays it over the filler. Results are returned by value, so tests can alter them freely.
 */
#include "tests/moxiset/fixtures.h"

#include "moxiset/code_editor.h"
#include "moxiset/printer_file.h"
#include "moxiset/program_blocks.h"

namespace moxiset_test {

Codes MoxiCodes() {
  // The literal is split after \x0b because a hex escape takes in every hex digit that follows:
  // unsplit, \x0b1 would be read as one character.
  return {{'A', "aaaaaaayyn\x0b" "1\x0b"}, {'B', "\x1bIB"},      {'C', "\x1bIC"},
          {'D', "\x1bID"},                {'I', "\x1bIP0012"},  {'J', "\x1bIH"},
          {'K', "\x1bIA"},                {'L', "\x1bIP0020"},  {'T', "\x1bIP0018"},
          {'Y', "\x1c"},                  {'Z', "\x1a"}};
}

Codes VeldCodes() {
  return {{'A', "\x1cW0"},
          {'B', "\x1cW0\x1bW1"},
          {'C', "\x1cW1\x1bW0"},
          {'D', "\x1cW1"},
          {'E', "\x1c."},
          {'F', "\x1bH"},
          {'G', "\x1bG"},
          {'H', "\x1c&"},
          {'J', "\x1cJ"},
          {'K', "\x1cK"},
          {'P', "\x1b" "0"},
          {'Q', "\x1b" "2"},
          {'T', "\x1b" "3\x19\x1c&\x1bU1\x1cS\x01\x01\x1b \x01\x01\x1cV"},
          {'U', "\x1bU1"},
          {'V', "\x1bU0"},
          {'Y', "\x1c"},
          {'Z', "\x1a"}};
}

std::string Definition(const std::string& name, const Codes& codes) {
  std::string d(210, ' ');
  moxiset::SetNameAndInitialise(d, name);
  for (const auto& [letter, code] : codes) moxiset::SpliceCode(d, letter - 'A' + 1, code);
  return d;
}

std::string TableOf(const std::string& definition) { return definition.substr(10, 28); }

std::string MoxiSettings() {
  return std::string(moxiset::kSettingsMarker) + "23" + "    " + std::string(8, ' ') + "3" +
         "18" + "  " + "02-24-1989" + "1" + " 2" + " 0" + " 7" + std::string(13, ' ');
}

std::string VeldSettings() {
  return std::string(moxiset::kSettingsMarker) + "9 " + "    " + std::string(8, ' ') + "1" +
         " 6" + "  " + "02-24-1989" + "1" + " 7" + " 0" + " 6" + std::string(13, ' ');
}

std::string CodeBlock(const Codes& codes) {
  return Definition(std::string(moxiset::kCodesMarker), codes) + std::string(5, ' ');
}

std::string ProgramBytes(long size, long settingsAt, const std::string& settings,
                         long codesAt, const std::string& codeBlock, int seed) {
  // As 37 is odd, the filler runs through all 128 values before it repeats; seed 1 starts at 139,
  // seed 2 at 150.
  std::string bytes(size, '\0');
  // Bytes 128-255 only: no marker text can arise from the filler.
  for (long i = 0; i < size; ++i) bytes[i] = static_cast<char>(128 + (i * 37 + seed * 11) % 128);
  // A block replaces as many bytes as it holds, so the file keeps its size only if the block ends
  // within it.
  if (settingsAt >= 0) bytes.replace(settingsAt, settings.size(), settings);
  if (codesAt >= 0) bytes.replace(codesAt, codeBlock.size(), codeBlock);
  return bytes;
}

}  // namespace moxiset_test
