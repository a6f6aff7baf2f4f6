/*
 * Passes changes to whole lines through ReplaceLines, which clamps the range, updates the store
 * and the line count, and then reports to the observer. Line numbers here start at 1, while the
 * store counts from 0. InsertLines and DeleteLines also adjust the marked block in the editor
 * state. SetLine and ReplaceLines do not, so CutBlockToLineCount is there for callers that shorten
 * the document directly.
 */
#include "moxi/core/lines.h"

#include <algorithm>
#include <utility>

#include "moxi/core/screen.h"

namespace moxi {

namespace {

ChangeObserver& Observer() {
  static ChangeObserver observer;
  return observer;
}

}  // namespace

std::vector<Bytes> CopyLines(int first, int count) {
  std::vector<Bytes> out;
  // A negative count would turn into a huge unsigned size.
  out.reserve(std::max(count, 0));
  for (int n = first; n < first + count; ++n) out.emplace_back(LineView(n));
  return out;
}

void SetChangeObserver(ChangeObserver observer) { Observer() = std::move(observer); }

void ReplaceLines(int first, int count, std::vector<Bytes> lines) {
  Editor& e = E();
  first = std::clamp(first, 1, e.lineCount + 1);
  // Depends on the clamped first: with 10 lines, first 9 and count 5 leave count 2.
  count = std::clamp(count, 0, e.lineCount + 1 - first);
  if (count == 0 && lines.empty()) return;
  // The document never has no lines: removing all of them leaves one empty.
  if (count == e.lineCount && lines.empty()) lines.emplace_back();
  LineChange change;
  const bool recorded = static_cast<bool>(Observer().changed);
  // The old lines and the cursor are recorded before the store changes, and the new lines copied
  // before they are moved away.
  if (recorded) {
    change.first = first;
    change.removed = CopyLines(first, count);
    change.inserted = lines;
    change.cursor = {CursorLine(), CursorPos()};
  }
  e.lines.Replace(static_cast<size_t>(first - 1), static_cast<size_t>(count), std::move(lines));
  e.lineCount = static_cast<int>(e.lines.Count());
  if (recorded) Observer().changed(std::move(change));
}

void SetLine(int n, Bytes text) {
  const int count = E().lineCount;
  if (n < 1) return;
  if (n <= count) {
    // Equal text makes no change, so the observer hears nothing.
    if (LineView(n) == text) return;
    ReplaceLines(n, 1, {std::move(text)});
    return;
  }
  std::vector<Bytes> added(n - count);
  added.back() = std::move(text);
  ReplaceLines(count + 1, 0, std::move(added));
}

void InsertLines(int L, int N) {
  if (N > 0) InsertLines(L, std::vector<Bytes>(N));
}

void InsertLines(int L, std::vector<Bytes> lines) {
  Editor& e = E();
  const int N = static_cast<int>(lines.size());
  if (N <= 0) return;
  ReplaceLines(L, 0, std::move(lines));
  if (e.blockFirst >= L) {
    e.blockFirst += N;
  } else if (e.blockFirst + e.blockCount - 1 >= L) {
    e.blockCount += N;
  }
}

void DeleteLines(int L, int N) {
  Editor& e = E();
  if (N <= 0) return;
  int J = L + N - 1;
  int B = e.blockFirst, C = e.blockCount, End = B + C - 1;
  if (B > 0 && C > 0) {
    if (End < L) {
    } else if (B > J) {
      B -= N;
    } else if (B < L && End >= J) {
      C -= N;
    } else if (B < L) {
      C = L - B;
    } else if (End > J) {
      B = L;
      C = End - J;
    } else {
      B = 0;
      C = 0;
    }
    e.blockFirst = B;
    e.blockCount = C;
  }
  ReplaceLines(L, N, {});
}

void DocumentLoaded() {
  if (Observer().documentLoaded) Observer().documentLoaded();
}

void TidyLines() { E().lines.Tidy(); }

int RightmostPos(int n) {
  constexpr int kOpenWidth = 1500;
  return std::max<int>(kOpenWidth, static_cast<int>(LineView(n).size()) + 1);
}

bool InBlock(int n) {
  const Editor& e = E();
  return e.blockFirst > 0 && e.blockCount > 0 && n >= e.blockFirst &&
         n < e.blockFirst + e.blockCount;
}

void CutBlockToLineCount() {
  Editor& e = E();
  if (e.blockFirst > e.lineCount) {
    e.blockFirst = e.blockCount = 0;
    e.blockFirstCol = e.blockLastCol = 0;
  } else if (e.blockFirst > 0 && e.blockFirst + e.blockCount - 1 > e.lineCount) {
    e.blockCount = e.lineCount - e.blockFirst + 1;
  }
}

}  // namespace moxi
