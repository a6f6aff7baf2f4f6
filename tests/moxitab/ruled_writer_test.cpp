// Data rows as a ruled table: layout, widths and line types.
#include "moxitab/ruled_writer.h"

#include <gtest/gtest.h>

#include "common/linetypes.h"
#include "moxitab/document_tables.h"
#include "tests/moxitab/drawing.h"

namespace moxitab {
namespace {

using moxitab_test::WholeTables;

std::vector<Bytes> Rows(const std::vector<std::vector<std::string>>& rows, int type) {
  std::vector<std::vector<Bytes>> gb;
  for (const auto& r : rows) {
    gb.emplace_back();
    for (const std::string& v : r) gb.back().push_back(common::Gb(v));
  }
  return RuledTable(gb, common::LoadLineType(type));
}

TEST(RuledWriter, ColumnsAsWideAsTheirWidestValueInWholeCharacters) {
  EXPECT_EQ(Rows({{"名称", "qty", ""}, {"苹果", "12"}, {"两行\n值", "a,b", "\"x\""}}, 3),
            // The first column has room for 值 behind 两行, so that the
            // line break reads back as one instead of as a wrapped line.
            moxitab_test::Drawn({
                "┌───┬──┬──┐",
                "│名称  │qty │    │",
                "├───┼──┼──┤",
                "│苹果  │12  │    │",
                "├───┼──┼──┤",
                "│两行  │a,b │\"x\" │",
                "│值    │    │    │",
                "└───┴──┴──┘",
            }));
}

TEST(RuledWriter, EveryLineTypeAndTheTableReadsBack) {
  for (int type = 1; type <= 5; ++type) {
    SCOPED_TRACE(type);
    std::vector<Bytes> lines = Rows({{"a", "bc"}, {"", "中文"}}, type);
    EXPECT_EQ(lines.front().substr(0, 2), common::RoleChar(common::LoadLineType(type), common::kTopLeft));
    std::vector<Table> tables = WholeTables(lines);
    ASSERT_EQ(tables.size(), 1u);
    EXPECT_EQ(TextGrid(tables[0]), (std::vector<std::vector<Bytes>>{{"a", "bc"}, {"", common::Gb("中文")}}));
  }
}

}  // namespace
}  // namespace moxitab
