/*
 * Keeps one process-wide, two-way map between code points and two-byte codes, filled on demand.
 * ExtraCode looks a character up and, on a miss, checks its kind and width, tries its own GB18030
 * pair, then takes the next untaken pool entry; ExtraCharacter reads the same table back. Codes
 * therefore depend on the order in which characters are first asked for. ForgetExtraCodesFrom
 * undoes assignments newest first, down to a count that ExtraCodesAssigned gave earlier.
 */
#include "common/extra_characters.h"

#include <unicode/uchar.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "common/gb18030.h"
#include "common/linetypes.h"
#include "common/text.h"

namespace common {

namespace {

constexpr int kCells = 94;  // A1h-FEh

// Row by row: AAh A1h gives 9 * 94 + 0 = 846. Both bytes must lie in A1h-FEh, or the index leaves
// the vectors.
int CellIndex(unsigned char first, unsigned char second) {
  return (first - 0xA1) * kCells + (second - 0xA1);
}

bool InGb2312Form(unsigned char c) { return c >= 0xA1 && c <= 0xFE; }

// A zero in character marks a cell without an assignment. The character, code and assigned members
// describe the same pairs and must change together.
struct Table {
  std::vector<char32_t> character = std::vector<char32_t>(kCells * kCells, 0);
  std::vector<bool> free = std::vector<bool>(kCells * kCells, false);
  std::vector<unsigned> pool;             // the free codes in the order they are handed out
  size_t nextInPool = 0;                  // pool codes before it are assigned or skipped
  std::unordered_map<char32_t, unsigned> code;
  std::vector<unsigned> assigned;         // in the order of assignment
};

bool UsedByALineType(unsigned char first, unsigned char second) {
  for (int n = 1; n <= 5; ++n)
    if (RoleOf(LoadLineType(n), first, second)) return true;
  return false;
}

// Built on the first call; the initializer must not reach TheTable again, since the static is
// still being made. The addRows order is the pool order, so gaps in rows A1h-A9h go last.
Table& TheTable() {
  static Table table = [] {
    Table t;
    auto addRows = [&t](int from, int to) {
      for (int a = from; a <= to; ++a) {
        for (int b = 0xA1; b <= 0xFE; ++b) {
          const auto first = static_cast<unsigned char>(a), second = static_cast<unsigned char>(b);
          if (CodePointOfPair(first, second) || UsedByALineType(first, second)) continue;
          t.free[CellIndex(first, second)] = true;
          t.pool.push_back(static_cast<unsigned>(a << 8 | b));
        }
      }
    };
    addRows(0xAA, 0xAF);
    addRows(0xF8, 0xFE);
    addRows(0xA1, 0xA9);
    return t;
  }();
  return table;
}

bool IsTaken(const Table& t, unsigned pair) { return t.character[CellIndex(pair >> 8, pair & 0xFF)] != 0; }

// The pair must be untaken and cp without a code: emplace would keep an older code while character
// took the new pair.
void Assign(Table& t, unsigned pair, char32_t cp) {
  t.character[CellIndex(pair >> 8, pair & 0xFF)] = cp;
  t.code.emplace(cp, pair);
  t.assigned.push_back(pair);
}

// The pair cp has in GB18030 when that is a free code, else 0.
unsigned OwnFreeCode(char32_t cp) {
  std::string bytes;
  if (AppendGb18030(cp, &bytes) != 2) return 0;
  const auto first = static_cast<unsigned char>(bytes[0]), second = static_cast<unsigned char>(bytes[1]);
  return IsFreeCode(first, second) ? static_cast<unsigned>(first << 8 | second) : 0;
}

}  // namespace

bool TakesDoubleByteCell(char32_t cp) {
  if (cp < 0x80 || cp > 0x10FFFF) return false;
  const auto c = static_cast<UChar32>(cp);
  switch (u_charType(c)) {
    case U_NON_SPACING_MARK:
    case U_ENCLOSING_MARK:
    case U_COMBINING_SPACING_MARK:
    case U_CONTROL_CHAR:
    case U_FORMAT_CHAR:
    case U_UNASSIGNED:
    case U_SURROGATE:
    case U_LINE_SEPARATOR:
    case U_PARAGRAPH_SEPARATOR:
      return false;
    default:
      break;
  }
  // Halfwidth forms and the few narrow symbols beyond ASCII are drawn in
  // one column by every terminal: half a cell would be left empty.
  switch (u_getIntPropertyValue(c, UCHAR_EAST_ASIAN_WIDTH)) {
    case U_EA_HALFWIDTH:
    case U_EA_NARROW:
      return false;
    default:
      return true;
  }
}

unsigned ExtraCode(char32_t cp) {
  Table& t = TheTable();
  if (auto it = t.code.find(cp); it != t.code.end()) return it->second;
  if (!TakesDoubleByteCell(cp)) return 0;
  // The pool may already have given this pair to another character; cp then takes a pool code too.
  if (const unsigned own = OwnFreeCode(cp); own && !IsTaken(t, own)) {
    Assign(t, own, cp);
    return own;
  }
  while (t.nextInPool < t.pool.size() && IsTaken(t, t.pool[t.nextInPool])) ++t.nextInPool;
  if (t.nextInPool == t.pool.size()) return 0;
  const unsigned pair = t.pool[t.nextInPool++];
  Assign(t, pair, cp);
  return pair;
}

char32_t ExtraCharacter(unsigned char first, unsigned char second) {
  if (!InGb2312Form(first) || !InGb2312Form(second)) return 0;
  return TheTable().character[CellIndex(first, second)];
}

bool IsFreeCode(unsigned char first, unsigned char second) {
  return InGb2312Form(first) && InGb2312Form(second) && TheTable().free[CellIndex(first, second)];
}

int ExtraCodesAssigned() { return static_cast<int>(TheTable().assigned.size()); }

int FreeCodeCount() { return static_cast<int>(TheTable().pool.size()); }

void ForgetExtraCodesFrom(int assigned) {
  Table& t = TheTable();
  // With 5 assigned and an argument of 3, the fifth goes, then the fourth; a negative argument
  // removes none.
  while (static_cast<int>(t.assigned.size()) > assigned && assigned >= 0) {
    const unsigned pair = t.assigned.back();
    t.assigned.pop_back();
    char32_t& cp = t.character[CellIndex(pair >> 8, pair & 0xFF)];
    // Erased before the cell is cleared, because cp refers to that cell and is the key.
    t.code.erase(cp);
    cp = 0;
  }
  // Codes freed before the next one in the pool are handed out again first.
  t.nextInPool = 0;
}

}  // namespace common
