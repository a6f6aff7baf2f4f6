#include "moxi/core/state.h"

namespace moxi {

namespace {

Editor& Instance() {
  static Editor editor;
  return editor;
}

}  // namespace

Editor& E() { return Instance(); }

void ResetEditor() {
  Instance() = Editor();
  Instance().lines.assign(kMaxLines + 1, Bytes());
}

Bytes& Line(int n) {
  Editor& e = Instance();
  if (e.lines.size() != static_cast<size_t>(kMaxLines + 1)) e.lines.resize(kMaxLines + 1);
  static Bytes outside;
  if (n < 1 || n > kMaxLines) {
    outside.clear();  // reads beyond the table see an empty line
    return outside;
  }
  return e.lines[n];
}

}  // namespace moxi
