#include "moxiset/program_blocks.h"

#include <sys/stat.h>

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
    if (content != original) common::ReplaceFileAtomically(path, content, common::AtALink::Replace);
  }
};

// The program file, or why there is none to write: missing, not a file,
// or too short to be the suite's program.
struct Loaded {
  std::optional<ProgramFile> file;
  std::string why;
};

Loaded Load(const std::string& name, long minLength) {
  std::string path = common::ResolveName(name);
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return {std::nullopt, "no " + name + " in this directory"};
  if (!S_ISREG(st.st_mode)) return {std::nullopt, name + " is not a file"};
  if (st.st_size <= minLength)
    return {std::nullopt, name + " is too short for a program file of the suite (" +
                              std::to_string(st.st_size) + " bytes)"};
  std::string bytes = common::ReadWholeFile(path);
  return {ProgramFile{path, bytes, bytes}, ""};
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
  Loaded loadedMoxi = Load("moxi.exe", kMoxiMinLength);
  if (!loadedMoxi.file) return loadedMoxi.why + ": no program was changed.";
  std::optional<ProgramFile>& moxi = loadedMoxi.file;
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

  Loaded loadedVeld = Load("veld.exe", kVeldMinLength);
  if (!loadedVeld.file) return loadedVeld.why + ": only moxi.exe was changed.";
  std::optional<ProgramFile>& veld = loadedVeld.file;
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
