/*
 * Reads the line type out of the settings block inside moxi.exe. The fallback is returned when the
 * file is missing or cannot be read, or when no whole block is found in it.
 */
#include "moxitab/program_line_type.h"

#include <optional>
#include <string>

#include "common/blocks.h"
#include "common/failures.h"
#include "common/files.h"

namespace moxitab {

namespace {

constexpr std::string_view kSettingsMarker = "8203746159";
constexpr int kProgramRecordSize = 120;  // the editor's view of its own file

}  // namespace

int EditorLineType(int fallback) {
  const std::string path = common::ResolveName("moxi.exe");
  if (!common::FileExists(path)) return fallback;
  std::string file;
  try {
    file = common::ReadWholeFile(path);
  } catch (const common::FileError&) {
    return fallback;
  }
  std::optional<common::BlockHit> hit = common::FindBlock(file, kProgramRecordSize, kSettingsMarker);
  // The whole block must lie inside the file, or the substr below would fail or come out short.
  if (!hit || hit->blockOffset < 0 ||
      hit->blockOffset + common::kSettingsSize > static_cast<long>(file.size()))
    return fallback;
  const long n = common::FieldNumber(std::string_view(file).substr(hit->blockOffset, common::kSettingsSize),
                                     common::kLineType);
  // A block with a number such as 0 or 7 gives 1, not the fallback.
  return n >= 2 && n <= 5 ? static_cast<int>(n) : 1;
}

}  // namespace moxitab
