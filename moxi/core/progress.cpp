/*
 * Shows the share of work done on the status row, redrawing only when the whole percentage changes
 * and putting the cursor back afterwards.
 */
#include "moxi/core/progress.h"

#include <cstdio>

#include "common/console.h"
#include "moxi/core/screen.h"

namespace moxi {

Progress::Progress(Bytes notice, std::chrono::milliseconds quiet)
    : notice_(std::move(notice)), showFrom_(std::chrono::steady_clock::now() + quiet) {}

void Progress::Update(size_t done, size_t total) {
  if (total == 0) return;
  const int percent = static_cast<int>(done * 100 / total);
  if (percent == shown_) return;
  // The quiet time holds back only the first display; later changes are drawn at once.
  if (shown_ < 0 && std::chrono::steady_clock::now() < showFrom_) return;
  shown_ = percent;
  char share[8];
  std::snprintf(share, sizeof share, "%3d%% ", percent);
  const CursorMark mark = MarkCursor();
  StatusColours();
  PutCursor(StatusRow(), 41);
  common::Print(Bytes(26, '*') + share + notice_);
  NormalColours();
  PutCursor(mark.row, mark.col);
  common::Refresh();
}

}  // namespace moxi
