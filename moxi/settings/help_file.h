// The help file moxi.ovl: 80-byte records; a page is a header record
// (page marker and links) followed by ten text records.
#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "common/text.h"

namespace moxi {

inline constexpr const char* kHelpFileName = "moxi.ovl";
inline constexpr int kHelpRecordSize = 80;
inline constexpr int kHelpTextLines = 10;
inline constexpr int kHelpPageRecords = 1 + kHelpTextLines;
inline constexpr std::string_view kHelpPageMarker = "qwertyuiop";
inline constexpr int kHelpMarkerPos = 3;      // positions 3-12 of a header
inline constexpr int kHelpSpaceLinkPos = 13;  // positions 13-15
inline constexpr int kHelpLinkWidth = 3;
inline constexpr int kHelpTextPos = 3;        // positions 3-76 are shown
inline constexpr int kHelpTextWidth = 74;
// Shorter files do not count as help files (one page alone is too short).
inline constexpr long kHelpMinimumLength = 1000;

// 1-based position of the link of digit key d (1-9) in a header record.
constexpr int HelpDigitLinkPos(int d) { return 3 * d + 13; }

struct HelpPage {
  int record = 0;                  // record number of the header
  int spaceLink = 0;               // header record the space bar leads to
  std::array<int, 9> digitLinks{};  // the same for keys 1-9
  std::array<common::Bytes, kHelpTextLines> lines;  // 74 bytes each
};

// A link field: blanks, then an optional sign and decimal digits; a field
// without digits reads as 0.
int ReadHelpLink(std::string_view field);

// Bytes of record n (numbered from 1); empty when the file does not hold
// the whole record.
std::string_view HelpRecord(std::string_view file, int n);

// The page whose header is record n, when that record holds the page
// marker and the file holds the page's ten text records.
std::optional<HelpPage> ParseHelpPage(std::string_view file, int record);

// What a key pressed on a page leads to.
enum class HelpMove {
  kShow,     // show the page at `record`
  kLeave,    // leave help: not a link key, or no page to show there
  kBadLink,  // a link of 0 or below: help fails into the error recovery
};
struct HelpStep {
  HelpMove move;
  int record;
};

// The next step after key (the first byte of the key text) on page: the
// space bar and 1-9 follow their links; every other key leaves. A linked
// page is shown only when the file extends past its last text record and
// its header holds the page marker.
HelpStep NextHelpStep(std::string_view file, const HelpPage& page, int key);

// The help file's bytes, or nullopt when there is no help: no file, or
// one shorter than kHelpMinimumLength (an empty one is removed).
std::optional<std::string> LoadHelpFile(const std::string& name = kHelpFileName);

}  // namespace moxi
