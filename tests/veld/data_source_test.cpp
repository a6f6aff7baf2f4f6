// Fields and values of the data sources: the dBASE type and width the
// values give, values formatted as a .dbf stores them, and what line 1
// names.
#include "veld/data_source.h"

#include <gtest/gtest.h>

namespace veld_test {
namespace {

using veld::ColumnShape;

TEST(VeldColumnShape, ValuesGiveTheTypeWidthAndDecimalsADbfWouldHold) {
  struct Case {
    // For 12.5 and 100 the width is three digits, a point and one decimal, so 5. For -3 and 4.25
    // it is two places for "-3", a point and two decimals, also 5. Leading zeros, plus signs and
    // blanks take no room: 007, +5 and " 12 " need width 2.
    std::vector<std::string> values;
    char type;
    int length, decimals;
    std::vector<std::string> stored;  // each value as the field holds it
  } cases[] = {
      {{"12.5", "100"}, 'N', 5, 1, {" 12.5", "100.0"}},
      {{"-3", "4.25"}, 'N', 5, 2, {"-3.00", " 4.25"}},
      {{"007", "+5", " 12 "}, 'N', 2, 0, {" 7", " 5", "12"}},
      {{".5"}, 'N', 3, 1, {"0.5"}},
      {{"1e5", "2"}, 'C', 3, 0, {"1e5", "2"}},  // no exponents in a .dbf number
      {{"abc", "5"}, 'C', 3, 0, {"abc", "5"}},
      {{"1.2.3"}, 'C', 5, 0, {"1.2.3"}},
      {{"-"}, 'C', 1, 0, {"-"}},
  };
  for (const Case& c : cases) {
    ColumnShape shape;
    // With no declared type, the values alone decide. One that is no plain number turns the whole
    // column into characters, as wide as its longest value.
    shape.kind = ColumnShape::kGuess;
    // Field() is asked after the last value, since any later one could still widen the column or
    // change its type.
    for (const std::string& v : c.values) shape.See(v);
    veld::FieldInfo f = shape.Field();
    SCOPED_TRACE(c.values[0]);
    EXPECT_EQ(f.type, c.type);
    EXPECT_EQ(f.length, c.length);
    if (f.type == 'N') {
      EXPECT_EQ(f.decimals, c.decimals);
    }
    for (size_t i = 0; i < c.values.size(); ++i) {
      std::string out = "old";
      // Character values are compared as they are. Numbers go through PutDbfValue, which must
      // replace the old text, align to the right and fill up the decimals.
      if (f.type == 'C') out = c.values[i];
      else veld::PutDbfValue(f, c.values[i], &out);
      EXPECT_EQ(out, c.stored[i]);
    }
  }
}

TEST(VeldColumnShape, DeclaredTypesAndTheirValues) {
  // Builds a column as a database declares it. A width of 0 and decimals of -1 stand for nothing
  // declared.
  auto field = [](ColumnShape::Kind kind, int width, int decimals) {
    ColumnShape c;
    c.kind = kind;
    c.width = width;
    c.decimals = decimals;
    return c.Field();
  };
  // A declared number may carry an exponent, which a guessed one may not: 1.0e+3 is stored as 1000
  // in width 6. A logical value that is neither true nor false becomes a question mark.
  struct Case {
    veld::FieldInfo field;
    std::string text, stored;
  } cases[] = {
      {field(ColumnShape::kNumber, 8, 2), "12.5", "   12.50"},
      {field(ColumnShape::kNumber, 8, 2), "12.345", "   12.35"},  // more decimals than declared: rounded
      {field(ColumnShape::kNumber, 6, 0), "1.0e+3", "  1000"},
      {field(ColumnShape::kDate, 0, -1), "1989-02-24", "19890224"},
      {field(ColumnShape::kDate, 0, -1), "19890224", "19890224"},
      {field(ColumnShape::kDateTime, 0, -1), "1989-02-24 10:30:00", "19890224 10:30:00"},
      {field(ColumnShape::kLogical, 0, -1), "t", "T"},
      {field(ColumnShape::kLogical, 0, -1), "false", "F"},
      {field(ColumnShape::kLogical, 0, -1), "0", "F"},
      {field(ColumnShape::kLogical, 0, -1), "x", "?"},
  };
  for (const Case& c : cases) {
    std::string out;
    veld::PutDbfValue(c.field, c.text, &out);
    EXPECT_EQ(out, c.stored) << c.text;
  }
  // A real printed with an exponent is as wide as its digits.
  ColumnShape real;
  // 1e+20 written out has 21 digits. -2.5 adds a point and one decimal, so the field must be 23
  // wide.
  real.kind = ColumnShape::kNumber;
  real.See("1e+20");
  real.See("-2.5");
  EXPECT_EQ(real.Field().length, 21 + 2);
  EXPECT_EQ(field(ColumnShape::kDate, 0, -1).type, 'D');
  EXPECT_EQ(field(ColumnShape::kDateTime, 0, -1).length, 17);
  ColumnShape declared;
  declared.kind = ColumnShape::kNumber;
  // Width without decimals is not enough to lay out the field, so the rows have to be looked at
  // first. Once both are set, that pass can be left out.
  declared.width = 8;
  EXPECT_TRUE(declared.NeedsValues());  // the decimals come from the values
  declared.decimals = 2;
  EXPECT_FALSE(declared.NeedsValues());
}

TEST(VeldSourceName, LineOneNamesTheSourceAndItsPart) {
  using K = veld::SourceName::Kind;
  struct Case {
    std::string line1;
    bool source;
    K kind;
    // For a file the part follows the colon. For a PostgreSQL address it is the table parameter,
    // which is taken out of path and decoded, so a%2Eb gives a.b. shown keeps the address as
    // typed, but with the password starred out, whether it stood before the host or among the
    // parameters.
    std::string path, part, shown;
  } cases[] = {
      {"sales", false, K::kCsv, "", "", ""},
      {"sales.dbf", false, K::kCsv, "", "", ""},
      {"sales.csv.old", false, K::kCsv, "", "", ""},
      {"SALES.CSV", true, K::kCsv, "SALES.CSV", "", "SALES.CSV"},
      {"book.xlsx:Sheet 2", true, K::kSheet, "book.xlsx", "Sheet 2", "book.xlsx:Sheet 2"},
      {"book.ods", true, K::kSheet, "book.ods", "", "book.ods"},
      {"shop.db:orders", true, K::kSqlite, "shop.db", "orders", "shop.db:orders"},
      {"map.gpkg", true, K::kSqlite, "map.gpkg", "", "map.gpkg"},
      {"postgresql://clerk:s3cret@db/shop?table=sales&sslmode=require", true, K::kPostgres,
       "postgresql://clerk:s3cret@db/shop?sslmode=require", "sales", "postgresql://clerk:***@db/shop?table=sales&sslmode=require"},
      {"postgres:///shop?password=s3cret&table=a%2Eb", true, K::kPostgres, "postgres:///shop?password=s3cret", "a.b",
       "postgres:///shop?password=***&table=a%2Eb"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line1);
    std::optional<veld::SourceName> n = veld::ParseSourceName(c.line1);
    // ASSERT, because the lines below look into the result and need it to be there.
    ASSERT_EQ(n.has_value(), c.source);
    if (!n) continue;
    EXPECT_EQ(n->kind, c.kind);
    EXPECT_EQ(n->path, c.path);
    EXPECT_EQ(n->part, c.part);
    EXPECT_EQ(n->shown, c.shown);
  }
}

}  // namespace
}  // namespace veld_test
