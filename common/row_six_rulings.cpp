#include "common/row_six_rulings.h"

#include <numeric>
#include <optional>

#include "common/linetypes.h"
#include "common/ruling_shapes.h"
#include "common/text.h"

namespace common {

namespace {

// A run of row-06 codes that join only one another: three or more of them
// (a rule long enough to be one) stand for rulings, fewer read as letters.
constexpr int kLettersAtMost = 2;

bool IsGreekLetter(unsigned char a, unsigned char b) {
  // Row 06: capitals A1-B8, small letters C1-D8.
  return a == 0xA6 && ((b >= 0xA1 && b <= 0xB8) || (b >= 0xC1 && b <= 0xD8));
}

struct Piece {
  RulingShape shape;
  bool letter;  // a Greek letter of line type 2: a ruling only when it joins
};

// The ruling pieces of a line by the byte column where their pair begins.
std::vector<std::optional<Piece>> PiecesOf(std::string_view line) {
  static const std::string type2 = LoadLineType(2);
  std::vector<std::optional<Piece>> pieces(line.size());
  for (size_t i = 0; i < line.size();) {
    const unsigned char a = static_cast<unsigned char>(line[i]);
    if (!IsHighByte(a) || i + 1 >= line.size()) {
      ++i;
      continue;
    }
    const unsigned char b = static_cast<unsigned char>(line[i + 1]);
    if (std::optional<RulingShape> shape = RulingShapeOf(a, b))
      pieces[i] = Piece{*shape, IsGreekLetter(a, b) && RoleOf(type2, a, b) != 0};
    i += 2;
  }
  return pieces;
}

bool Has(Weight w) { return w != Weight::kNone; }

class Groups {
 public:
  explicit Groups(size_t n) : parent_(n), size_(n, 1), seeded_(n, false) {
    std::iota(parent_.begin(), parent_.end(), 0);
  }
  size_t Find(size_t a) { return parent_[a] == a ? a : parent_[a] = Find(parent_[a]); }
  void Join(size_t a, size_t b) {
    a = Find(a), b = Find(b);
    if (a == b) return;
    parent_[a] = b;
    size_[b] += size_[a];
    seeded_[b] = seeded_[b] || seeded_[a];
  }
  void Seed(size_t a) { seeded_[Find(a)] = true; }
  bool Ruling(size_t a) {
    a = Find(a);
    return seeded_[a] || size_[a] > kLettersAtMost;
  }

 private:
  std::vector<size_t> parent_, size_;
  std::vector<bool> seeded_;
};

}  // namespace

std::vector<std::vector<bool>> RowSixRulings(const std::vector<std::string_view>& lines,
                                             bool lineTypeTwo) {
  std::vector<std::vector<std::optional<Piece>>> pieces;
  for (std::string_view line : lines) pieces.push_back(PiecesOf(line));
  std::vector<std::vector<bool>> rulings(lines.size());
  for (size_t r = 0; r < lines.size(); ++r) rulings[r].assign(lines[r].size(), false);

  // Every letter gets a slot; its neighbours are looked at through the arms.
  std::vector<std::vector<size_t>> slot(lines.size());
  size_t letters = 0;
  for (size_t r = 0; r < lines.size(); ++r) {
    slot[r].assign(lines[r].size(), 0);
    for (size_t c = 0; c < lines[r].size(); ++c)
      if (pieces[r][c] && pieces[r][c]->letter) slot[r][c] = letters++;
  }
  Groups groups(letters);
  auto at = [&](long r, long c) -> const Piece* {
    if (r < 0 || r >= static_cast<long>(lines.size()) || c < 0 ||
        c >= static_cast<long>(lines[r].size()) || !pieces[r][c])
      return nullptr;
    return &*pieces[r][c];
  };
  // The four neighbours: where they stand, and which arm of each side meets.
  struct Direction {
    long dr, dc;
    Weight RulingShape::*mine;
    Weight RulingShape::*theirs;
  };
  static constexpr Direction kDirections[] = {{0, 2, &RulingShape::right, &RulingShape::left},
                                              {0, -2, &RulingShape::left, &RulingShape::right},
                                              {-1, 0, &RulingShape::up, &RulingShape::down},
                                              {1, 0, &RulingShape::down, &RulingShape::up}};
  for (size_t r = 0; r < lines.size(); ++r)
    for (size_t c = 0; c < lines[r].size(); ++c) {
      const Piece* p = at(r, c);
      if (!p || !p->letter) continue;
      for (const Direction& d : kDirections) {
        const long nr = static_cast<long>(r) + d.dr, nc = static_cast<long>(c) + d.dc;
        const Piece* other = at(nr, nc);
        if (!other || !Has(p->shape.*d.mine) || !Has(other->shape.*d.theirs)) continue;
        if (other->letter) groups.Join(slot[r][c], slot[nr][nc]);
        else groups.Seed(slot[r][c]);
      }
    }
  for (size_t r = 0; r < lines.size(); ++r)
    for (size_t c = 0; c < lines[r].size(); ++c) {
      const Piece* p = at(r, c);
      if (p && (!p->letter || lineTypeTwo || groups.Ruling(slot[r][c])) &&
          static_cast<unsigned char>(lines[r][c]) == 0xA6)
        rulings[r][c] = true;
    }
  return rulings;
}

}  // namespace common
