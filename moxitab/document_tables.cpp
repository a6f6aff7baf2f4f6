#include "moxitab/document_tables.h"

#include <algorithm>
#include <optional>
#include <tuple>

#include "common/linetypes.h"
#include "common/rulings.h"
#include "common/text.h"
#include "moxitab/report_pages.h"

namespace moxitab {

namespace {

constexpr int kLineTypes = 5;

// Corners, junctions and crosses: the characters that tell the line types
// apart (types share their horizontal or vertical lines pairwise).
bool IsJoint(int role) { return role >= common::kTopLeft && role <= common::kBottomRight; }

// A block of lines first..last holding one table of one line type, in the
// byte columns from..to (1-based, inclusive; 0 and 0 for the whole lines).
struct Run {
  int first, last, type;
  int from = 0, to = 0;
};

bool NoArm(const std::vector<common::Ruling>& rulings, bool common::Arms::*arm) {
  for (const common::Ruling& r : rulings)
    if (common::ArmsOf(r.role).*arm) return false;
  return true;
}

// Runs of lines with rulings of the type, a corner or junction among them.
// A bottom rule right above a top rule ends one table and begins the next.
std::vector<Run> RunsOfType(const LineViews& lines, int type) {
  const std::string lineType = common::LoadLineType(type);
  std::vector<Run> runs;
  int first = -1;
  bool joint = false;
  auto close = [&](int last) {
    if (first >= 0 && joint) runs.push_back({first, last, type});
    first = -1;
    joint = false;
  };
  std::vector<common::Ruling> above;
  for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
    std::vector<common::Ruling> rulings = common::RulingsOf(lines[i], lineType);
    if (rulings.empty()) {
      close(i - 1);
      above.clear();
      continue;
    }
    if (first >= 0 && !above.empty() && NoArm(above, &common::Arms::down) &&
        NoArm(rulings, &common::Arms::up))
      close(i - 1);
    if (first < 0) first = i;
    for (const common::Ruling& r : rulings) joint = joint || IsJoint(r.role);
    above = std::move(rulings);
  }
  close(static_cast<int>(lines.size()) - 1);
  return runs;
}

// Tables side by side: the byte columns that rulings of the run cover fall
// into spans with blank columns between them, one table each. A span
// without a corner or junction (a vertical line pushed out of its row) is
// part of the table on its left.
std::vector<Run> SideBySide(const LineViews& lines, const Run& run) {
  const std::string lineType = common::LoadLineType(run.type);
  std::vector<char> covered;  // 1-based byte columns: 0 none, 1 a ruling, 2 a joint
  for (int i = run.first; i <= run.last; ++i)
    for (const common::Ruling& r : common::RulingsOf(lines[i], lineType)) {
      if (covered.size() < static_cast<size_t>(r.pos + 2)) covered.resize(r.pos + 2, 0);
      const char mark = IsJoint(r.role) ? 2 : 1;
      covered[r.pos] = std::max(covered[r.pos], mark);
      covered[r.pos + 1] = std::max(covered[r.pos + 1], mark);
    }
  std::vector<Run> spans;
  bool joint = false;  // the last span has one
  for (size_t p = 1; p < covered.size(); ++p) {
    if (!covered[p]) continue;
    if (spans.empty() || (!covered[p - 1] && joint)) {
      spans.push_back({run.first, run.last, run.type, static_cast<int>(p), 0});
      joint = false;
    }
    spans.back().to = static_cast<int>(p);
    joint = joint || covered[p] == 2;
  }
  if (spans.size() > 1 && !joint) {  // the last one leans on the table before it
    spans[spans.size() - 2].to = spans.back().to;
    spans.pop_back();
  }
  if (spans.size() == 1) spans[0].from = spans[0].to = 0;
  return spans;
}

}  // namespace

std::vector<DocumentTable> FindTables(const LineViews& lines) {
  std::vector<Run> runs;
  for (int type = 1; type <= kLineTypes; ++type)
    for (const Run& run : RunsOfType(lines, type)) {
      std::vector<Run> spans = SideBySide(lines, run);
      runs.insert(runs.end(), spans.begin(), spans.end());
    }
  std::sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) {
    return std::tie(a.first, a.from, a.type) < std::tie(b.first, b.from, b.type);
  });
  std::vector<CellGrid> grids;
  for (const Run& run : runs)
    if (std::optional<CellGrid> grid = CellGrid::Read({&lines, run.first, run.last, run.from, run.to},
                                                      common::LoadLineType(run.type)))
      grids.push_back(std::move(*grid));
  return JoinReportPages(std::move(grids), lines);
}

}  // namespace moxitab
