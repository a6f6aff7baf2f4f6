#include "moxitab/cell_grid.h"

#include <algorithm>
#include <numeric>

#include "common/char_position.h"
#include "common/linetypes.h"
#include "common/rulings.h"
#include "moxitab/cell_text.h"

namespace moxitab {

namespace {

using common::Ruling;

bool HasVerticalStroke(int role) {
  const common::Arms a = common::ArmsOf(role);
  return a.up || a.down;
}

// The rulings of a line that have a vertical stroke: the edges of its columns.
std::vector<Ruling> EdgesOf(const std::vector<Ruling>& rulings) {
  std::vector<Ruling> edges;
  for (const Ruling& r : rulings)
    if (HasVerticalStroke(r.role)) edges.push_back(r);
  return edges;
}

// The line with the given rulings replaced by blanks.
Bytes Blank(std::string_view line, const std::vector<Ruling>& these) {
  Bytes out(line);
  for (const Ruling& r : these) out.replace(r.pos - 1, 2, "  ");
  return out;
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
std::vector<int> Distinct(const std::vector<int>& ordered) {
  std::vector<int> out;
  for (int p : ordered)
    if (out.empty() || p > out.back() + 1) out.push_back(p);
  return out;
}

// Where the rulings with a vertical stroke stand.
std::vector<int> VerticalsOf(const std::vector<Ruling>& rulings) {
  std::vector<int> at;
  for (const Ruling& r : rulings)
    if (HasVerticalStroke(r.role)) at.push_back(r.pos);
  std::sort(at.begin(), at.end());
  return Distinct(at);
}

// The places of vertical strokes gathered over many lines, each place
// once, however many lines draw it.
class PlaceSet {
 public:
  void Add(const std::vector<Ruling>& rulings) {
    for (const Ruling& r : rulings) {
      if (!HasVerticalStroke(r.role)) continue;
      if (seen_.size() <= static_cast<size_t>(r.pos)) seen_.resize(r.pos + 1, false);
      seen_[r.pos] = true;
    }
  }
  // In order, those one byte apart as one.
  std::vector<int> Places() const {
    std::vector<int> at;
    for (size_t p = 0; p < seen_.size(); ++p)
      if (seen_[p]) at.push_back(static_cast<int>(p));
    return Distinct(at);
  }

 private:
  std::vector<bool> seen_;
};

// Column boundaries: where rulings with a vertical stroke stand. Positions
// one byte apart (a line drawn a byte off) count as one boundary.
class Boundaries {
 public:
  explicit Boundaries(const std::vector<int>& x) : x_(x) {}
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
  const std::vector<int>& x_;
};

// A rule line of the frame: nothing but rulings (and blanks).
bool IsRuleLine(std::string_view line, const std::vector<Ruling>& rulings) {
  return !rulings.empty() && Blank(line, rulings).find_first_not_of(' ') == Bytes::npos;
}

// Whether every stroke stands within a byte of one of the frame's.
bool Aligned(const std::vector<int>& strokes, const std::vector<int>& frame) {
  return std::all_of(strokes.begin(), strokes.end(), [&](int p) {
    auto near = std::lower_bound(frame.begin(), frame.end(), p - 1);
    return near != frame.end() && *near <= p + 1;
  });
}

// Per column: the line holds a horizontal ruling there, and no text.
std::vector<bool> HorizontalSegments(std::string_view line, const std::vector<Ruling>& rulings,
                                     const Boundaries& b) {
  std::vector<int> strokes(b.columns(), 0), text(b.columns(), 0);
  for (const Ruling& r : rulings) {
    if (r.role != common::kHorizontal) continue;
    const int j = b.ColumnOf(r.pos);
    if (j >= 0) ++strokes[j];
  }
  const Bytes blanked = Blank(line, rulings);
  for (size_t p = 0; p < blanked.size(); ++p) {
    if (blanked[p] == ' ') continue;
    const int j = b.ColumnOf(static_cast<int>(p) + 1);
    if (j >= 0) ++text[j];
  }
  std::vector<bool> h(b.columns());
  for (int j = 0; j < b.columns(); ++j) h[j] = strokes[j] > 0 && text[j] == 0;
  return h;
}

bool Any(const std::vector<bool>& flags) { return std::find(flags.begin(), flags.end(), true) != flags.end(); }

class UnionFind {
 public:
  explicit UnionFind(int n) : parent_(n) { std::iota(parent_.begin(), parent_.end(), 0); }
  int Find(int a) { return parent_[a] == a ? a : parent_[a] = Find(parent_[a]); }
  void Join(int a, int b) { parent_[Find(a)] = Find(b); }

 private:
  std::vector<int> parent_;
};

// A line of the grid as the texts of its cells are cut from it.
struct CutLine {
  std::vector<Ruling> edges;  // its rulings with a vertical stroke
  const std::vector<int>* x;  // the column boundaries it is read by
  std::vector<bool> starts;   // character starts of the line as it stands
  // The line with its edges blanked: a horizontal line inside a cell's
  // text, "1 ──2", "A─B", is text.
  Bytes text;
};

// The bytes of one line in columns j..k, starting at a character boundary.
Bytes Segment(const CutLine& line, int j, int k) {
  const std::vector<int>& x = *line.x;
  int from = x[j] + 2, to = x[k + 1] + 1;  // 1-based, inclusive
  const int size = static_cast<int>(line.text.size());
  while (from <= size && from <= to && !line.starts[from - 1]) ++from;
  if (from > size || from > to) return Bytes();
  if (to >= size) to = size;
  else if (!line.starts[to]) ++to;  // a character that begins at to stays whole
  return line.text.substr(from - 1, to - from + 1);
}

}  // namespace

std::string_view BlockLines::operator[](int i) const {
  const std::string_view line = (*doc)[first + i];
  if (from == 0) return line;
  if (from > static_cast<int>(line.size())) return {};
  int begin = from - 1, end = std::min(to, static_cast<int>(line.size()));
  if (begin > 0 && common::IsSecondByte(line, begin + 1)) ++begin;
  if (end > begin && common::IsHighByte(static_cast<unsigned char>(line[end - 1])) &&
      !common::IsSecondByte(line, end))
    --end;
  return end > begin ? line.substr(begin, end - begin) : std::string_view();
}

std::optional<CellGrid> CellGrid::Read(BlockLines block, std::string_view lineType) {
  for (;;) {
    CellGrid grid;
    grid.block_ = block;
    grid.lineType_ = lineType;
    BlockLines narrowed = block;
    if (grid.ReadFrame(&narrowed)) return grid;
    if (narrowed.first == block.first && narrowed.last == block.last) return std::nullopt;
    block = narrowed;
  }
}

bool CellGrid::ReadFrame(BlockLines* narrowed) {
  const int n = block_.size();
  auto rulingsOf = [&](int i) { return common::RulingsOf(block_[i], lineType_); };

  // The frame: where the rule lines draw their vertical strokes. A line
  // with strokes more than a byte away from all of them (a value typed
  // into the row pushed them) and as many as the frame has is read by the
  // frame, its k-th stroke for the frame's k-th; the others are read as
  // they stand, and named.
  PlaceSet ruleLines;
  for (int i = 0; i < n; ++i) {
    const std::vector<Ruling> rulings = rulingsOf(i);
    if (IsRuleLine(block_[i], rulings)) ruleLines.Add(rulings);
  }
  const std::vector<int> frame = ruleLines.Places();
  PlaceSet standing;
  for (int i = 0; i < n; ++i) {
    const std::vector<Ruling> rulings = rulingsOf(i);
    const std::vector<int> own = VerticalsOf(rulings);
    if (!frame.empty() && !Aligned(own, frame)) {
      if (own.size() == frame.size()) {
        edges_[i] = own;
        continue;
      }
      misaligned_.push_back(i);
    }
    standing.Add(rulings);
  }
  x_ = standing.Places();
  // A row read by the frame needs an edge for every column boundary; one
  // that has not is read as it stands, which can change the boundaries.
  for (bool dropped = true; dropped;) {
    dropped = false;
    for (auto it = edges_.begin(); it != edges_.end();) {
      if (it->second.size() == x_.size()) {
        ++it;
        continue;
      }
      standing.Add(rulingsOf(it->first));
      misaligned_.push_back(it->first);
      it = edges_.erase(it);
      dropped = true;
    }
    if (dropped) x_ = standing.Places();
  }
  std::sort(misaligned_.begin(), misaligned_.end());
  if (cols() < 1) return false;

  const Boundaries b(x_);
  std::vector<bool> ruling(n, false);
  for (int i = 0; i < n; ++i)
    if (!edges_.count(i)) ruling[i] = Any(HorizontalSegments(block_[i], rulingsOf(i), b));
  const int firstRuling = static_cast<int>(std::find(ruling.begin(), ruling.end(), true) - ruling.begin());
  const int lastRuling = static_cast<int>(ruling.rend() - std::find(ruling.rbegin(), ruling.rend(), true)) - 1;
  if (firstRuling >= lastRuling) return false;
  if (firstRuling > 0 || lastRuling < n - 1) {
    narrowed->first = block_.first + firstRuling;
    narrowed->last = block_.first + lastRuling;
    return false;
  }
  int previousRuling = -1;
  for (int i = 0; i < n; ++i) {
    if (!ruling[i]) continue;
    if (previousRuling >= 0 && i > previousRuling + 1) bands_.push_back({previousRuling + 1, i - 1});
    previousRuling = i;
  }
  return !bands_.empty();
}

std::vector<int> CellGrid::ColumnRulings() const {
  std::vector<int> x = x_;
  if (block_.from)
    for (int& p : x) p += block_.from - 1;
  return x;
}

std::vector<int> CellGrid::MisalignedLines() const {
  std::vector<int> lines = misaligned_;
  for (int& line : lines) line += block_.first;
  return lines;
}

// The rows of a grid, read a strip at a time: the rows down to the next
// one that is ruled below in every column, which no cell spans across.
class CellGrid::Reader : public RowSource {
 public:
  explicit Reader(const CellGrid& grid) : g_(grid), b_(grid.x_) {}

