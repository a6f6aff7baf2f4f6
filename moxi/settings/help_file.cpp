/*
 * Reads a help file of fixed-size records and finds the page a key leads to. A page is a header
 * record with marker and links, then its text records. HelpRecord cuts out single records,
 * ParseHelpPage copies them into a page, and NextHelpStep tests a link before anyone follows it.
 * LoadHelpFile supplies the bytes the others work on.
 */
#include "moxi/settings/help_file.h"

#include "common/files.h"

namespace moxi {

// Stops at the first byte that is not a digit, so "12x" gives 12. A field without digits gives 0,
// which NextHelpStep reports as a bad link.
int ReadHelpLink(std::string_view field) {
  size_t i = 0;
  while (i < field.size() && field[i] == ' ') ++i;
  bool negative = false;
  if (i < field.size() && (field[i] == '+' || field[i] == '-')) {
    negative = field[i] == '-';
    ++i;
  }
  int value = 0;
  // Fields are three characters wide, so the value cannot overflow; the
  // cap only guards callers that hand in longer text.
  for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i) {
    // Digits beyond the cap are passed over: 1234567 gives 123456.
    if (value < 100000) value = value * 10 + (field[i] - '0');
  }
  return negative ? -value : value;
}

// Records count from 1. One cut short by the end of the file counts as absent and comes back
// empty.
std::string_view HelpRecord(std::string_view file, int n) {
  if (n < 1) return {};
  size_t start = static_cast<size_t>(n - 1) * kHelpRecordSize;
  if (start + kHelpRecordSize > file.size()) return {};
  return file.substr(start, kHelpRecordSize);
}

std::optional<HelpPage> ParseHelpPage(std::string_view file, int record) {
  std::string_view header = HelpRecord(file, record);
  // If the first and last records are there, so are those between. The substr calls below rely on
  // this, as a start position beyond an empty view throws.
  if (header.empty() || HelpRecord(file, record + kHelpTextLines).empty()) {
    return std::nullopt;
  }
  if (header.substr(kHelpMarkerPos - 1, kHelpPageMarker.size()) != kHelpPageMarker) {
    return std::nullopt;
  }
  HelpPage page;
  page.record = record;
  page.spaceLink = ReadHelpLink(header.substr(kHelpSpaceLinkPos - 1, kHelpLinkWidth));
  for (int d = 1; d <= 9; ++d) {
    page.digitLinks[d - 1] =
        ReadHelpLink(header.substr(HelpDigitLinkPos(d) - 1, kHelpLinkWidth));
  }
  for (int k = 1; k <= kHelpTextLines; ++k) {
    page.lines[k - 1] = std::string(
        HelpRecord(file, record + k).substr(kHelpTextPos - 1, kHelpTextWidth));
  }
  return page;
}

HelpStep NextHelpStep(std::string_view file, const HelpPage& page, int key) {
  int link;
  if (key == ' ') {
    link = page.spaceLink;
  } else if (key >= '1' && key <= '9') {
    link = page.digitLinks[key - '1'];
  } else {
    return {HelpMove::kLeave, 0};
  }
  if (link <= 0) return {HelpMove::kBadLink, link};
  // The file has to reach beyond the page's last text record.
  long long lastByte = static_cast<long long>(kHelpRecordSize) * (link + kHelpTextLines);
  // A page that ends exactly at the end of the file is therefore not shown.
  if (static_cast<long long>(file.size()) <= lastByte) return {HelpMove::kLeave, link};
  if (!ParseHelpPage(file, link)) return {HelpMove::kLeave, link};
  return {HelpMove::kShow, link};
}

std::optional<std::string> LoadHelpFile(const std::string& name) {
  std::string path = common::ResolveName(name);
  std::optional<long> length = common::FileLength(path);
  if (!length) return std::nullopt;
  if (*length == 0) {
    // An empty file is removed from disk, not just refused.
    common::RemoveFile(path);
    return std::nullopt;
  }
  if (*length < kHelpMinimumLength) return std::nullopt;
  std::string bytes = common::ReadWholeFile(path);
  // Tested again on the bytes really read, because the file can change after its length was taken.
  if (static_cast<long>(bytes.size()) < kHelpMinimumLength) return std::nullopt;
  return bytes;
}

}  // namespace moxi
