#include <algorithm>
#include <cmath>

#include "common/number.h"
#include "veld/format.h"
#include "veld/report.h"
#include "veld/template.h"

namespace veld {

namespace {

constexpr int kMaxColumns = 128;
constexpr int kMaxDbfFields = 128;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// First tagged line from `from` on whose tag lacks the word; 0 when none.
int SectionEnd(const std::vector<TemplateLine>& templ, int from, std::string_view word) {
  for (int i = from; i <= static_cast<int>(templ.size()); ++i) {
    const TemplateLine& l = templ[i - 1];
    if (l.tagged && !HasWord(l, word)) return i;
  }
  return 0;
}

}  // namespace

std::vector<Column> FindColumns(const Bytes& fr, int fieldCount, bool* tooMany) {
  std::vector<Column> cols;
  if (tooMany) *tooMany = false;
  Bytes padded = fr + " ";  // a column that runs to the end is one byte wider
  int len = static_cast<int>(fr.size());
  for (int p = 1; p <= len; ++p) {
    if (fr[p - 1] != '*' || p + 1 > len || !IsDigit(fr[p])) continue;
    // The decimal number after the "*": digits and a point.
    int q = p + 1;
    while (q <= len && (IsDigit(fr[q - 1]) || fr[q - 1] == '.')) ++q;
    double value = common::ReadNumber(std::string_view(fr).substr(p, q - p - 1));
    // A template made for a file of more fields prints blank columns for
    // those the file lacks; a number no dBASE field can have is text.
    const long highest = std::max(2L * fieldCount, static_cast<long>(kMaxDbfFields));
    if (!(value <= highest + 0.5)) continue;
    long n = common::RoundToInt(value);
    if (n > highest) continue;
    if (static_cast<int>(cols.size()) == kMaxColumns) {
      if (tooMany) *tooMany = true;
      break;
    }
    int w = 1 + DigitCount(n);
    while (p + w <= static_cast<int>(padded.size()) && padded[p + w - 1] == ' ') ++w;
    cols.push_back(Column{p, w, static_cast<int>(n)});
    p += w - 1;
  }
  return cols;
}

Layout AnalyseTemplate(const std::vector<TemplateLine>& templ, int fieldCount) {
  Layout L;
  L.titleEnd = SectionEnd(templ, 1, "TITLE");
  if (L.titleEnd == 0) return L;
  bool haveField = false;
  for (int i = L.titleEnd; i <= static_cast<int>(templ.size()); ++i) {
    const TemplateLine& l = templ[i - 1];
    // When several lines carry INTER, SPACELINE or FIELD, the last one counts, while BOTTOM lines
    // add up.
    if (HasWord(l, "INTER")) L.interLine = l.drawn;
    if (HasWord(l, "SPACELINE")) L.spaceLine = l.drawn;
    if (HasWord(l, "BOTTOM")) ++L.bottomCount;
    if (HasWord(l, "FIELD")) {
      L.fieldRow = l.drawn;
      haveField = true;
    }
  }
  if (haveField) L.columns = FindColumns(L.fieldRow, fieldCount, &L.tooManyColumns);
  L.headEnd = SectionEnd(templ, L.titleEnd, "HEAD");
  int last = L.headEnd == 0 ? static_cast<int>(templ.size()) : L.headEnd - 1;
  for (int i = L.titleEnd; i <= last; ++i)
    if (templ[i - 1].tagged) ++L.headLines;
  return L;
}

}  // namespace veld
