/*
 * Tests the lookups in the programs' binary blocks: printer codes by letter, settings fields, and
 * the search for a settings block in a file read in records. The shipped blocks serve as samples,
 * and damaged or shifted copies are made from them. The last test takes a block's offset from
 * FindBlock and rewrites bytes of a file on disk there.
 */
#include "common/blocks.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "common/files.h"
#include "tests/common/shipped_blocks.h"
#include "tests/harness/scratch.h"

using namespace common;

// The 28 bytes after the first ten are positions, and a code's length is the next position less
// its own. In the first table A runs from ' (39) to 4 (52), the 13 bytes expected for it below.
TEST(PrinterCodes, ShippedOffsetTables) {
  EXPECT_EQ(shipped::MoxiCodes().substr(10, 28), "'47:=====DGJQQQQQQQQXXXXXYZZ");
  EXPECT_EQ(shipped::VeldCodes().substr(10, 28), "'*069;=?AACEEEEEGIII[^aaabcc");
}

TEST(PrinterCodes, LookupByLetter) {
  const std::string moxi = shipped::MoxiCodes(), veld = shipped::VeldCodes();
  struct Case { const std::string* block; char letter; std::string code; };
  const Case cases[] = {
      {&moxi, 'A', "aaaaaaayyn\x0b" "1\x0b"}, {&moxi, 'B', "\x1bIB"}, {&moxi, 'b', "\x1bIB"},
      {&moxi, 'E', ""}, {&moxi, 'T', "\x1bIP0018"}, {&moxi, 'Y', "\x1c"}, {&moxi, 'Z', "\x1a"},
      {&moxi, '1', ""}, {&moxi, '^', ""},
      {&veld, 'A', "\x1cW0"}, {&veld, 'I', ""}, {&veld, 'v', "\x1bU0"},
      {&veld, 'T', "\x1b" "3\x19\x1c&\x1bU1\x1cS\x01\x01\x1b \x01\x01\x1cV"},
  };
  // The letter is printed on failure to tell the cases apart.
  for (const Case& c : cases) EXPECT_EQ(PrinterCode(*c.block, c.letter), c.code) << c.letter;
}

TEST(PrinterCodes, FreshAndDamagedTables) {
  // All 28 positions are equal, so every letter has a code of length zero.
  std::string fresh = std::string("poiuy") + "trewq" + std::string(28, '\'');
  fresh.resize(215, 'x');
  for (char l = 'A'; l <= 'Z'; ++l) EXPECT_EQ(PrinterCode(fresh, l), "") << l;

  std::string damaged = shipped::MoxiCodes();
  damaged[10] = static_cast<char>(250);  // A starts beyond the block
  damaged[12] = static_cast<char>(40);   // C ends before it starts
  EXPECT_EQ(PrinterCode(damaged, 'A'), "");
  // B's code lies between bytes 11 and 12 of the block, now 52 and 40, so it has no length left.
  EXPECT_EQ(PrinterCode(damaged, 'B'), "");
  EXPECT_EQ(PrinterCode(damaged.substr(0, 20), 'Z'), "");  // table cut short
}

TEST(SettingsFields, ReadAndWrite) {
  std::string s = shipped::MoxiSettings();
  EXPECT_EQ(FieldNumber(s, kDisplayRows), 23);
  EXPECT_EQ(FieldNumber(s, kLineType), 3);
  EXPECT_EQ(FieldNumber(s, kVideoMode), 18);
  EXPECT_EQ(FieldNumber(s, kTextColour), 2);
  EXPECT_EQ(FieldNumber(s, kBorderColour), 7);
  EXPECT_EQ(FieldNumber(s, kRecordCache), 0);
  EXPECT_EQ(FieldText(s, kVersionDate), "02-24-1989");

  WriteLeft(s, kDisplayRows, 9);
  WriteRight(s, kVideoMode, 7);
  WriteRight(s, kTextColour, 18);
  WriteLeft(s, kRecordCache, 684);
  WriteText(s, kLineType, "5");
  // Display rows held 23: writing 9 on the left blanks the second digit too. The record cache
  // follows as "684 ".
  EXPECT_EQ(s.substr(10, 6), "9 684 ");
  // The line type takes one byte, then the video mode, 7 written on the right of two.
  EXPECT_EQ(s.substr(24, 3), "5 7");
  EXPECT_EQ(s.substr(40, 2), "18");
  EXPECT_EQ(s.size(), 59u);
}