  bool Next(std::vector<Cell>* cells) override {
    if (row_ == g_.rows()) return false;
    if (row_ == stripEnd_) ReadStrip();
    cells->clear();
    for (; taken_ < strip_.size() && strip_[taken_].row == row_; ++taken_)
      cells->push_back(std::move(strip_[taken_]));
    ++row_;
    return true;
  }

 private:
  // Per column: a horizontal ruling between rows a and a + 1.
  std::vector<bool> RuledBelow(int a) const {
    std::vector<bool> ruled(b_.columns(), false);
    for (int i = g_.bands_[a].last + 1; i < g_.bands_[a + 1].first; ++i) {
      if (g_.edges_.count(i)) continue;  // a row of text, read by its own edges
      const std::vector<bool> h =
          HorizontalSegments(g_.block_[i], common::RulingsOf(g_.block_[i], g_.lineType_), b_);
      for (int j = 0; j < b_.columns(); ++j) ruled[j] = ruled[j] || h[j];
    }
    return ruled;
  }

  CutLine Cut(int i) const {
    const std::string_view line = g_.block_[i];
    CutLine cut{EdgesOf(common::RulingsOf(line, g_.lineType_)), &g_.x_, CharacterStarts(line), {}};
    if (auto e = g_.edges_.find(i); e != g_.edges_.end()) cut.x = &e->second;
    cut.text = Blank(line, cut.edges);
    return cut;
  }

