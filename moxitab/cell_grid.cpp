#include "moxitab/cell_grid.h"

#include <algorithm>
#include <numeric>
#include <span>

#include "common/linetypes.h"
#include "common/rulings.h"
#include "moxitab/cell_text.h"

namespace moxitab {

namespace {

// Rows at the top of a table whose cells keep their lines (see Cell::lines).
constexpr int kRowsKeptWhole = 16;

bool HasVerticalStroke(int role) {
  const common::Arms a = common::ArmsOf(role);
  return a.up || a.down;
}

// One line of the block as the grid needs it: the rulings with a vertical
// stroke (the columns' edges). The horizontal lines, and what the line
// reads as without its rulings, are found again when they are needed, so
// that a long table holds no second copy of its lines and rules.
struct ScannedLine {
  std::string_view line, lineType;
  std::span<const common::Ruling> rulings;  // in the block's one list of them
  // A row whose vertical rulings a value pushed off the table's frame, one
  // for each of the frame's: where they stand. Empty for the others.
  std::vector<int> edges;

  std::vector<common::Ruling> AllRulings() const { return common::RulingsOf(line, lineType); }

  // The line with its edges replaced by blanks: a horizontal line inside
  // a cell's text, "1 ──2", "A─B", is text.
  Bytes WithoutEdges() const { return Blank(rulings); }
  // The line with the given rulings replaced by blanks.
  template <typename Rulings>
  Bytes Blank(const Rulings& these) const {
    Bytes out(line);
    for (const common::Ruling& r : these) out.replace(r.pos - 1, 2, "  ");
    return out;
  }
};

// The lines first..last of the document with their edges, all of which go
// into *rulings.
std::vector<ScannedLine> Scan(const LineViews& doc, int first, int last,
                              std::string_view lineType, std::vector<common::Ruling>* rulings) {
  std::vector<size_t> ends;
  for (int i = first; i <= last; ++i) {
    for (const common::Ruling& r : common::RulingsOf(doc[i], lineType))
      if (HasVerticalStroke(r.role)) rulings->push_back(r);
    ends.push_back(rulings->size());
  }
  rulings->shrink_to_fit();
  std::vector<ScannedLine> lines;
  lines.reserve(ends.size());
  size_t from = 0;
  for (size_t k = 0; k < ends.size(); ++k) {
    lines.push_back({doc[first + k], lineType,
                     std::span<const common::Ruling>(rulings->data() + from, ends[k] - from), {}});
    from = ends[k];
  }
  return lines;
}

// Whether byte i (0-based) of the line begins a character.
std::vector<bool> CharacterStarts(std::string_view line) {
  std::vector<bool> starts(line.size(), false);
  for (size_t i = 0; i < line.size(); ++i) {
    starts[i] = true;
    if (common::IsHighByte(static_cast<unsigned char>(line[i])) && i + 1 < line.size()) ++i;
  }
  return starts;
}

// Positions in order, those one byte apart (a line drawn a byte off) as one.
std::vector<int> Distinct(std::vector<int> positions) {
  std::sort(positions.begin(), positions.end());
  std::vector<int> out;
  for (int p : positions)
    if (out.empty() || p > out.back() + 1) out.push_back(p);
  return out;
}

// Where the line's rulings with a vertical stroke stand.
std::vector<int> VerticalsOf(const ScannedLine& line) {
  std::vector<int> at;
  for (const common::Ruling& r : line.rulings)
    if (HasVerticalStroke(r.role)) at.push_back(r.pos);
  return Distinct(std::move(at));
}

// Column boundaries: where rulings with a vertical stroke stand. Positions
// one byte apart (a line drawn a byte off) count as one boundary.
class Boundaries {
 public:
  explicit Boundaries(const std::vector<ScannedLine>& lines) {
    std::vector<int> all;
    for (const ScannedLine& l : lines)
      if (l.edges.empty())
        for (const common::Ruling& r : l.rulings)
          if (HasVerticalStroke(r.role)) all.push_back(r.pos);
    x_ = Distinct(std::move(all));
  }
  const std::vector<int>& positions() const { return x_; }
  int columns() const { return static_cast<int>(x_.size()) - 1; }

