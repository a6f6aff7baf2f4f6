#include "moxi/settings/settings_save.h"

#include <ctime>

#include "common/blocks.h"
#include "common/files.h"
#include "moxi/core/state.h"

namespace moxi {

namespace {

constexpr long kWindowSize = 2 * kProgramRecordSize;
// Fields up to this block position are written; they must lie in the window.
constexpr int kLastWrittenPos = common::kBorderColour.last;

// Record r (the second record of the window) from the cache, or from a
// block search when the cache holds no record number; 0 when not found.
long WindowRecord(std::string_view file, std::string_view marker, long cached) {
  if (cached >= 1) return cached;
  std::optional<common::BlockHit> hit = common::FindBlock(file, kProgramRecordSize, marker);
  if (!hit) return 0;
  // p <= 10: the marker began in the record before the hit.
  return hit->p > common::kMarkerSize ? hit->record + 1 : hit->record;
}

}  // namespace

SavedSettings CurrentSettings() {
  const Editor& e = E();
  SavedSettings s;
  s.displayRows = e.settingsRows;
  s.videoMode = e.videoMode;
  s.lineType = e.lineTypeNumber;
  s.textColour = e.textColour;
  s.backColour = e.backColour;
  s.borderColour = e.borderColour;
  return s;
}

std::string TodayDate() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  if (std::strftime(text, sizeof text, "%m-%d-%Y", &local) != 10) return "01-01-1980";
  return text;
}

std::optional<std::string> WithSettingsSaved(std::string_view file,
                                             std::string_view loadedBlock,
                                             const SavedSettings& values,
                                             std::string_view date) {
  if (static_cast<long>(file.size()) < kProgramMinimumLength) return std::nullopt;
  if (static_cast<int>(loadedBlock.size()) < common::kSettingsSize) return std::nullopt;
  std::string_view marker = loadedBlock.substr(0, common::kMarkerSize);
  std::string cacheText = common::FieldText(loadedBlock, common::kRecordCache);
  bool cacheBlank = cacheText == std::string(cacheText.size(), ' ');
  long cached = common::FieldNumber(loadedBlock, common::kRecordCache);

  long r = WindowRecord(file, marker, cached);
  // Both records of the window must be whole records of the file.
  if (r < 2 || r > static_cast<long>(file.size()) / kProgramRecordSize) return std::nullopt;
  const size_t windowStart = static_cast<size_t>(r - 2) * kProgramRecordSize;
  std::string window(file.substr(windowStart, kWindowSize));

  size_t at = window.find(marker);
  if (at == std::string::npos || at + kLastWrittenPos > window.size()) return std::nullopt;
  std::string block = window.substr(at, kLastWrittenPos);

  if (cacheBlank) {
    if (r <= kLargestCachedRecord) common::WriteLeft(block, common::kRecordCache, r);
    common::WriteText(block, common::kVersionDate, date);
  } else if (common::FieldText(block, common::kRecordCache) != cacheText) {
    return std::nullopt;
  }

  if (values.lineType >= 1 && values.lineType <= 9)
    common::WriteText(block, common::kLineType, std::string(1, static_cast<char>('0' + values.lineType)));
  common::WriteRight(block, common::kVideoMode, values.videoMode);
  common::WriteLeft(block, common::kDisplayRows, values.displayRows);
  common::WriteRight(block, common::kTextColour, values.textColour);
  common::WriteRight(block, common::kBackColour, values.backColour);
  common::WriteRight(block, common::kBorderColour, values.borderColour);

  window.replace(at, block.size(), block);
  std::string out(file);
  out.replace(windowStart, window.size(), window);
  return out;
}

void SaveSettingsToProgram(const SavedSettings& values) {
  std::string path = common::ResolveName(kProgramFileName);
  std::optional<long> length = common::FileLength(path);
  if (!length) return;
  // The record-file open made an empty file where there was none; the
  // empty file found here goes the same way.
  if (*length == 0) common::RemoveFile(path);
  if (*length < kProgramMinimumLength) return;
  std::string file = common::ReadWholeFile(path);
  std::optional<std::string> saved = WithSettingsSaved(file, E().settings, values, TodayDate());
  if (saved && *saved != file) common::ReplaceFileAtomically(path, *saved, common::AtALink::Replace);
}

}  // namespace moxi
