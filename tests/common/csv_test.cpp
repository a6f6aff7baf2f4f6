// CSV reading and writing: the rules of RFC 4180 and where a broken CSV
// is broken.
#include "common/csv.h"

#include <gtest/gtest.h>

#include "tests/harness/scratch.h"

namespace common {
namespace {

TEST(Csv, QuotedFieldsHoldCommasQuotesAndLineBreaks) {
  CsvRows rows = ParseCsv("a,\"b,c\",\"say \"\"hi\"\"\"\r\n\"two\r\nlines\",,x\nlast,\"\"\r\n");
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"a", "b,c", "say \"hi\""}));
  EXPECT_EQ(rows[1], (std::vector<std::string>{"two\nlines", "", "x"}));
  EXPECT_EQ(rows[2], (std::vector<std::string>{"last", ""}));
  EXPECT_EQ(WriteCsv(rows),
            "a,\"b,c\",\"say \"\"hi\"\"\"\r\n\"two\r\nlines\",,x\r\nlast,\r\n");
}

TEST(Csv, EmptyLinesAreNoRecordsButAnEmptyOneFieldRecordSurvives) {
  CsvRows rows = ParseCsv("a\r\n\r\n\"\"\r\nb");
  EXPECT_EQ(rows, (CsvRows{{"a"}, {""}, {"b"}}));
  EXPECT_EQ(ParseCsv(WriteCsv(rows)), rows);
}

TEST(Csv, AQuoteInsideAnUnquotedFieldIsText) {
  EXPECT_EQ(ParseCsv("place,37\xC2\xB0" "36'37.8\"N,a\"b\"c\r\n"),
            (CsvRows{{"place", "37\xC2\xB0" "36'37.8\"N", "a\"b\"c"}}));
}

TEST(Csv, MalformedCsvSaysWhere) {
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {"a,\"b\"c\r\n", "malformed CSV: line 1, field 2: text after the closing quote"},
      {"a\r\nb,\"open\r\nstill\r\n", "malformed CSV: line 2, field 2: the quoted field that begins here is never closed"},
  };
  for (const Case& c : cases) {
    try {
      ParseCsv(c.text);
      ADD_FAILURE() << c.text;
    } catch (const CsvError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

// Read a piece at a time, a file gives the records ParseCsv gives for its
// text, wherever the pieces end: inside quotes, between CR and LF, between
// the two quotes of a doubled one, on an empty line.
TEST(Csv, FileReadInPiecesGivesTheRecordsOfTheWholeText) {
  testing_support::ScratchDir dir;
  const std::string text =
      "a,\"b,c\",\"say \"\"hi\"\"\"\r\n\"two\r\nlines\",,x\n\r\n\"\"\r\nlast,\"\"\"\"\rend";
  testing_support::WriteFile("t.csv", text);
  const CsvRows whole = ParseCsv(text);
  for (size_t piece = 1; piece <= text.size() + 1; ++piece) {
    CsvFileReader reader("t.csv", piece);
    CsvRows rows;
    std::vector<std::string> record;
    while (reader.Next(&record)) rows.push_back(record);
    EXPECT_EQ(rows, whole) << "pieces of " << piece;
    reader.Rewind();
    ASSERT_TRUE(reader.Next(&record));
    EXPECT_EQ(record, whole[0]);
  }
  // Where a broken file is broken, as for the whole text.
  testing_support::WriteFile("bad.csv", "a\r\nb\r\n\"open");
  CsvFileReader reader("bad.csv", 2);
  std::vector<std::string> record;
  ASSERT_TRUE(reader.Next(&record));
  ASSERT_TRUE(reader.Next(&record));
  EXPECT_THROW(
      try { reader.Next(&record); } catch (const CsvError& e) {
        EXPECT_STREQ(e.what(), "malformed CSV: line 3, field 1: the quoted field that begins here is never closed");
        throw;
      },
      CsvError);
}

}  // namespace
}  // namespace common
