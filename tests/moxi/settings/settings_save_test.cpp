// Saving the dialog's values into the settings block of a program file:
// whole files compared, so that every byte outside the fields is checked.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <optional>
#include <string>

#include "common/blocks.h"
#include "common/files.h"
#include "moxi/core/embedded_blocks.h"
#include "moxi/core/state.h"
#include "moxi/settings/settings_save.h"
#include "tests/harness/scratch.h"

using moxi::SavedSettings;
using moxi::WithSettingsSaved;
using testing_support::ReadFile;
using testing_support::ScratchDir;
using testing_support::WriteFile;

namespace {

// The settings block as shipped in this build.
std::string ShippedBlock() {
  return common::LoadEmbedded(moxi_settings_block, common::kSettingsSize);
}

// A program file of `size` bytes of varied non-blank filler with the block
// at 0-based `offset`.
std::string ProgramFile(long size, long offset, const std::string& block = ShippedBlock()) {
  std::string file(size, '\0');
  for (long i = 0; i < size; ++i) file[i] = static_cast<char>('A' + (i * 7) % 23);
  file.replace(offset, block.size(), block);
  return file;
}

const SavedSettings kValues{24, 3, 4, 7, 1, 5};

// The file with the block at offset holding kValues, the given cache
// text and date: written field by field, independently of the window.
std::string Expected(std::string file, long offset, const std::string& cache,
                     const std::string& date) {
  auto put = [&](int pos, const std::string& text) { file.replace(offset + pos - 1, text.size(), text); };
  put(11, "24");
  put(13, cache);
  put(25, "4");
  put(26, " 3");
  put(30, date);
  put(41, " 7");
  put(43, " 1");
  put(45, " 5");
  return file;
}

TEST(SettingsSave, ShippedCacheIsBlankSoTheFirstSaveSearches) {
  EXPECT_EQ(common::FieldText(ShippedBlock(), common::kRecordCache), "    ");
  EXPECT_EQ(common::FieldText(ShippedBlock(), common::kVersionDate), "02-24-1989");
}

// Record 301 of the file starts at offset 36000; record 302 is the second
// record of the window in every case: the block or its fields run into it.
struct Placement {
  const char* what;
  long offset;
};
class SettingsSavePlacement : public ::testing::TestWithParam<Placement> {};

TEST_P(SettingsSavePlacement, FirstSaveWritesRecordNumberDateAndValues) {
  long offset = GetParam().offset;
  std::string file = ProgramFile(50000, offset);
  std::optional<std::string> saved = WithSettingsSaved(file, ShippedBlock(), kValues, "07-04-2031");
  ASSERT_TRUE(saved);
  EXPECT_EQ(*saved, Expected(file, offset, "302 ", "07-04-2031"));
}

INSTANTIATE_TEST_SUITE_P(
    Blocks, SettingsSavePlacement,
    ::testing::Values(Placement{"AtRecordStart", 36000},
                      Placement{"FieldsRunIntoNextRecord", 36000 + 100},
                      Placement{"MarkerEndsRecord", 36000 + 110},
                      Placement{"MarkerOverBoundary", 36000 + 114},
                      Placement{"OneMarkerByteInNextRecord", 36000 + 111}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(SettingsSave, SecondSaveOfTheSameRunWritesCacheAndDateAgain) {
  std::string file = ProgramFile(50000, 36000 + 114);
  std::string first = *WithSettingsSaved(file, ShippedBlock(), kValues, "07-04-2031");
  // The loaded block still has a blank cache: search and date again.
  std::optional<std::string> second = WithSettingsSaved(first, ShippedBlock(), kValues, "08-05-2032");
  ASSERT_TRUE(second);
  EXPECT_EQ(*second, Expected(file, 36000 + 114, "302 ", "08-05-2032"));
}

TEST(SettingsSave, CacheThatMatchesIsUsedWithoutTouchingCacheOrDate) {
  std::string file = ProgramFile(50000, 36000 + 20);
  std::string first = *WithSettingsSaved(file, ShippedBlock(), kValues, "07-04-2031");
  // The next run loads the saved block: its cache now names record 302.
  std::string loaded = first.substr(36000 + 20, common::kSettingsSize);
  SavedSettings other{9, 6, 2, 0, 7, 3};
  std::optional<std::string> second = WithSettingsSaved(first, loaded, other, "01-01-2040");
  ASSERT_TRUE(second);
  std::string expected = first;
  expected.replace(36000 + 20 + 10, 2, "9 ");
  expected.replace(36000 + 20 + 24, 3, "2 6");
  expected.replace(36000 + 20 + 40, 6, " 0 7 3");
  EXPECT_EQ(*second, expected);
}

TEST(SettingsSave, CacheThatDoesNotMatchSavesNothing) {
  std::string loaded = ShippedBlock();
  common::WriteText(loaded, common::kRecordCache, "684 ");
  // The block lies elsewhere: record 684's window holds no marker.
  EXPECT_FALSE(WithSettingsSaved(ProgramFile(100000, 36000), loaded, kValues, "07-04-2031"));
  // The window holds the block, but its cache reads differently.
  std::string file = ProgramFile(100000, 683 * 120 - 100);
  EXPECT_FALSE(WithSettingsSaved(file, loaded, kValues, "07-04-2031"));
  std::string matching = ProgramFile(100000, 683 * 120 - 100, loaded);
  EXPECT_TRUE(WithSettingsSaved(matching, loaded, kValues, "07-04-2031"));
  // A cache naming a record past the end of the file.
  common::WriteText(loaded, common::kRecordCache, "999 ");
  EXPECT_FALSE(WithSettingsSaved(ProgramFile(100000, 36000, loaded), loaded, kValues, "07-04-2031"));
}

TEST(SettingsSave, NothingToWriteInto) {
  // Shorter than 40000 bytes.
  EXPECT_FALSE(WithSettingsSaved(ProgramFile(39999, 36000), ShippedBlock(), kValues, "07-04-2031"));
  EXPECT_TRUE(WithSettingsSaved(ProgramFile(40000, 36000), ShippedBlock(), kValues, "07-04-2031"));
  // No marker.
  std::string other = ShippedBlock();
  other.replace(0, 10, "0000000000");
  EXPECT_FALSE(WithSettingsSaved(ProgramFile(50000, 36000, other), ShippedBlock(), kValues, "07-04-2031"));
  // The block in the last complete record: that record is never searched.
  EXPECT_FALSE(WithSettingsSaved(ProgramFile(48000, 48000 - 120), ShippedBlock(), kValues, "07-04-2031"));
}

TEST(SettingsSave, RecordNumberOfFiveDigitsLeavesTheCacheBlank) {
  // Block in record 10001: the cache cannot hold 10002.
  long offset = 10000L * 120 + 5;
  std::string file = ProgramFile(1300000, offset);
  std::optional<std::string> saved = WithSettingsSaved(file, ShippedBlock(), kValues, "07-04-2031");
  ASSERT_TRUE(saved);
  EXPECT_EQ(*saved, Expected(file, offset, "    ", "07-04-2031"));
  // Block in record 9998: 9999 still fits.
  offset = 9997L * 120 + 5;
  file = ProgramFile(1300000, offset);
  saved = WithSettingsSaved(file, ShippedBlock(), kValues, "07-04-2031");
  ASSERT_TRUE(saved);
  EXPECT_EQ(*saved, Expected(file, offset, "9999", "07-04-2031"));
}

TEST(SettingsSave, OneDigitValuesAndLineTypesOutsideOneToNine) {
  std::string file = ProgramFile(50000, 36000);
  SavedSettings v{9, 18, 0, 2, 0, 7};
  std::string saved = *WithSettingsSaved(file, ShippedBlock(), v, "07-04-2031");
  std::string block = saved.substr(36000, common::kSettingsSize);
  EXPECT_EQ(common::FieldText(block, common::kDisplayRows), "9 ");
  EXPECT_EQ(common::FieldText(block, common::kVideoMode), "18");
  EXPECT_EQ(common::FieldText(block, common::kLineType), "3");  // unchanged
}

TEST(SettingsSave, TodayIsMonthDayYear) {
  std::string d = moxi::TodayDate();
  ASSERT_EQ(d.size(), 10u);
  EXPECT_EQ(d[2], '-');
  EXPECT_EQ(d[5], '-');
  EXPECT_GE(std::stoi(d.substr(0, 2)), 1);
  EXPECT_LE(std::stoi(d.substr(0, 2)), 12);
  EXPECT_GE(std::stoi(d.substr(6)), 2024);
}

// The program file in the current directory.
class SettingsSaveFile : public ::testing::Test {
 protected:
  void SetUp() override { moxi::E().settings = ShippedBlock(); }
  ScratchDir dir_;
};

TEST_F(SettingsSaveFile, RewritesTheProgramFileKeepingItsMode) {
  std::string file = ProgramFile(60000, 36000 + 114);
  WriteFile("moxi.exe", file);
  ASSERT_EQ(chmod("moxi.exe", 0751), 0);
  moxi::SaveSettingsToProgram(kValues);
  EXPECT_EQ(ReadFile("moxi.exe"), Expected(file, 36000 + 114, "302 ", moxi::TodayDate()));
  struct stat st {};
  ASSERT_EQ(stat("moxi.exe", &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0751u);
}

TEST_F(SettingsSaveFile, MissingOrShortProgramFileLeavesNothingBehind) {
  moxi::SaveSettingsToProgram(kValues);
  EXPECT_FALSE(common::FileExists("moxi.exe"));
  std::string shortFile = ProgramFile(39999, 36000);
  WriteFile("moxi.exe", shortFile);
  moxi::SaveSettingsToProgram(kValues);
  EXPECT_EQ(ReadFile("moxi.exe"), shortFile);
  WriteFile("moxi.exe", "");
  moxi::SaveSettingsToProgram(kValues);
  EXPECT_FALSE(common::FileExists("moxi.exe"));
}

}  // namespace
