// The screen model's rows as the terminal presenter draws them, kept from
// one update to the next. A keystroke changes a row or two of the screen:
// only those are rendered again (decoded, ruled, coloured), the others
// keep what they rendered to last time.
#pragma once
#include <functional>
#include <vector>

#include "common/console.h"
#include "common/glyphs.h"
#include "common/terminal_writer.h"

namespace common::term {

class RenderedRows {
 public:
  // How a rendered row looks on the terminal (its colours).
  using Colouring = std::function<WireRow(const glyphs::TermRow&)>;

  // Brings the first rows rows up to date with screen, each cols cells
  // wide. A row is rendered again when its cells changed, or what its
  // drawing depends on: the width, the text window's edge, the current
  // line type, the extra characters, and its row-06 rulings (which the
  // rows around it decide).
  void Update(const ScreenModel& screen, int rows, int cols, const Colouring& colouring);
  const WireRow& Row(int r) const { return rows_[static_cast<size_t>(r)].wire; }
  // Row r was rendered again by the last Update.
  bool Changed(int r) const { return rows_[static_cast<size_t>(r)].changed; }
  // Row r is rendered again at the next Update, as the terminal was given
  // something else for it.
  void Forget(int r);
  // Every row is rendered again at the next Update.
  void ForgetAll();

 private:
  struct Rendered {
    std::vector<Cell> cells;    // the model's row when it was rendered
    std::vector<bool> rowSix;   // its row-06 rulings then
    bool noRowSix = false;      // none: the screen had no row-06 code
    WireRow wire;
    bool known = false;         // cells and rowSix hold the row's last state
    bool changed = false;
  };
  std::vector<Rendered> rows_;
  int drawnRows_ = -1, cols_ = -1, edgeColumn_ = -1, extraCodes_ = -1;
  bool lineTypeTwo_ = false;
};

}  // namespace common::term
