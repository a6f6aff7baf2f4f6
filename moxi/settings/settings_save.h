// Writing the settings of the dialog into the settings block of moxi.exe.
// The file is read as 120-byte records; the block lies in a window of two
// consecutive records, the second of which is kept in the block's
// record-number cache (positions 13-16) after the first save.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace moxi {

inline constexpr const char* kProgramFileName = "moxi.exe";
inline constexpr int kProgramRecordSize = 120;
inline constexpr long kProgramMinimumLength = 40000;
// The cache holds four characters; a larger record number is never
// written into it, and the block is then found by search at every save.
inline constexpr long kLargestCachedRecord = 9999;

struct SavedSettings {
  int displayRows = 0;  // document rows (the display-lines answer minus one)
  int videoMode = 0;
  int lineType = 0;
  int textColour = 0, backColour = 0, borderColour = 0;
};

// The settings now in force in the editor state.
SavedSettings CurrentSettings();

// Today as month, day and four-digit year: "MM-DD-YYYY".
std::string TodayDate();

// The program file's bytes with the values written into its settings
// block, found through loadedBlock (the settings block the program was
// loaded with: its marker and its cache). nullopt when nothing is to be
// saved: a short file, no block, a cache that does not match.
std::optional<std::string> WithSettingsSaved(std::string_view file,
                                             std::string_view loadedBlock,
                                             const SavedSettings& values,
                                             std::string_view date);

// Saves the values into moxi.exe in the current directory (rewritten
// beside itself and renamed over). No file, a short one, or no block to
// write into: nothing is written (an empty file is removed). File
// failures throw common::FileError.
void SaveSettingsToProgram(const SavedSettings& values);

}  // namespace moxi
