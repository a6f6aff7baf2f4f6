// libFuzzer target: arbitrary bytes as a damaged program file, given to
// the block finder, to the editor's settings save and to the set-up
// program's writing of both blocks. A byte may change only inside a block
// that starts with its marker in the file as it was.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/blocks.h"
#include "fuzz/fuzz_support.h"
#include "moxi/settings/settings_save.h"
#include "moxiset/program_blocks.h"
#include "moxiset/state.h"

namespace {

// Every changed byte lies in [marker start + 10, marker start + size) of
// some occurrence of one of the markers in the original.
bool ChangesOnlyInBlocks(const std::string& before, const std::string& after,
                         const std::vector<std::pair<std::string_view, long>>& blocks) {
  if (before.size() != after.size()) return false;
  std::vector<bool> writable(before.size(), false);
  for (const auto& [marker, size] : blocks) {
    for (size_t at = before.find(marker); at != std::string::npos; at = before.find(marker, at + 1))
      for (size_t i = at + common::kMarkerSize; i < at + size && i < before.size(); ++i) writable[i] = true;
  }
  for (size_t i = 0; i < before.size(); ++i)
    if (before[i] != after[i] && !writable[i]) return false;
  return true;
}

void CheckFinder(const std::string& file, int recordSize, std::string_view marker) {
  std::optional<common::BlockHit> hit = common::FindBlock(file, recordSize, marker);
  if (!hit) return;
  FUZZ_CHECK(hit->blockOffset >= 0);
  FUZZ_CHECK(file.compare(hit->blockOffset, marker.size(), marker) == 0);
  FUZZ_CHECK(hit->blockOffset + static_cast<long>(marker.size()) <= hit->record * recordSize);
  FUZZ_CHECK(file.find(marker) == static_cast<size_t>(hit->blockOffset));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::EnterScratchDirectory(argc, argv);
  return 0;
}

// Byte 0: the record-number cache of the loaded settings block (blanks,
// the shipped value, or a number); byte 1: filler length in kilobytes put
// in front; the rest is the file, completed to the editor's minimum size.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  fuzz::ClearScratch();
  std::string file(static_cast<size_t>(data[1] % 48) * 1024, 'x');
  file.append(reinterpret_cast<const char*>(data) + 2, size - 2);
  if (file.size() < moxi::kProgramMinimumLength) file.resize(moxi::kProgramMinimumLength, 'y');

  const std::string_view settingsMarker = moxiset::kSettingsMarker;
  const std::string_view codesMarker = moxiset::kCodesMarker;
  for (int recordSize : {120, 210, 7}) {
    CheckFinder(file, recordSize, settingsMarker);
    CheckFinder(file, recordSize, codesMarker);
  }

  std::string loaded = std::string(settingsMarker) + "23    RESERVED3" "18  02-24-19891 2 0 7" "             ";
  const std::string caches[] = {"    ", "684 ", std::to_string(data[0] * 3 + 1)};
  std::string cache = caches[data[0] % 3];
  cache.resize(4, ' ');
  loaded.replace(12, 4, cache);
  moxi::SavedSettings values{24, 3, 5, 15, 1, 4};
  std::optional<std::string> saved = moxi::WithSettingsSaved(file, loaded, values, "12-31-2025");
  if (saved) FUZZ_CHECK(ChangesOnlyInBlocks(file, *saved, {{settingsMarker, common::kSettingsSize}}));

  fuzz::Write("moxi.exe", file);
  fuzz::Write("veld.exe", file.substr(file.size() / 3));
  const std::string veld = fuzz::Read("veld.exe");
  moxiset::SetupState s;
  s.noPrinter = data[0] & 1;
  s.definition = "FUZZ      " + std::string(28, '\x27') + std::string(172, 'c');
  fuzz::Guarded([&] { moxiset::WriteProgramBlocks(s); });
  const std::vector<std::pair<std::string_view, long>> blocks = {
      {settingsMarker, common::kSettingsSize}, {codesMarker, common::kCodesManaged}};
  FUZZ_CHECK(ChangesOnlyInBlocks(file, fuzz::Read("moxi.exe"), blocks));
  FUZZ_CHECK(ChangesOnlyInBlocks(veld, fuzz::Read("veld.exe"), blocks));
  return 0;
}
