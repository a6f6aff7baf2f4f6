// Reading the ruled tables of a document: columns, rows, merged cells,
// lines that are not part of a table, and reports over several pages.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "common/text.h"
#include "moxitab/document_tables.h"
#include "tests/moxitab/drawing.h"

namespace moxitab {
namespace {

using moxitab_test::Drawn;
using moxitab_test::WholeTables;

// Each row's cells as "text" or "text/rowspan x colspan" (UTF-8).
std::vector<std::string> Cells(const Table& t) {
  std::vector<std::string> rows(t.rows);
  for (const Cell& c : t.cells) {
    std::string& row = rows[c.row];
    if (!row.empty()) row += " | ";
    row += common::Utf8(c.text);
    if (c.rowSpan > 1 || c.colSpan > 1)
      row += "/" + std::to_string(c.rowSpan) + "x" + std::to_string(c.colSpan);
  }
  return rows;
}

const std::vector<std::string_view> kSmall = {
    "┌──┬───┬─┐",
    "│名称│数量  │甲│",
    "├──┼───┼─┤",
    "│苹果│ 12   │  │",
    "└──┴───┴─┘",
};

TEST(TableReading, TheSameTableInEveryLineType) {
  for (int type = 1; type <= 5; ++type) {
    SCOPED_TRACE(type);
    std::vector<Table> tables = WholeTables(Drawn(kSmall, type));
    ASSERT_EQ(tables.size(), 1u);
    EXPECT_EQ(Cells(tables[0]), (std::vector<std::string>{"名称 | 数量 | 甲", "苹果 | 12 | "}));
  }
}

TEST(TableReading, RulingsOfTwoLineTypesAreTwoTables) {
  std::vector<std::string> doc = Drawn(kSmall, 1);
  for (const std::string& l : Drawn(kSmall, 4)) doc.push_back(l);
  std::vector<Table> tables = WholeTables(doc);
  ASSERT_EQ(tables.size(), 2u);
  EXPECT_EQ(Cells(tables[1]), Cells(tables[0]));
}

TEST(TableReading, MissingRulingsMergeCellsAcrossColumnsAndRows) {
  std::vector<Table> tables = WholeTables(Drawn({
      "┌────────┬────┐",
      "│  销售额        │        │",
      "├────┬───┤地区    │",
      "│一月    │二月  │        │",
      "├────┼───┼────┤",
      "│ 10     │ 20   │北京    │",
      "├────┴───┤        │",
      "│ 合计 30         │        │",
      "└────────┴────┘",
  }));
  ASSERT_EQ(tables.size(), 1u);
  EXPECT_EQ(Cells(tables[0]), (std::vector<std::string>{"销售额/1x2 | 地区/2x1", "一月 | 二月",
                                                        "10 | 20 | 北京/2x1", "合计 30/1x2"}));
}

TEST(TableReading, MergedRegionThatIsNoRectangleIsReadRowByRow) {
  // The cell under "b" joins the one beside it and the one above: no
  // rectangle, so each row keeps its own run of columns.
  std::vector<Table> tables = WholeTables(Drawn({
      "┌──┬──┐",
      "│a   │b   │",
      "├──┤    │",
      "│c         │",
      "└─────┘",
  }));
  ASSERT_EQ(tables.size(), 1u);
  EXPECT_EQ(Cells(tables[0]), (std::vector<std::string>{"a | b", "c/1x2"}));
}

TEST(TableReading, LinesOfACellAreJoinedAsTheyRead) {
  std::vector<Table> tables = WholeTables(Drawn({
      "┌─────┬────┐",
      "│ red and  │这是一个│",
      "│ green    │长的说明│",
      "│          │        │",
      "├─────┼────┤",
      "│ one      │ 甲     │",
      "│ two      │ 乙     │",
      "└─────┴────┘",
  }));
  ASSERT_EQ(tables.size(), 1u);
  // The lines of the last row stop short although the next word would
  // have fitted: the breaks were made on purpose and stay.
  EXPECT_EQ(Cells(tables[0]), (std::vector<std::string>{"red and green | 这是一个长的说明",
                                                        "one\ntwo | 甲\n乙"}));
}

TEST(TableReading, TitleAndPageLinesAreNoPartOfTheTable) {
  std::vector<Table> tables = WholeTables(Drawn({
      "        物价表",
      "│ a stray line above │",
      "┌──┬──┐",
      "│ a  │ b  │",
      "└──┴──┘",
      "                 第 1 页",
      "no table: ─────",
      "┌─┐",
      "└─┘",
  }));
  ASSERT_EQ(tables.size(), 1u);
  EXPECT_EQ(Cells(tables[0]), (std::vector<std::string>{"a | b"}));
  EXPECT_TRUE(WholeTables(Drawn({"plain text", "──────", "│ only verticals │"})).empty());
}

// A report of five records in pages of two, as veld.exe prints one.
std::vector<std::string> Report(bool headOnlyLastPage) {
  std::vector<std::string_view> page[] = {
      {"┌──┬───┐", "│序号│ NAME │", "├──┼───┤"},
      {"└──┴───┘", " 1989年2月24日  第 1 页", "^^"},
  };
  std::vector<std::string_view> doc = {"      sales.dbf 数据库报表", ""};
  const char* const records[] = {"│ 1  │张三  │", "│ 2  │李四  │", "│ 3  │王五  │",
                                 "│ 4  │赵六  │", "│ 5  │张三  │"};
  for (int r = 0; r < 5; ++r) {
    if (r % 2 == 0) doc.insert(doc.end(), page[0].begin(), page[0].end());
    else doc.push_back("├──┼───┤");
    doc.push_back(records[r]);
    if (r % 2 == 1 || r == 4) doc.insert(doc.end(), page[1].begin(), page[1].end());
  }
  if (headOnlyLastPage) {
    doc.insert(doc.end(), page[0].begin(), page[0].end() - 1);
    doc.push_back("└──┴───┘");
  }
  doc.push_back("       -- 完 --");
  return Drawn(doc);
}

TEST(TableReading, ReportPagesAreOneTableWithoutTheRepeatedHeads) {
  for (bool headOnly : {false, true}) {
    SCOPED_TRACE(headOnly);
    std::vector<Table> tables = WholeTables(Report(headOnly));
    ASSERT_EQ(tables.size(), 1u);
    EXPECT_EQ(Cells(tables[0]),
              (std::vector<std::string>{"序号 | NAME", "1 | 张三", "2 | 李四", "3 | 王五", "4 | 赵六",
                                        "5 | 张三"}));
  }
}

TEST(TableReading, TablesWithoutAPageMarkBetweenThemStayApart) {
  std::vector<std::string> doc = Drawn(kSmall);
  doc.push_back(common::Gb("第 1 页"));
  for (const std::string& l : Drawn(kSmall)) doc.push_back(l);
  EXPECT_EQ(WholeTables(doc).size(), 2u);
}

}  // namespace
}  // namespace moxitab