  // Boundary index of a vertical stroke at pos.
  int BoundaryOf(int pos) const {
    auto it = std::upper_bound(x_.begin(), x_.end(), pos);
    return static_cast<int>(it - x_.begin()) - 1;  // x_[k] <= pos <= x_[k] + 1
  }
  // Column of a text byte: a column owns the bytes from just behind its
  // left ruling up to and including the place of its right ruling, so a
  // character standing where a ruling is missing belongs to the left.
  int ColumnOf(int pos) const {
    auto it = std::upper_bound(x_.begin(), x_.end(), pos - 2);
    const int j = static_cast<int>(it - x_.begin()) - 1;
    return j >= 0 && j < columns() ? j : -1;
  }
  // Bytes between the rulings of columns j..k.
  int Width(int j, int k) const { return x_[k + 1] - x_[j] - 2; }

 private:
  std::vector<int> x_;
};

// A rule line of the frame: nothing but rulings (and blanks).
bool IsRuleLine(const ScannedLine& line) {
  const std::vector<common::Ruling> all = line.AllRulings();
  return !all.empty() && line.Blank(all).find_first_not_of(' ') == Bytes::npos;
}

// Lines with a vertical stroke more than a byte away from every one that
// the rule lines draw (a value typed into the row pushed them). A line with
// as many of them as the frame has is read by the frame, its k-th stroke
// for the frame's k-th (its edges are set); the others are returned
// (block-relative), to be named.
std::vector<int> AlignToTheFrame(std::vector<ScannedLine>& lines) {
  std::vector<int> frame;
  for (const ScannedLine& l : lines)
    if (IsRuleLine(l))
      for (int p : VerticalsOf(l)) frame.push_back(p);
  frame = Distinct(std::move(frame));
  std::vector<int> off;
  if (frame.empty()) return off;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::vector<int> own = VerticalsOf(lines[i]);
    const bool aligned = std::all_of(own.begin(), own.end(), [&](int p) {
      auto near = std::lower_bound(frame.begin(), frame.end(), p - 1);
      return near != frame.end() && *near <= p + 1;
    });
    if (aligned) continue;
    if (own.size() == frame.size()) lines[i].edges = own;
    else off.push_back(static_cast<int>(i));
  }
  return off;
}

// Per line and column: holds a horizontal ruling there.
std::vector<std::vector<bool>> HorizontalSegments(const std::vector<ScannedLine>& lines,
                                                  const Boundaries& b) {
  std::vector<std::vector<bool>> h(lines.size(), std::vector<bool>(b.columns(), false));
  std::vector<int> strokes(b.columns()), text(b.columns());
  for (size_t i = 0; i < lines.size(); ++i) {
    std::fill(strokes.begin(), strokes.end(), 0);
    std::fill(text.begin(), text.end(), 0);
    if (!lines[i].edges.empty()) continue;  // a row of text, read by its own edges
    const std::vector<common::Ruling> all = lines[i].AllRulings();
    for (const common::Ruling& r : all) {
      if (r.role != common::kHorizontal) continue;
      const int j = b.ColumnOf(r.pos);
      if (j >= 0) ++strokes[j];
    }
    const Bytes blanked = lines[i].Blank(all);
    for (size_t p = 0; p < blanked.size(); ++p) {
      if (blanked[p] == ' ') continue;
      const int j = b.ColumnOf(static_cast<int>(p) + 1);
      if (j >= 0) ++text[j];
    }
    for (int j = 0; j < b.columns(); ++j) h[i][j] = strokes[j] > 0 && text[j] == 0;
  }
  return h;
}

struct Band {
  int first, last;  // block-relative lines
};

class UnionFind {
 public:
  explicit UnionFind(int n) : parent_(n) { std::iota(parent_.begin(), parent_.end(), 0); }
  int Find(int a) { return parent_[a] == a ? a : parent_[a] = Find(parent_[a]); }
  void Join(int a, int b) { parent_[Find(a)] = Find(b); }

