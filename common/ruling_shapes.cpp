#include "common/ruling_shapes.h"

#include <algorithm>
#include <string>

#include "common/linetypes.h"

namespace common {

namespace {

// Arms up, right, down, left of the box characters of GB2312 row 09
// (A9A4-A9EF, U+2500-U+254B in order): 0 none, 1 light, 2 heavy; "-"
// for the dashed lines, which keep their glyphs.
constexpr char kRowNineArms[] =
    "0101020210102020"                  // A9A4-A9A7: ─ ━ │ ┃
    "--------------------------------"  // A9A8-A9AF: dashed lines
    "0110021001200220001100120021002211001200210022001001100220012002"  // A9B0-A9BF: corners
    "1110121021101120212022101220222010111012201110212021201210222022"  // A9C0-A9CF: side T-junctions
    "0111011202110212012101220221022211011102120112022101210222012202"  // A9D0-A9DF: top and bottom T-junctions
    "1111111212111212211111212121211222111122122122121222212222212222";  // A9E0-A9EF: crosses
static_assert(sizeof kRowNineArms - 1 == 4 * (0xEF - 0xA4 + 1));

Weight WeightOf(char c) {
  return c == '1' ? Weight::kLight : c == '2' ? Weight::kHeavy : Weight::kNone;
}

std::optional<RulingShape> RowNine(unsigned char second) {
  if (second < 0xA4 || second > 0xEF) return std::nullopt;
  const char* a = kRowNineArms + 4 * (second - 0xA4);
  if (a[0] == '-') return std::nullopt;
  return RulingShape{WeightOf(a[0]), WeightOf(a[1]), WeightOf(a[2]), WeightOf(a[3])};
}

Weight Doubled(Weight w) { return w == Weight::kHeavy ? Weight::kDouble : w; }

// Half the width of what a set of arms draws across their direction.
double HalfWidth(Weight w, const StrokeWidths& s) {
  switch (w) {
    case Weight::kLight: return s.light / 2;
    case Weight::kHeavy: return s.heavy / 2;
    case Weight::kDouble: return s.doubleGap / 2 + s.doubleLine / 2;
    case Weight::kNone: break;
  }
  return 0;
}

// The lines of one arm across its direction: offsets of their centres
// from the cell's centre line, and their thickness.
std::vector<std::pair<double, double>> Lines(Weight w, const StrokeWidths& s) {
  switch (w) {
    case Weight::kLight: return {{0.0, s.light}};
    case Weight::kHeavy: return {{0.0, s.heavy}};
    case Weight::kDouble: return {{-s.doubleGap / 2, s.doubleLine}, {s.doubleGap / 2, s.doubleLine}};
    case Weight::kNone: break;
  }
  return {};
}

// How far past the centre an arm reaches: far enough to cover the strokes
// crossing there. A double crossing line that runs straight through is
// only met at its near line, so the arm does not cut across the gap.
double Reach(Weight before, Weight after, const StrokeWidths& s) {
  Weight cross = std::max(before, after);
  if (cross == Weight::kDouble && before != Weight::kNone && after != Weight::kNone)
    return -s.doubleGap / 2 + s.doubleLine / 2;
  return HalfWidth(cross, s);
}

}  // namespace

std::optional<RulingShape> RulingShapeOf(unsigned char first, unsigned char second) {
  if (first == 0xA9) return RowNine(second);
  if (first != 0xA6) return std::nullopt;
  static const std::string type2 = LoadLineType(2), type1 = LoadLineType(1);
  int role = RoleOf(type2, first, second);
  if (role == 0) return std::nullopt;
  std::string same = RoleChar(type1, role);
  std::optional<RulingShape> shape = RowNine(static_cast<unsigned char>(same[1]));
  if (!shape) return std::nullopt;
  return RulingShape{Doubled(shape->up), Doubled(shape->right), Doubled(shape->down),
                     Doubled(shape->left)};
}

StrokeWidths StrokeWidthsFor(double cellHeight) {
  return StrokeWidths{cellHeight * 0.05, cellHeight * 0.12, cellHeight * 0.04, cellHeight * 0.14};
}

std::vector<Rect> RulingRects(const RulingShape& shape, double x, double y, double w, double h,
                              const StrokeWidths& s) {
  std::vector<Rect> rects;
  const double cx = x + w / 2, cy = y + h / 2;
  // Vertical arms reach past the centre over the horizontal strokes, and
  // horizontal arms over the vertical ones, so that corners close.
  const double overV = Reach(shape.left, shape.right, s);
  const double overH = Reach(shape.up, shape.down, s);
  for (auto [offset, t] : Lines(shape.up, s)) rects.push_back({cx + offset - t / 2, y, t, cy + overV - y});
  for (auto [offset, t] : Lines(shape.down, s))
    rects.push_back({cx + offset - t / 2, cy - overV, t, y + h - (cy - overV)});
  for (auto [offset, t] : Lines(shape.left, s)) rects.push_back({x, cy + offset - t / 2, cx + overH - x, t});
  for (auto [offset, t] : Lines(shape.right, s))
    rects.push_back({cx - overH, cy + offset - t / 2, x + w - (cx - overH), t});
  return rects;
}

}  // namespace common
