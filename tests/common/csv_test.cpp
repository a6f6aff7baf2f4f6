// CSV reading and writing: the rules of RFC 4180 and where a broken CSV
// is broken.
#include "common/csv.h"

#include <gtest/gtest.h>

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

TEST(Csv, MalformedCsvSaysWhere) {
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {"a,b\r\nc,d\"e\r\n", "malformed CSV: line 2, field 2: a quote inside a field that does not begin with one"},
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

}  // namespace
}  // namespace common
