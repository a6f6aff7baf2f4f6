#include "common/glyphs.h"

#include <iconv.h>

#include <vector>

#include "common/extra_characters.h"
#include "common/linetypes.h"
#include "common/row_six_rulings.h"
#include "common/text.h"

namespace common::glyphs {

namespace {

constexpr wchar_t kNone = static_cast<wchar_t>(-1);

// GB18030 decoding of a pair of high bytes, cached; kNone when it does
// not decode to a drawable character.
// Private-use codes (user-defined areas) have no glyph on a terminal.
bool Drawable(char32_t cp) {
  return cp >= 0x20 && !(cp >= 0xE000 && cp <= 0xF8FF) && cp < 0xF0000;
}

wchar_t DecodePair(unsigned char a, unsigned char b) {
  // Extra codes are assigned as the run goes on: never cached.
  if (const char32_t extra = ExtraCharacter(a, b))
    return Drawable(extra) ? static_cast<wchar_t>(extra) : kNone;
  // High bytes run from A1h to FFh: 95 values each.
  constexpr int kHighValues = 0x100 - 0xA1;
  static std::vector<wchar_t> cache(kHighValues * kHighValues, 0);
  wchar_t& slot = cache[(a - 0xA1) * kHighValues + (b - 0xA1)];
  if (slot != 0) return slot;
  slot = kNone;
  static iconv_t cd = iconv_open("WCHAR_T", "GB18030");
  if (cd == reinterpret_cast<iconv_t>(-1)) return slot;
  char in[2] = {static_cast<char>(a), static_cast<char>(b)};
  wchar_t out[2] = {0, 0};
  char* src = in;
  size_t srcLeft = 2;
  char* dst = reinterpret_cast<char*>(out);
  size_t dstLeft = sizeof out;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
  bool one = r != static_cast<size_t>(-1) && srcLeft == 0 && dstLeft == sizeof(wchar_t);
  if (one && Drawable(static_cast<char32_t>(out[0]))) slot = out[0];
  return slot;
}

// Right arm of the box characters U+2500-U+254B: 0 none, 1 light, 2 heavy.
constexpr char kRightArm[] =
    "120012001200"        // 2500-250B: lines and dashes
    "1212" "0000"         // 250C-2513: top-left and top-right corners
    "1212" "0000"         // 2514-251B: bottom-left and bottom-right corners
    "12111222" "00000000" // 251C-252B: left and right T-junctions
    "11221122"            // 252C-2533: top T-junctions
    "11221122"            // 2534-253B: bottom T-junctions
    "1122111121221122";   // 253C-254B: crosses
static_assert(sizeof kRightArm - 1 == 0x254C - 0x2500);

bool IsDashedHorizontal(wchar_t w) { return w == 0x2504 || w == 0x2505 || w == 0x2508 || w == 0x2509; }

// Code page 437 shapes of the single bytes that are not printable ASCII.
constexpr wchar_t kLowGlyphs[32] = {
    L' ',    0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
};
constexpr wchar_t kHighGlyphs[33] = {  // 80h-A0h
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8,
    0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2,
    0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1,
};

wchar_t SingleByteGlyph(unsigned char c) {
  if (c < 32) return kLowGlyphs[c];
  if (c < 127) return c;
  if (c == 127) return 0x2302;
  return kHighGlyphs[c - 0x80];
}

// Type 2 uses row 06 codes that the display system draws as the type-1
// rulings: returns the type-1 pair for them.
bool TypeTwoRuling(unsigned char a, unsigned char b, unsigned char* ra, unsigned char* rb) {
  static const std::string type1 = LoadLineType(1), type2 = LoadLineType(2);
  for (size_t i = 0; i + 1 < type2.size(); i += 2) {
    if (static_cast<unsigned char>(type2[i]) == a && static_cast<unsigned char>(type2[i + 1]) == b) {
      *ra = static_cast<unsigned char>(type1[i]);
      *rb = static_cast<unsigned char>(type1[i + 1]);
      return true;
    }
  }
  return false;
}

void Put(TermRow& row, int i, wchar_t ch, const Cell* cells) {
  row[i] = TermCell{ch, false, cells[i].attr};
}

}  // namespace

std::vector<std::vector<bool>> ScreenRowSixRulings(const ScreenModel& screen) {
  std::vector<std::string> rows(static_cast<size_t>(screen.rows), std::string(static_cast<size_t>(screen.cols), ' '));
  for (int r = 0; r < screen.rows; ++r)
    for (int c = 0; c < screen.cols; ++c) rows[r][c] = static_cast<char>(screen.at(r + 1, c + 1).ch);
  return RowSixRulings(std::vector<std::string_view>(rows.begin(), rows.end()), screen.lineTypeTwo);
}

TermRow RenderRow(const Cell* cells, int count, WidthFn width, int edgeColumn, const std::vector<bool>* rowSix) {
  TermRow row(static_cast<size_t>(count));
  int i = 0;
  while (i < count) {
    unsigned char a = cells[i].ch;
    if (!IsHighByte(a)) {
      wchar_t g = SingleByteGlyph(a);
      Put(row, i, g < 128 || width(g) == 1 ? g : L'?', cells);
      ++i;
      continue;
    }
    unsigned char b = i + 1 < count ? cells[i + 1].ch : 0;
    if (!IsHighByte(b)) {  // a lone high byte, or a pair cut at the last column
      Put(row, i, i + 1 == edgeColumn ? L' ' : kNarrowMark, cells);
      ++i;
      continue;
    }
    unsigned char ra = a, rb = b;
    if (!rowSix || (*rowSix)[i]) TypeTwoRuling(a, b, &ra, &rb);
    wchar_t w = DecodePair(ra, rb);
    int cw = w == kNone ? 0 : width(w);
    if (w >= 0x2500 && w <= 0x254B) {
      // Box characters take the left column; the right column carries the
      // horizontal stroke on so that rulings join.
      char arm = kRightArm[w - 0x2500];
      wchar_t fill = arm == '0' ? L' ' : IsDashedHorizontal(w) ? w : arm == '1' ? 0x2500 : 0x2501;
      Put(row, i, w, cells);
      Put(row, i + 1, fill, cells);
    } else if (cw == 2) {
      row[i] = TermCell{w, true, cells[i].attr};
      row[i + 1] = TermCell{0, false, cells[i].attr};
    } else if (cw == 1) {
      if (w == 0x2014 || w == 0x2015) {  // dashes stay continuous
        Put(row, i, w, cells);
        Put(row, i + 1, w, cells);
      } else if (w == 0x2018 || w == 0x201C) {  // an opening quote stands by its text
        Put(row, i, L' ', cells);
        Put(row, i + 1, w, cells);
      } else {
        Put(row, i, w, cells);
        Put(row, i + 1, L' ', cells);
      }
    } else {
      row[i] = TermCell{kWideMark, true, cells[i].attr};
      row[i + 1] = TermCell{0, false, cells[i].attr};
    }
    i += 2;
  }
  return row;
}

std::string RowText(const TermRow& row) {
  std::string out;
  for (const TermCell& c : row) {
    if (c.ch == 0) continue;
    char32_t u = static_cast<char32_t>(c.ch);
    if (u < 0x80) {
      out.push_back(static_cast<char>(u));
    } else if (u < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (u >> 6)));
      out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xE0 | (u >> 12)));
      out.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
    }
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

TermColour MapAttr(unsigned char attr) {
  static constexpr int kCga[8] = {0, 4, 2, 6, 1, 5, 3, 7};  // DOS order to curses order
  return TermColour{kCga[attr & 7], kCga[(attr >> 4) & 7], (attr & 8) != 0};
}

}  // namespace common::glyphs
