/*
 * Keeps the single editor state in a function-local static, built on first use, and gives 1-based
 * access to its lines, empty outside the document.
 */
#include "moxi/core/state.h"

namespace moxi {

namespace {

// The state before start-up: a document of one empty line.
Editor Fresh() {
  Editor e;
  // One empty line in the store agrees with lineCount, which starts at 1.
  e.lines.Replace(0, 0, {Bytes()});
  return e;
}

Editor& Instance() {
  static Editor editor = Fresh();
  return editor;
}

bool InDocument(int n) { return n >= 1 && n <= static_cast<int>(Instance().lines.Count()); }

}  // namespace

Editor& E() { return Instance(); }

void ResetEditor() {
  Instance() = Fresh();
}

const Bytes& Line(int n) {
  static const Bytes outside;
  if (!InDocument(n)) return outside;
  return Instance().lines.Own(static_cast<size_t>(n - 1));
}

std::string_view LineView(int n) {
  if (!InDocument(n)) return std::string_view();
  return Instance().lines.View(static_cast<size_t>(n - 1));
}

}  // namespace moxi
