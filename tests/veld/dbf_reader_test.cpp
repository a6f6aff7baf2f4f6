// The dBASE reader: header checks, field table, record bytes.
#include <gtest/gtest.h>

#include <filesystem>

#include "common/console.h"
#include "common/files.h"
#include "tests/harness/scratch.h"
#include "tests/veld/support.h"
#include "veld/dbf_reader.h"

namespace veld_test {
namespace {

using testing_support::ScratchDir;
using testing_support::WriteFile;

class VeldDbfReaderTest : public ::testing::Test {
 protected:
  void SetUp() override { s = NewState(); }
  // Writes the bytes and opens them by the name without its extension. The result is -1 when the
  // reader returned and 1 when it ended the run.
  int Open(const std::string& bytes, const std::string& name = "data") {
    WriteFile(name + ".dbf", bytes);
    return ExitStatusOf([&] { veld::OpenDataFile(s, name); });
  }
  ScratchDir dir;
  veld::State s;
};

// Opening fills in the field table but reads no record; values appear with the first ReadRecord.
TEST_F(VeldDbfReaderTest, ExampleFileGivesFieldTableAndRecords) {
  ASSERT_EQ(Open(MakeDbf(SalesFields(), SalesRecords())), -1);
  const veld::DataFile& d = s.data;
  EXPECT_EQ(d.name, "data.dbf");
  EXPECT_EQ(d.recordCount, 2);
  // recordCount repeats the header, while recordsPresent counts what the file really holds. They
  // agree here and part company in the truncated file below.
  EXPECT_EQ(d.recordsPresent, 2);
  // Three fields of 8 bytes and the deletion flag in front of them.
  EXPECT_EQ(d.recordLength, 25);
  ASSERT_EQ(d.fields.size(), 3u);
  EXPECT_EQ(d.fields[1].title, "AMOUNT");
  EXPECT_EQ(d.fields[1].type, 'N');
  EXPECT_EQ(d.fields[1].length, 8);
  EXPECT_EQ(d.fields[0].value, "");  // nothing read yet
  // Records are numbered from 1, so 0 is refused and the values stay empty.
  EXPECT_FALSE(veld::ReadRecord(s, 0));
  EXPECT_EQ(d.fields[0].value, "");
  ASSERT_TRUE(veld::ReadRecord(s, 2));
  EXPECT_EQ(d.fields[0].value, G("李四") + "    ");
  EXPECT_EQ(d.fields[1].value, "  100.00");
  EXPECT_EQ(d.fields[2].value, G("上海") + "    ");
  EXPECT_FALSE(veld::ReadRecord(s, 3));  // beyond the last: values stay
  EXPECT_EQ(d.fields[1].value, "  100.00");
}

TEST_F(VeldDbfReaderTest, ChecksThatEndTheRun) {
  std::string good = MakeDbf(SalesFields(), SalesRecords());
  std::string shortRecord = good;
  // Byte 10 is the low byte of the record length. It goes from 25 to 26, while the fields still
  // add up to 24.
  shortRecord[10] = static_cast<char>(shortRecord[10] + 1);  // fields add up to RL - 2
  std::string longRecord = good;
  // Low byte first: 7801h is 30721, one more than the reader accepts.
  longRecord[10] = static_cast<char>(0x01);
  longRecord[11] = static_cast<char>(0x78);  // 30721
  // Puts another header length into bytes 8 and 9, low byte first. The example has 32 bytes of
  // header and three descriptors of 32, so its terminator lies at offset 128. A length of 128
  // would make records begin on the terminator and must be refused.
  auto withHeaderLength = [&](int hl) {
    std::string b = good;
    b[8] = static_cast<char>(hl & 0xFF);
    b[9] = static_cast<char>(hl >> 8);
    return b;
  };
  std::vector<DbfField> many;
  // One field more than allowed. The limit itself, 128, is accepted in a test further down.
  for (int i = 0; i < 129; ++i) many.push_back({"F" + std::to_string(i), 'C', 1, ""});
  struct Case {
    const char* name;
    std::string bytes;
    const char* screen;
  } cases[] = {
      {"65 bytes: header, one descriptor, terminator",
       MakeDbf({{"A", 'C', 1, ""}}, {}, {.endMark = false}), "太短"},
      {"descriptors add up to RL - 2", shortRecord, "字段长度与记录长度不符"},
      {"record length above 30720", longRecord, "30720"},
      {"descriptor list cut short", good.substr(0, 80), "字段说明不完整"},
      {"header length 0", withHeaderLength(0), "header length 0 points inside the descriptors"},
      {"header length 10", withHeaderLength(10), "文件头长度 10 指向字段说明之内"},
      {"header length on the terminator", withHeaderLength(128), "header length 128 points inside"},
      {"129 fields", MakeDbf(many, {}), "more than 128 fields"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // rfind from position 0 asks whether the name starts with 65. The case is worthless unless
    // MakeDbf yields exactly 32 + 32 + 1 bytes.
    if (std::string(c.name).rfind("65", 0) == 0) {
      ASSERT_EQ(c.bytes.size(), 65u);
    }
    // A new state for each case, so that nothing from the last refused file carries over.
    s = NewState();
    EXPECT_EQ(Open(c.bytes), 1);
    EXPECT_NE(common::ReportedErrors().find(c.screen), std::string::npos) << common::ReportedErrors();
  }
}

TEST_F(VeldDbfReaderTest, MissingFileIsNotCreatedAndEmptyFileIsKept) {
  // A missing file must end the run without leaving an empty one behind.
  EXPECT_EQ(ExitStatusOf([&] { veld::OpenDataFile(s, "none"); }), 1);
  EXPECT_FALSE(common::FileExists("none.dbf"));
  EXPECT_NE(common::ReportedErrors().find("dBASE file not found"), std::string::npos);
  // A folder with the right name passes a mere check for existence, so it needs its own refusal.
  std::filesystem::create_directory("folder.dbf");
  EXPECT_EQ(ExitStatusOf([&] { veld::OpenDataFile(s, "folder"); }), 1);
  EXPECT_NE(common::ReportedErrors().find("数据库文件 folder.dbf 不是文件"), std::string::npos)
      << common::ReportedErrors();
  EXPECT_TRUE(std::filesystem::is_directory("folder.dbf"));
  // An empty file is the user's own: refused, and left where it is.
  EXPECT_EQ(Open(""), 1);
  EXPECT_TRUE(common::FileExists("data.dbf"));
  EXPECT_NE(common::ReportedErrors().find("The dBASE file is empty"), std::string::npos);
  // The message must not speak of a removal either, as the file stays.
  EXPECT_EQ(common::ReportedErrors().find("removed"), std::string::npos);
  // An empty name is refused like a missing file.
  EXPECT_EQ(ExitStatusOf([&] { veld::OpenDataFile(s, ""); }), 1);
}

TEST_F(VeldDbfReaderTest, NameIsFoundWithoutRegardToCase) {
  WriteFile("SALES.DBF", MakeDbf(SalesFields(), SalesRecords()));
  EXPECT_EQ(ExitStatusOf([&] { veld::OpenDataFile(s, "sales"); }), -1);
  // The name is kept as it was asked for, not as the folder spells it.
  EXPECT_EQ(s.data.name, "sales.dbf");
  EXPECT_TRUE(veld::ReadRecord(s, 1));
}

TEST_F(VeldDbfReaderTest, LongTitlesOfThreeBytesOrMoreReplaceTheName) {
  std::vector<DbfField> fields = {
      {"XM", 'C', 4, G("姓名")},     // 4 bytes: the title
      {"DZ", 'C', 4, G("址")},       // 2 bytes: the name
      {"ABC", 'C', 4, "abc"},        // 3 bytes: the title
      {"LONGNAME10", 'C', 4, ""},    // ten-byte name without zero byte
  };
  // No records are needed, as titles are settled from the header.
  ASSERT_EQ(Open(MakeDbf(fields, {})), -1);
  EXPECT_EQ(s.data.fields[0].title, G("姓名"));
  EXPECT_EQ(s.data.fields[1].title, "DZ");
  EXPECT_EQ(s.data.fields[2].title, "abc");
  EXPECT_EQ(s.data.fields[3].title, "LONGNAME10");
}

TEST_F(VeldDbfReaderTest, DeletedRecordsAndValuesAcrossBlockEndsReadAsStored) {
  // Field B starts at file offset 125, three bytes before the end of block 4.
  std::vector<DbfField> fields = {{"A", 'C', 27, ""}, {"B", 'C', 8, ""}};
  // The offset is 97 bytes of header, the deletion flag and 27 bytes of field A. Field B thus
  // covers bytes 125 to 132 and crosses offset 128. The first record is flagged as deleted and
  // must still be read.
  ASSERT_EQ(Open(MakeDbf(fields, {{{"first", "ABCDEFGH"}, true}, {{"x", "12345678"}}})), -1);
  ASSERT_TRUE(veld::ReadRecord(s, 1));
  EXPECT_EQ(s.data.fields[1].value, "ABCDEFGH");
  ASSERT_TRUE(veld::ReadRecord(s, 2));
  EXPECT_EQ(s.data.fields[0].value, "x" + std::string(26, ' '));
  EXPECT_EQ(s.data.fields[1].value, "12345678");
}

TEST_F(VeldDbfReaderTest, HundredTwentyEightDescriptorsWithoutTerminator) {
  std::vector<DbfField> fields;
  for (int i = 0; i < 128; ++i) fields.push_back({"F" + std::to_string(i), 'C', 1, ""});
  DbfRecord r;
  for (int i = 0; i < 128; ++i) r.values.push_back(std::string(1, static_cast<char>('a' + i % 26)));
  // Without a terminator nothing after the last descriptor marks the end of the list, so the
  // reader must stop there by itself and not take record bytes for a 129th field.
  ASSERT_EQ(Open(MakeDbf(fields, {r}, {.terminator = false})), -1);
  EXPECT_EQ(s.data.fields.size(), 128u);
  ASSERT_TRUE(veld::ReadRecord(s, 1));
  // 127 % 26 is 23, so the last field holds an x. A wrong start of the records would shift the
  // letters.
  EXPECT_EQ(s.data.fields[127].value, std::string(1, 'a' + 127 % 26));
}

TEST_F(VeldDbfReaderTest, RecordCountsUseAllThirtyTwoBits) {
  std::vector<DbfRecord> records;
  // 70000 is more than 16 bits can hold; cut to 16 bits it would be 4464. Each record holds its
  // own number, so a wrong position shows at once.
  for (int i = 1; i <= 70000; ++i) records.push_back({{std::to_string(i)}});
  ASSERT_EQ(Open(MakeDbf({{"N", 'C', 5, ""}}, records)), -1);
  EXPECT_EQ(s.data.recordCount, 70000);
  EXPECT_EQ(s.data.recordsPresent, 70000);
  // Cut to 16 bits this number would be 1 and give the first record.
  ASSERT_TRUE(veld::ReadRecord(s, 65537));
  EXPECT_EQ(s.data.fields[0].value, "65537");
  ASSERT_TRUE(veld::ReadRecord(s, 70000));
  EXPECT_EQ(s.data.fields[0].value, "70000");
  // The largest count the header holds.
  ASSERT_EQ(Open(MakeDbf(SalesFields(), SalesRecords(), {.headerCount = 4294967295L})), -1);
  // All 32 bits set. A signed 32-bit count would show -1 here.
  EXPECT_EQ(s.data.recordCount, 4294967295L);
  // A huge count in the header does not change what is present.
  EXPECT_EQ(s.data.recordsPresent, 2);
}

TEST_F(VeldDbfReaderTest, TruncatedFileHoldsOnlyItsCompleteRecords) {
  std::string bytes = MakeDbf(SalesFields(), SalesRecords(), {.headerCount = 5, .endMark = false});
  // 11 of the 25 bytes of a record: the flag and part of the first two fields.
  bytes += " " + std::string(10, 'x');  // a third record cut short
  ASSERT_EQ(Open(bytes), -1);
  EXPECT_EQ(s.data.recordCount, 5);
  EXPECT_EQ(s.data.recordsPresent, 2);
  EXPECT_TRUE(veld::ReadRecord(s, 2));
  // The header promises five records, but the third is incomplete and is refused. The values of
  // record 2 stay in place.
  EXPECT_FALSE(veld::ReadRecord(s, 3));
  EXPECT_EQ(s.data.fields[1].value, "  100.00");
}

}  // namespace
}  // namespace veld_test