 private:
  std::vector<int> parent_;
};

// The bytes of one line in columns j..k, starting at a character boundary.
Bytes Segment(const ScannedLine& line, const Boundaries& b, int j, int k) {
  const std::vector<int>& x = line.edges.empty() ? b.positions() : line.edges;
  int from = x[j] + 2, to = x[k + 1] + 1;  // 1-based, inclusive
  const int size = static_cast<int>(line.line.size());
  const std::vector<bool> starts = CharacterStarts(line.line);
  while (from <= size && from <= to && !starts[from - 1]) ++from;
  if (from > size || from > to) return Bytes();
  if (to >= size) to = size;
  else if (!starts[to]) ++to;  // a character that begins at to stays whole
  return line.WithoutEdges().substr(from - 1, to - from + 1);
}

// The table of lines first..last; when lines at either end lie outside
// the horizontal rulings, *narrowed is set to the range without them and
// nothing is returned (their rulings must not make columns either).
std::optional<Table> ReadRange(const LineViews& doc, int first, int last,
                               std::string_view lineType, std::pair<int, int>* narrowed) {
  std::vector<common::Ruling> rulings;
  std::vector<ScannedLine> lines = Scan(doc, first, last, lineType, &rulings);
  std::vector<int> misaligned = AlignToTheFrame(lines);
  Boundaries b(lines);
  // A row read by the frame needs an edge for every column boundary; one
  // that has not is read as it stands, which can change the boundaries.
  for (bool dropped = true; dropped;) {
    dropped = false;
    for (size_t i = 0; i < lines.size(); ++i)
      if (!lines[i].edges.empty() && lines[i].edges.size() != b.positions().size()) {
        lines[i].edges.clear();
        misaligned.push_back(static_cast<int>(i));
        dropped = true;
      }
    if (dropped) b = Boundaries(lines);
  }
  std::sort(misaligned.begin(), misaligned.end());
  const int cols = b.columns();
  if (cols < 1) return std::nullopt;

  const std::vector<std::vector<bool>> h = HorizontalSegments(lines, b);
  std::vector<bool> ruling(lines.size());
  for (size_t i = 0; i < lines.size(); ++i)
    ruling[i] = std::find(h[i].begin(), h[i].end(), true) != h[i].end();

  const int firstRuling = static_cast<int>(std::find(ruling.begin(), ruling.end(), true) - ruling.begin());
  const int lastRuling = static_cast<int>(ruling.rend() - std::find(ruling.rbegin(), ruling.rend(), true)) - 1;
  if (firstRuling >= lastRuling) return std::nullopt;
  if (firstRuling > 0 || lastRuling < static_cast<int>(lines.size()) - 1) {
    *narrowed = {first + firstRuling, first + lastRuling};
    return std::nullopt;
  }

  std::vector<Band> bands;
  int previousRuling = -1;
  for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
    if (!ruling[i]) continue;
    if (previousRuling >= 0 && i > previousRuling + 1) bands.push_back({previousRuling + 1, i - 1});
    previousRuling = i;
  }
  const int rows = static_cast<int>(bands.size());
  if (rows == 0) return std::nullopt;

  // Which boundaries each row draws, and which columns each pair of rows
  // has a horizontal ruling between.
  std::vector<std::vector<bool>> vertical(rows, std::vector<bool>(cols + 1, false));
  for (int a = 0; a < rows; ++a)
    for (int i = bands[a].first; i <= bands[a].last; ++i) {
      if (!lines[i].edges.empty()) {
        std::fill(vertical[a].begin(), vertical[a].end(), true);  // one stroke for each edge
        continue;
      }
      for (const common::Ruling& r : lines[i].rulings)
        if (HasVerticalStroke(r.role)) vertical[a][b.BoundaryOf(r.pos)] = true;
    }
  auto ruledBelow = [&](int a, int j) {
    for (int i = bands[a].last + 1; i < bands[a + 1].first; ++i)
      if (h[i][j]) return true;
    return false;
  };

