// The progress of a long open or save on the status row: nothing for the
// first half second (most files are done by then), then the share done,
// from column 41: "*" up to " 37% " and the notice ("正在存盘").
#pragma once
#include <chrono>
#include <cstddef>

#include "moxi/core/state.h"

namespace moxi {

class Progress {
 public:
  // quiet: how long nothing is shown.
  explicit Progress(Bytes notice,
                    std::chrono::milliseconds quiet = std::chrono::milliseconds(500));
  // done of total (bytes or lines); cheap enough to call for each piece.
  void Update(size_t done, size_t total);

 private:
  Bytes notice_;
  std::chrono::steady_clock::time_point showFrom_;
  int shown_ = -1;  // the percentage on the screen, -1: none yet
};

}  // namespace moxi