  void ReadStrip();

  const CellGrid& g_;
  const Boundaries b_;
  int row_ = 0, stripEnd_ = 0;
  std::vector<Cell> strip_;  // the cells of rows row_..stripEnd_ - 1 not given out yet
  size_t taken_ = 0;
};

void CellGrid::Reader::ReadStrip() {
  const int top = row_, cols = b_.columns();
  std::vector<std::vector<bool>> ruledBelow;  // of the strip's rows but its last
  int bottom = top;
  for (; bottom + 1 < g_.rows(); ++bottom) {
    std::vector<bool> ruled = RuledBelow(bottom);
    if (std::find(ruled.begin(), ruled.end(), false) == ruled.end()) break;
    ruledBelow.push_back(std::move(ruled));
  }
  stripEnd_ = bottom + 1;
  const int rows = stripEnd_ - top, firstLine = g_.bands_[top].first;
  std::vector<CutLine> lines;
  for (int i = firstLine; i <= g_.bands_[bottom].last; ++i) lines.push_back(Cut(i));
  auto band = [&](int a) { return g_.bands_[top + a]; };  // of the strip's row a

  // Which boundaries each row draws.
  std::vector<std::vector<bool>> vertical(rows, std::vector<bool>(cols + 1, false));
  for (int a = 0; a < rows; ++a)
    for (int i = band(a).first; i <= band(a).last; ++i) {
      if (g_.edges_.count(i)) {
        std::fill(vertical[a].begin(), vertical[a].end(), true);  // one stroke for each edge
        continue;
      }
      for (const Ruling& r : lines[i - firstLine].edges) vertical[a][b_.BoundaryOf(r.pos)] = true;
    }

  auto unit = [cols](int a, int j) { return a * cols + j; };
  UnionFind across(rows * cols), all(rows * cols);
  for (int a = 0; a < rows; ++a)
    for (int j = 0; j < cols; ++j) {
      if (j + 1 < cols && !vertical[a][j + 1]) {
        across.Join(unit(a, j), unit(a, j + 1));
        all.Join(unit(a, j), unit(a, j + 1));
      }
      if (a + 1 < rows && !ruledBelow[a][j]) all.Join(unit(a, j), unit(a + 1, j));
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

  strip_.clear();
  taken_ = 0;
  std::vector<bool> placed(rows * cols, false);
  for (int a = 0; a < rows; ++a)
    for (int j = 0; j < cols; ++j) {
      if (placed[unit(a, j)]) continue;
      const Extent& e = extent[all.Find(unit(a, j))];
      Cell cell{top + a, j, 1, 1, {}, {}, 0};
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
      for (int i = band(a).first; i <= band(a + cell.rowSpan - 1).last; ++i)
        cell.lines.push_back(Segment(lines[i - firstLine], j, right));
      cell.width = b_.Width(j, right);
      cell.text = JoinCellLines(cell.lines, cell.width);
      strip_.push_back(std::move(cell));
    }
}

std::unique_ptr<RowSource> CellGrid::Rows() const { return std::make_unique<Reader>(*this); }

}  // namespace moxitab