  auto unit = [cols](int a, int j) { return a * cols + j; };
  UnionFind across(rows * cols), all(rows * cols);
  for (int a = 0; a < rows; ++a)
    for (int j = 0; j < cols; ++j) {
      if (j + 1 < cols && !vertical[a][j + 1]) {
        across.Join(unit(a, j), unit(a, j + 1));
        all.Join(unit(a, j), unit(a, j + 1));
      }
      if (a + 1 < rows && !ruledBelow(a, j)) all.Join(unit(a, j), unit(a + 1, j));
    }

  // A merged region that is no rectangle (rulings drawn half) is read row
  // by row, each row's run of columns one cell.
  struct Extent { int top = 1 << 30, left = 1 << 30, bottom = -1, right = -1, units = 0; };
  std::vector<Extent> extent(rows * cols);
  for (int a = 0; a < rows; ++a)
    for (int j = 0; j < cols; ++j) {
      Extent& e = extent[all.Find(unit(a, j))];
      e.top = std::min(e.top, a), e.bottom = std::max(e.bottom, a);
      e.left = std::min(e.left, j), e.right = std::max(e.right, j);
      ++e.units;
    }
  auto rectangular = [&](const Extent& e) {
    return e.units == (e.bottom - e.top + 1) * (e.right - e.left + 1);
  };

  Table table;
  table.rows = rows;
  table.cols = cols;
  table.columnRulings = b.positions();
  table.firstLine = first;
  table.lastLine = last;
  for (int i : misaligned) table.misalignedLines.push_back(first + i);
  std::vector<bool> placed(rows * cols, false);
  table.cells.reserve(static_cast<size_t>(rows) * cols);  // no copy of a long table while it grows
  for (int a = 0; a < rows; ++a)
    for (int j = 0; j < cols; ++j) {
      if (placed[unit(a, j)]) continue;
      const Extent& e = extent[all.Find(unit(a, j))];
      Cell cell{a, j, 1, 1, {}, {}, 0};
      if (rectangular(e)) {
        cell.rowSpan = e.bottom - e.top + 1;
        cell.colSpan = e.right - e.left + 1;
      } else {
        while (j + cell.colSpan < cols &&
               across.Find(unit(a, j + cell.colSpan)) == across.Find(unit(a, j)))
          ++cell.colSpan;
      }
      for (int r = 0; r < cell.rowSpan; ++r)
        for (int c = 0; c < cell.colSpan; ++c) placed[unit(a + r, j + c)] = true;
      const int right = j + cell.colSpan - 1;
      for (int i = bands[a].first; i <= bands[a + cell.rowSpan - 1].last; ++i)
        cell.lines.push_back(Segment(lines[i], b, j, right));
      cell.width = b.Width(j, right);
      cell.text = JoinCellLines(cell.lines, cell.width);
      // Only the head rows and the last row are looked at again (a report's
      // pages are joined there): a long table keeps its texts alone.
      if (a >= kRowsKeptWhole && a + cell.rowSpan < rows) std::vector<Bytes>().swap(cell.lines);
      table.cells.push_back(std::move(cell));
    }
  return table;
}

}  // namespace

std::optional<Table> ReadCellGrid(const LineViews& doc, int first, int last,
                                  std::string_view lineType) {
  for (;;) {
    std::pair<int, int> narrowed{-1, -1};
    std::optional<Table> table = ReadRange(doc, first, last, lineType, &narrowed);
    if (narrowed.first < 0) return table;
    first = narrowed.first;
    last = narrowed.second;
  }
}

}  // namespace moxitab
