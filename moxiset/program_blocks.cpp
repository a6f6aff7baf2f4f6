#include "moxiset/program_blocks.h"

#include <optional>
#include <string>

#include "common/blocks.h"
#include "common/files.h"
#include "moxiset/layout.h"

namespace moxiset {

const std::string_view kSettingsMarker = "8203746159";
const std::string_view kCodesMarker = "poiuytrewq";

namespace {

constexpr long kMoxiMinLength = 5000;  // a shorter file is no moxi.exe
constexpr long kVeldMinLength = 2000;
constexpr int kSettingsCopied = 56;    // positions 11-56 are copied

// A program file held in memory; written back once, when it changed.
struct ProgramFile {
  std::string path;
  std::string original;
  std::string content;

  void Save() const {
    if (content != original) common::ReplaceFileAtomically(path, content);
  }
};

std::optional<ProgramFile> Load(const char* name, long minLength) {
  std::string path = common::ResolveName(name);
  std::optional<long> length = common::FileLength(path);
  if (!length || *length <= minLength) return std::nullopt;
  std::string bytes = common::ReadWholeFile(path);
  return ProgramFile{path, bytes, bytes};
}

// Offset of the block with this marker, when the block's first `size`
// bytes lie inside the file.
std::optional<long> Find(const ProgramFile& f, std::string_view marker, long size) {
  std::optional<common::BlockHit> hit = common::FindBlock(f.content, kRecordSize, marker);
  if (!hit || hit->blockOffset < 0 ||
      hit->blockOffset + size > static_cast<long>(f.content.size()))
    return std::nullopt;
  return hit->blockOffset;
}

// Positions first..last of source over the same positions of the block.
void Overwrite(ProgramFile& f, long block, std::string_view source, int first, int last) {
  f.content.replace(block + first - 1, last - first + 1, source.substr(first - 1, last - first + 1));
}

}  // namespace

std::string WriteProgramBlocks(const SetupState& s) {
  std::optional<ProgramFile> moxi = Load("moxi.exe", kMoxiMinLength);
  if (!moxi) return "no moxi.exe in this directory: no program was changed.";
  std::optional<long> codes = Find(*moxi, kCodesMarker, kLastPos);
  if (!codes) return "moxi.exe holds no printer-code block: no program was changed.";
  std::string source;
  if (s.noPrinter) {
    source = moxi->content.substr(*codes, kLastPos);
  } else {
    source = s.definition;
    source.resize(kRecordSize, ' ');
    Overwrite(*moxi, *codes, source, kTablePos, kLastPos);
  }
  std::optional<long> settings = Find(*moxi, kSettingsMarker, kSettingsCopied);
  if (!settings) {
    moxi->Save();
    return "moxi.exe holds no settings block: veld.exe was not changed.";
  }
  std::string settingsSource = moxi->content.substr(*settings, kSettingsCopied);
  moxi->Save();

  std::optional<ProgramFile> veld = Load("veld.exe", kVeldMinLength);
  if (!veld) return "no veld.exe in this directory: only moxi.exe was changed.";
  codes = Find(*veld, kCodesMarker, kLastPos);
  if (!codes) return "veld.exe holds no printer-code block: only moxi.exe was changed.";
  Overwrite(*veld, *codes, source, kTablePos, kLastPos);
  settings = Find(*veld, kSettingsMarker, kSettingsCopied);
  if (settings) Overwrite(*veld, *settings, settingsSource, kTablePos, kSettingsCopied);
  veld->Save();
  if (!settings) return "veld.exe holds no settings block: it got the printer codes only.";
  return "";
}

}  // namespace moxiset
