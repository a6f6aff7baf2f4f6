#include "moxi/core/lines.h"

#include "common/console.h"

namespace moxi {

void InsertLines(int L, int N) {
  Editor& e = E();
  if (N <= 0) return;
  for (int i = e.lineCount; i >= L; --i)
    if (i + N <= kMaxLines) Line(i + N) = Line(i);
  e.lineCount += N;
  if (e.lineCount > kMaxLines) e.lineCount = kMaxLines;  // callers asked RoomForLines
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
  int oldCount = e.lineCount;
  int newCount = oldCount - N;
  if (newCount < 1) newCount = 1;
  for (int i = L; i <= newCount; ++i) Line(i) = Line(i + N);
  for (int i = newCount + 1; i <= oldCount && i <= kMaxLines; ++i) Line(i).clear();
  if (oldCount - N < 1) Line(1).clear();  // everything deleted: one empty line
  e.lineCount = newCount;
}

bool RoomForLines(int n) {
  if (E().lineCount + n <= kMaxLines) return true;
  common::Beep();
  return false;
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