namespace {

// The block replaces filler of the same length, so the file keeps its size as long as offset plus
// block length stays within it.
std::string FileWithBlockAt(long offset, int size) {
  std::string file(size, '\0');
  for (int i = 0; i < size; ++i) file[i] = static_cast<char>('a' + i % 23);
  std::string block = shipped::MoxiSettings();
  file.replace(offset, block.size(), block);
  return file;
}

}  // namespace

TEST(BlockSearch, FindsMarkerInsideAndAcrossRecords) {
  const std::string marker = shipped::MoxiSettings().substr(0, 10);
  // Records count from 1, and p is the 1-based position in the record just after the marker.
  // Offset 300 is byte 61 of record 3, and ten marker bytes on gives 71.
  struct Case { long offset; int record; long hitRecord; int p; };
  const Case cases[] = {
      {300, 120, 3, 71},   // wholly inside record 3 (bytes 241-360)
      {230, 120, 2, 121},  // marker ends at the last byte of record 2
      {231, 120, 3, 2},    // marker runs over the boundary into record 3
      {239, 120, 3, 10},
      {240, 120, 3, 11},   // marker starts record 3
      {410, 210, 2, 211},  // 210-byte records: ends at byte 420
      {411, 210, 3, 2},
  };
  for (const Case& c : cases) {
    std::string file = FileWithBlockAt(c.offset, 1200);
    auto hit = FindBlock(file, c.record, marker);
    // ASSERT ends the test here, because the lines below dereference hit.
    ASSERT_TRUE(hit) << c.offset;
    EXPECT_EQ(hit->record, c.hitRecord) << c.offset;
    EXPECT_EQ(hit->p, c.p) << c.offset;
    EXPECT_EQ(hit->blockOffset, c.offset);
  }
}

TEST(BlockSearch, LastCompleteRecordAndTailAreNotSearched) {
  const std::string marker = shipped::MoxiSettings().substr(0, 10);
  EXPECT_FALSE(FindBlock(FileWithBlockAt(1100, 1200), 120, marker));  // record 10 of 10
  // 1270 bytes are ten records of 120 and a tail of 70, where the block begins.
  EXPECT_FALSE(FindBlock(FileWithBlockAt(1200, 1270), 120, marker));  // in the tail
  EXPECT_TRUE(FindBlock(FileWithBlockAt(1000, 1200), 120, marker));   // record 9
  EXPECT_FALSE(FindBlock(std::string(100, 'x'), 120, marker));        // shorter than a record
}

// The block starts at 236, so its marker crosses from record 2 into record 3 at byte 240.
TEST(BlockSearch, RewriteTouchesOnlyWrittenBytesAndKeepsMode) {
  testing_support::ScratchDir dir;
  const std::string original = FileWithBlockAt(236, 1200);  // over records 2 and 3
  testing_support::WriteFile("prog.exe", original);
  // An uncommon mode, so that a file created anew with default permissions would show.
  chmod("prog.exe", 0751);
  auto hit = FindBlock(original, 120, original.substr(236, 10));
  ASSERT_TRUE(hit);
  // Ten bytes past the block's start is offset 246, the place changed in the expected copy.
  RewriteFileBytes("prog.exe", hit->blockOffset + 10, "12");
  std::string after = testing_support::ReadFile("prog.exe");
  std::string expected = original;
  expected.replace(246, 2, "12");
  EXPECT_EQ(after, expected);
  struct stat st;
  ASSERT_EQ(stat("prog.exe", &st), 0);
  // The mask drops the file type bits, which st_mode holds as well.
  EXPECT_EQ(st.st_mode & 07777, 0751u);
}
