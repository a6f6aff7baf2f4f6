// Ruled tables for the tests, drawn with the light box characters (line
// type 3) in UTF-8 and turned into GB2312 lines of any line type, and the
// tables read from such lines.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "common/linetypes.h"
#include "common/text.h"
#include "moxitab/document_tables.h"

namespace moxitab_test {

inline std::vector<std::string> Drawn(const std::vector<std::string_view>& utf8, int type = 3) {
  const std::string from = common::LoadLineType(3), to = common::LoadLineType(type);
  std::vector<std::string> lines;
  for (std::string_view l : utf8) {
    std::string gb = common::Gb(l);
    for (size_t i = 0; i + 1 < gb.size(); ++i) {
      if (!common::IsHighByte(static_cast<unsigned char>(gb[i]))) continue;
      const int role = common::RoleOf(from, gb[i], gb[i + 1]);
      if (role) gb.replace(i, 2, common::RoleChar(to, role));
      ++i;
    }
    lines.push_back(gb);
  }
  return lines;
}

// The tables of the lines, each read whole.
inline std::vector<moxitab::Table> WholeTables(const std::vector<std::string>& lines) {
  const moxitab::LineViews views = moxitab::ViewsOf(lines);
  std::vector<moxitab::Table> tables;
  for (const moxitab::DocumentTable& t : moxitab::FindTables(views)) tables.push_back(t.Whole());
  return tables;
}

}  // namespace moxitab_test
