/*
 * Keeps printer definitions as fixed-size records in one file and makes a record sound before it
 * is edited. OpenPrinterFile must run first, since reading and saving use the path it stores. Both
 * work on the whole file content, and a save replaces the file in one step.
 */
#include "moxiset/printer_file.h"

#include <algorithm>

#include "common/files.h"
#include "common/text.h"
#include "moxiset/code_editor.h"
#include "moxiset/layout.h"

namespace moxiset {

namespace {
const char kPrinterFileName[] = "MOXISET.PRN";
}

void OpenPrinterFile(SetupState& s) {
  s.printerFile = common::ResolveName(kPrinterFileName);
  std::optional<long> length = common::FileLength(s.printerFile);
  if (!length) {
    common::ReplaceFileAtomically(s.printerFile, "", common::AtALink::Replace);
    length = 0;
  }
  // Integer division ignores an incomplete tail: 500 bytes give 2 records.
  s.definitionCount = *length / kRecordSize;
}

std::string ReadDefinition(const SetupState& s, long n) {
  std::string content = common::ReadWholeFile(s.printerFile);
  std::string record(kRecordSize, ' ');
  // A number outside the complete records yields an all-blank record.
  if (n >= 1 && static_cast<size_t>(n) * kRecordSize <= content.size())
    record = content.substr((n - 1) * kRecordSize, kRecordSize);
  return record;
}

void SaveDefinition(const SetupState& s) {
  std::string content = common::ReadWholeFile(s.printerFile);
  // chosenRecord must be at least 1. Record 3 starts at offset 420, so a 500-byte file grows to
  // 630 and its 80-byte tail is overwritten.
  size_t at = static_cast<size_t>(s.chosenRecord - 1) * kRecordSize;
  std::string record = s.definition;
  record.resize(kRecordSize, ' ');
  if (content.size() < at + kRecordSize) content.resize(at + kRecordSize, ' ');
  content.replace(at, kRecordSize, record);
  common::ReplaceFileAtomically(s.printerFile, content, common::AtALink::Replace);
}

void SetNameAndInitialise(std::string& definition, std::string_view name) {
  definition.resize(kRecordSize, ' ');
  definition.replace(0, kNameSize, common::PadPairSafe(name, kNameSize));
  if (definition[kTablePos - 1] == ' ' && definition[kTablePos] == ' ') {
    // Equal entries make every code empty.
    for (int k = 1; k <= kEntries; ++k) SetEntry(definition, k, kCodeAreaPos);
    std::fill(definition.begin() + kCodeAreaPos - 1, definition.end(), ' ');
  }
}

std::string ShownName(std::string_view definition) {
  std::string out(definition.substr(0, kNameSize));
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 32 || c == 127) c = ' ';
  return out;
}

void RepairOffsetTable(std::string& definition) {
  definition.resize(kRecordSize, ' ');
  bool broken[kEntries + 1] = {};
  bool damaged = false;
  int previous = kCodeAreaPos;
  for (int k = 1; k <= kEntries; ++k) {
    int v = Entry(definition, k);
    // Entries 39, 45, 30, 50 become 39, 45, 45, 50; previous stays 45, so one bad entry does not
    // condemn the next.
    if (v < previous || v > kLastPos) {
      SetEntry(definition, k, previous);
      broken[k] = damaged = true;
    } else {
      previous = v;
    }
  }
  if (!damaged) return;
  // Taking the predecessor's value empties the letter before a broken
  // entry; the letter that starts there would run on over that letter's
  // bytes, so it is emptied too. Entry 1 is 39 in every table: A keeps its
  // code.
  for (int k = 2; k <= 26; ++k)
    if (broken[k]) SpliceCode(definition, k, "");
  // Read after the splices, because they move the end entry.
  int end = Entry(definition, kEntries - 1);
  std::fill(definition.begin() + end - 1, definition.end(), ' ');
}

}  // namespace moxiset
