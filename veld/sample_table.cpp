#include "veld/sample_table.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "common/linetypes.h"
#include "common/text.h"
#include "veld/format.h"

namespace veld {

using common::RoleChar;

namespace {

// Bytes the date mark takes with a four-digit year and two-digit month and day.
constexpr int kDateRoom = 16;

// The last repeat may overshoot, hence the cut; an even w keeps two-byte characters whole.
Bytes Ruling(const Bytes& lineType, int w) {
  Bytes h = RoleChar(lineType, common::kHorizontal);
  Bytes out;
  while (static_cast<int>(out.size()) < w) out += h;
  return out.substr(0, w);
}

}  // namespace

TableRows StartRows(const Bytes& lineType) {
  Bytes v = RoleChar(lineType, common::kVertical);
  TableRows r;
  r.top = RoleChar(lineType, common::kTopLeft);
  r.upper = r.middle = r.lower = r.field = r.space = v;
  r.separator = RoleChar(lineType, common::kLeftT);
  r.bottom = RoleChar(lineType, common::kBottomLeft);
  return r;
}

int CutPoint(const Bytes& text, int n) {
  return common::CharacterWidth(text, n) == 2 ? n - 1 : n;
}

void PlaceTitle(TableRows& rows, const Bytes& t, int w) {
  int len = static_cast<int>(t.size());
  if (len <= w) {
    rows.upper += Bytes(w, ' ');
    rows.middle += Centre(t, w);
    rows.lower += Bytes(w, ' ');
    return;
  }
  rows.split = true;
  int cut = CutPoint(t, w);
  rows.upper += t.substr(0, cut) + Bytes(w - cut, ' ');
  Bytes rest = t.substr(cut);
  Bytes middle, lower;
  int restLen = static_cast<int>(rest.size());
  if (restLen <= w) {
    lower = rest;
  } else {
    // The lower part is the last w bytes, one less when they would begin
    // with the second byte of a pair.
    int k = restLen - w + 1;
    int start = k;
    if (common::IsSecondByte(rest, k)) start = k + 1;
    lower = rest.substr(start - 1);
    middle = rest.substr(0, start - 1);
    if (static_cast<int>(middle.size()) > w) middle = middle.substr(0, CutPoint(middle, w));
  }
  rows.middle += Centre(middle, w);
  rows.lower += Centre(lower, w);
}

void AddRecordNumberColumn(TableRows& rows, const Bytes& lineType, long lastRecord) {
  // Four bytes hold numbers up to 9999; a larger file gets a column its
  // last record number fits in, kept even for the rulings.
  int w = std::max(4, static_cast<int>(std::to_string(std::max(lastRecord, 0L)).size()));
  w += w % 2;
  Bytes piece = Ruling(lineType, w);
  rows.top += piece;
  rows.separator += piece;
  rows.bottom += piece;
  rows.upper += Bytes(w, ' ');
  rows.middle += Centre(common::Gb("序号"), w);
  rows.field += "*0" + Bytes(w - 2, ' ');
  // Copying works only for the first column, while these rows hold just the left border and
  // blanks.
  rows.lower = rows.upper;
  rows.space = rows.upper;
  rows.hasColumn = true;
}

void AddFieldColumn(TableRows& rows, const Bytes& lineType, const Bytes& title,
                    int fieldNumber, int w) {
  if (rows.hasColumn) {
    Bytes v = RoleChar(lineType, common::kVertical);
    rows.top += RoleChar(lineType, common::kTopT);
    rows.upper += v;
    rows.middle += v;
    rows.lower += v;
    rows.field += v;
    rows.space += v;
    rows.separator += RoleChar(lineType, common::kCross);
    rows.bottom += RoleChar(lineType, common::kBottomT);
  }
  PlaceTitle(rows, title, w);
  Bytes piece = Ruling(lineType, w);
  rows.top += piece;
  rows.separator += piece;
  rows.bottom += piece;
  Bytes mark = "*" + std::to_string(fieldNumber);
  // w must hold the mark, which EvenWidth sees to; a negative count would turn into a huge size.
  rows.field += mark + Bytes(w - static_cast<int>(mark.size()), ' ');
  rows.space += Bytes(w, ' ');
  rows.hasColumn = true;
}

// Rounds to the nearest even number, halfway cases upward: 7 gives 8. Width 1 for field 12 gives
// 2, then 4, because *12 takes three bytes.
int EvenWidth(double w, int fieldNumber) {
  int m = DigitCount(fieldNumber) + 1;
  int even = 2 * static_cast<int>(std::floor(w / 2 + 0.5));
  // "*" and the digits must fit in the column.
  while (even < m) even += 2;
  return even;
}

int PageCellWidth(long firstPage, long records) {
  // Every page holds at least one record line.
  long last = std::max(std::labs(firstPage), firstPage + std::max(records, 0L));
  return static_cast<int>(SignedText(last).size()) + 5;  // "第", the number, " 页"
}

std::pair<Bytes, Bytes> FooterRows(int tw, int pageCell) {
  int h = tw / 2;
  if (tw > 30) {
    // The page mark moves left for a wider number, as long as the date
    // keeps its room before it; else the row grows.
    int tail = std::max(6, pageCell - 2);
    int gap = std::max(tw - 11 - (tail - 6), std::min(tw - 11, kDateRoom));
    return {" *#" + Bytes(gap, ' ') + "*^" + Bytes(tail, ' '),
            Bytes(h - 4, ' ') + common::Gb("-- 完 --") + Bytes(tw - h - 4, ' ')};
  }
  // A table narrower than 14 bytes still gets rows wide enough for the
  // page number and the date.
  if (tw < 14) {
    tw = 14;
    h = 7;
  }
  int tail = std::max(tw - h + 2, pageCell - 2);
  return {Bytes(h - 4, ' ') + "*^" + Bytes(tail, ' '),
          Bytes(h - 7, ' ') + "*#" + Bytes(tw - h + 5, ' ')};
}

std::vector<Bytes> SampleTableLines(const TableRows& rows, const Bytes& lineType,
                                    const Bytes& reportTitle, const Bytes& dataName, int pageCell) {
  int tw = static_cast<int>(rows.top.size()) + 2;
  Bytes title = reportTitle;
  if (title.size() < 4) title = dataName + common::Gb(" 数据库报表");
  title = Centre(title, tw);
  Bytes v = RoleChar(lineType, common::kVertical);
  auto [footer, end] = FooterRows(tw, pageCell);
  std::vector<Bytes> lines;
  lines.push_back(title + "&title");
  lines.push_back(Bytes(tw, ' ') + "&title");
  lines.push_back(rows.top + RoleChar(lineType, common::kTopRight) + "&head");
  if (rows.split) lines.push_back(rows.upper + v + "&head");
  lines.push_back(rows.middle + v + "&head");
  if (rows.split) lines.push_back(rows.lower + v + "&head");
  lines.push_back(rows.separator + RoleChar(lineType, common::kRightT) + "&head &inter");
  lines.push_back(rows.field + v + "&field");
  lines.push_back(rows.space + v + "&spaceline");
  lines.push_back(rows.bottom + RoleChar(lineType, common::kBottomRight) + "&bottom");
  lines.push_back(footer + "&bottom");
  lines.push_back(end + "&end");
  return lines;
}

}  // namespace veld
