/*
 * Finds the tables in a document's lines. Runs of ruled lines are collected for one line type at a
 * time, put in document order and handed to ReadCellGrid, which may turn a run down. What remains
 * goes to JoinReportPages, which merges tables that continue over a page mark.
 */
#include "moxitab/document_tables.h"

#include <algorithm>

#include "common/linetypes.h"
#include "common/rulings.h"
#include "moxitab/cell_grid.h"
#include "moxitab/report_pages.h"

namespace moxitab {

namespace {

constexpr int kLineTypes = 5;

// Corners, junctions and crosses: the characters that tell the line types
// apart (types share their horizontal or vertical lines pairwise).
bool IsJoint(int role) { return role >= common::kTopLeft && role <= common::kBottomRight; }

struct Run {
  int first, last, type;
};

std::vector<Run> RunsOfType(const std::vector<Bytes>& lines, int type) {
  const std::string lineType = common::LoadLineType(type);
  std::vector<Run> runs;
  int first = -1;
  bool joint = false;
  // Ends the open run, if there is one (first is -1 when there is none). A run without a joint is
  // dropped: plain lines may belong to another line type that shares them.
  auto close = [&](int last) {
    if (first >= 0 && joint) runs.push_back({first, last, type});
    first = -1;
    joint = false;
  };
  for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
    const std::vector<common::Ruling> rulings = common::RulingsOf(lines[i], lineType);
    if (rulings.empty()) {
      close(i - 1);
      continue;
    }
    if (first < 0) first = i;
    for (const common::Ruling& r : rulings) joint = joint || IsJoint(r.role);
  }
  // A run that reaches the last line has no unruled line after it to close it.
  close(static_cast<int>(lines.size()) - 1);
  return runs;
}

}  // namespace

std::vector<Table> FindTables(const std::vector<Bytes>& lines) {
  std::vector<Run> runs;
  for (int type = 1; type <= kLineTypes; ++type) {
    std::vector<Run> more = RunsOfType(lines, type);
    runs.insert(runs.end(), more.begin(), more.end());
  }
  // JoinReportPages compares neighbours, so the runs must be in document order. The type decides
  // between runs that begin on the same line, which keeps the result the same from run to run.
  std::sort(runs.begin(), runs.end(),
            [](const Run& a, const Run& b) { return a.first < b.first || (a.first == b.first && a.type < b.type); });
  std::vector<Table> tables;
  for (const Run& run : runs) {
    std::optional<Table> t = ReadCellGrid(lines, run.first, run.last, common::LoadLineType(run.type));
    if (t) tables.push_back(std::move(*t));
  }
  return JoinReportPages(std::move(tables), lines);
}

}  // namespace moxitab