namespace moxitab {
namespace {

// Documents of random rulings, text and page marks: whatever they hold,
// every table's cells cover its grid once each and stay inside it.
TEST(TableReading, CellsOfAnyDocumentCoverTheirGridOnce) {
  std::mt19937 random(19);
  const std::vector<std::string> pieces = {common::Gb("┌"), common::Gb("┬"), common::Gb("┐"), common::Gb("├"),
                                           common::Gb("┼"), common::Gb("┤"), common::Gb("└"), common::Gb("┴"),
                                           common::Gb("┘"), common::Gb("─"), common::Gb("│"), common::Gb("┃"),
                                           common::Gb("┎"), common::Gb("中"), "a", " ", "  ", "^^", "\xA9"};
  for (int doc = 0; doc < 300; ++doc) {
    std::vector<Bytes> lines(1 + random() % 30);
    for (Bytes& line : lines)
      for (int n = random() % 25; n > 0; --n) line += pieces[random() % pieces.size()];
    for (const Table& t : WholeTables(lines)) {
      std::vector<int> covered(t.rows * t.cols, 0);
      for (const Cell& c : t.cells) {
        ASSERT_TRUE(c.row >= 0 && c.col >= 0 && c.row + c.rowSpan <= t.rows && c.col + c.colSpan <= t.cols);
        for (int r = c.row; r < c.row + c.rowSpan; ++r)
          for (int k = c.col; k < c.col + c.colSpan; ++k) ++covered[r * t.cols + k];
      }
      EXPECT_EQ(std::count(covered.begin(), covered.end(), 1), t.rows * t.cols) << "document " << doc;
    }
  }
}

}  // namespace
}  // namespace moxitab
