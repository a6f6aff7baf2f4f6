#include "moxi/text/reflow_text.h"

#include "common/linetypes.h"

namespace moxi::text {

namespace {

bool IsHigh(unsigned char c) { return c >= 161; }
bool IsLatin(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
// Letters, digits and ASCII marks: Latin text, kept whole and apart by its
// own blanks.
bool IsLatinText(unsigned char c) { return c > ' ' && c < 127; }
bool IsAlnum(unsigned char c) { return IsLatin(c) || (c >= '0' && c <= '9'); }
bool In(std::string_view set, unsigned char c) {
  return c != 0 && set.find(static_cast<char>(c)) != std::string_view::npos;
}

// 1-based byte access; 0 outside the text.
unsigned char At(std::string_view t, int p) {
  return p >= 1 && p <= static_cast<int>(t.size()) ? static_cast<unsigned char>(t[p - 1]) : 0;
}

// The two bytes starting at 1-based position p (fewer at the end).
std::string_view PairAt(std::string_view t, int p) {
  if (p < 1 || p > static_cast<int>(t.size())) return {};
  return t.substr(p - 1, 2);
}

bool IsClosing(std::string_view t, int p) {
  return In(kAsciiClosingMarks, At(t, p)) || IsMark(kNoBeginMarks, PairAt(t, p));
}

// True when a line starting at p (its one leading blank dropped) would
// begin with a closing mark.
bool BeginsWithClosing(std::string_view t, int p) {
  while (At(t, p) == ' ') ++p;
  return IsClosing(t, p);
}

// True when a blank (or a line end) between the end of before and the start
// of after separates Latin words: ASCII text on both sides, and on one side
// a run holding a letter or digit or standing apart from Chinese text.
// Marks wedged between Chinese characters, as in 中文, (中文, are not.
bool LatinSeparator(std::string_view before, std::string_view after) {
  if (before.empty() || after.empty()) return false;
  if (!IsLatinText(before.back()) || !IsLatinText(after.front())) return false;
  size_t i = before.size();
  for (; i > 0 && IsLatinText(before[i - 1]); --i)
    if (IsAlnum(before[i - 1])) return true;
  if (i == 0 || !IsHigh(before[i - 1])) return true;
  size_t j = 0;
  for (; j < after.size() && IsLatinText(after[j]); ++j)
    if (IsAlnum(after[j])) return true;
  return j == after.size() || !IsHigh(after[j]);
}

}  // namespace

bool IsMark(std::string_view marks, std::string_view pair) {
  if (pair.size() != 2) return false;
  for (size_t i = 0; i + 1 < marks.size(); i += 2)
    if (marks.substr(i, 2) == pair) return true;
  return false;
}

Bytes CleanLine(std::string_view line, bool firstLine, std::string_view lineType,
                bool* tableLine) {
  *tableLine = false;
  Bytes w;
  const int n = static_cast<int>(line.size());
  for (int i = 1; i <= n;) {
    unsigned char c = At(line, i);
    if (IsHigh(c)) {
      if (i < n && common::RoleOf(lineType, c, At(line, i + 1)) != 0) {
        *tableLine = true;
        return w;
      }
      w.append(line.substr(i - 1, 2));
      i += 2;
      continue;
    }
    if (c != ' ' || (firstLine && i <= 4)) {
      w.push_back(static_cast<char>(c));
    } else {
      unsigned char before = At(line, i - 1);
      int next = i + 1;
      while (At(line, next) == ' ') ++next;
      const bool latin =
          next <= n && LatinSeparator(line.substr(0, i - 1), line.substr(next - 1));
      bool drop = i == 1 || before == ' ' ||
                  (!latin && (In(kAsciiClosingMarks, before) ||
                              IsMark(kNoBeginMarks, PairAt(line, i - 2)) ||
                              IsMark(kNoEndMarks, PairAt(line, i + 1))));
      if (!drop) w.push_back(' ');
    }
    ++i;
  }
  return w;
}

int FindBreak(std::string_view carry, int width) {
  const int R = width;
  int I = R;
  int P = I;
  for (;;) {
    P = I;
    unsigned char next = At(carry, P + 1);
    bool backOff = false;
    if (IsHigh(next)) {
      if (!common::IsFirstByte(carry, P)) {
        backOff = IsMark(kNoBeginMarks, PairAt(carry, P + 1));
      } else {
        // P holds a first byte: a no-begin mark stays on this line (one
        // byte over the width), any other character goes to the next.
        // A second closing mark behind it cannot stay too: back off.
        if (IsMark(kNoBeginMarks, PairAt(carry, P))) {
          ++P;
          backOff = BeginsWithClosing(carry, P + 1);
        } else {
          --P;
        }
      }
    } else if (BeginsWithClosing(carry, P + 1)) {
      backOff = true;
    } else {
      // Break in front of the word (or number, or run of marks) that would
      // be cut, looking back at most 20 bytes; a longer one is cut at I.
      int p = I + 1;
      for (;;) {
        if (!IsLatinText(At(carry, p))) {
          P = p < I ? p : I;
          break;
        }
        --p;
        if (p <= 1 || p <= I - 19) {
          P = I;
          break;
        }
      }
    }
    if (backOff) {
      I -= At(carry, I) == ' ' ? 2 : 1;
      if (I > R / 2) continue;
      // P stays the last position tried.
    }
    // Check the end of the line found, as it stands once its trailing
    // blanks are gone.
    int Q = P;
    while (Q > 1 && At(carry, Q) == ' ') --Q;
    if (Q >= 2 && IsMark(kNoEndMarks, PairAt(carry, Q - 1))) {
      I = Q - 2;
      if (I > R / 2) continue;
      return P;
    }
    if (In(kAsciiOpeningBrackets, At(carry, Q))) {
      I = Q - 1;
      if (I > 2) continue;
      return P;
    }
    return P;
  }
}

Bytes JustifyLine(std::string_view line, int width) {
  const int J = static_cast<int>(line.size());
  const int E = width - J;
  int A = 0;
  Bytes w;
  w.reserve(width + 2);
  for (int i = 1; i <= J;) {
    if (A >= E) {
      w.append(line.substr(i - 1));
      break;
    }
    unsigned char c = At(line, i);
    if (!IsHigh(c) || i == J) {
      w.push_back(static_cast<char>(c));
      // Never inside Latin text: 3.14159 and >> stay as they are.
      if (In(kAsciiClosingMarks, c) && i < J && !IsLatinText(At(line, i + 1))) {
        w.push_back(' ');
        ++A;
      }
      ++i;
      continue;
    }
    std::string_view ch = line.substr(i - 1, 2);
    bool atEnd = i + 1 >= J;
    if (IsMark(kNoBeginMarks, ch) && !atEnd) {
      w.append(ch);
      w.push_back(' ');
      ++A;
    } else if (IsMark(kNoEndMarks, ch) && !w.empty() && w.back() != ' ') {
      // Never in front of the line's first character: a justified line
      // does not start with a blank.
      w.push_back(' ');
      w.append(ch);
      ++A;
    } else {
      w.append(ch);
    }
    i += 2;
  }
  if (A < E && w.find(' ') != Bytes::npos) {
    while (A < E) {
      for (int j = static_cast<int>(w.size()) - 1; j >= 0 && A < E; --j) {
        if (w[j] == ' ') {
          w.insert(w.begin() + j, ' ');
          ++A;
        }
      }
    }
  }
  return w;
}

namespace {

// Breaks full lines off the carry while it is longer than the width. With
// more block lines to come, a break that would leave nothing behind waits
// for them: the next line's start decides whether the break is allowed
// (it may begin with a closing mark).
void BreakFullLines(Bytes* carry, int width, bool moreToCome, std::vector<Bytes>* out) {
  while (static_cast<int>(carry->size()) > width) {
    int P = FindBreak(*carry, width);
    size_t restFrom = P;
    if (restFrom < carry->size() && (*carry)[restFrom] == ' ') ++restFrom;
    if (moreToCome && restFrom >= carry->size()) return;
    Bytes line = carry->substr(0, P);
    carry->erase(0, restFrom);
    if (!line.empty() && line.back() == ' ') line.pop_back();
    out->push_back(JustifyLine(line, width));
  }
}

}  // namespace

ReflowResult ReflowParagraph(std::span<const Bytes> block, int width,
                             std::string_view lineType) {
  ReflowResult result;
  Bytes carry;
  const int N = static_cast<int>(block.size());
  for (int k = 1; k <= N; ++k) {
    bool tableLine = false;
    Bytes w = CleanLine(block[k - 1], k == 1, lineType, &tableLine);
    if (tableLine) {
      result.tableStop = true;
      break;
    }
    result.consumed = k;
    // A blank line joins nothing; a Latin letter on either side of the
    // join, or Latin words on both sides, get one blank between the lines.
    if (!w.empty()) {
      bool latin = (k > 1 && IsLatin(static_cast<unsigned char>(w[0]))) ||
                   (!carry.empty() && IsLatin(static_cast<unsigned char>(carry.back()))) ||
                   LatinSeparator(carry, w);
      if (latin && !carry.empty() && carry.back() != ' ') carry.push_back(' ');
      carry += w;
    }
    BreakFullLines(&carry, width, k < N, &result.lines);
  }
  BreakFullLines(&carry, width, false, &result.lines);
  result.lines.push_back(carry);
  return result;
}

}  // namespace moxi::text
