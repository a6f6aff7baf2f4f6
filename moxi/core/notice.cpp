#include "moxi/core/notice.h"

#include <string>

#include "common/console.h"
#include "common/text.h"
#include "moxi/core/screen.h"
#include "moxi/core/state.h"

namespace moxi {

namespace {
// Column 80 of the last row stays empty: writing it would scroll the screen.
constexpr int kNoticeWidth = 79;
}  // namespace

void ShowStatusNotice(std::string_view text) {
  CursorMark mark = MarkCursor();
  PutCursor(StatusRow(), 1);
  StatusColours();
  // A file name may hold control bytes; they would move the cursor.
  std::string shown(text);
  for (char& c : shown)
    if (static_cast<unsigned char>(c) < 32 || c == 127) c = '?';
  common::Print(common::PadPairSafe(shown, kNoticeWidth));
  NormalColours();
  PutCursor(mark.row, mark.col);
  E().statusNotice = true;
}

void EndStatusNotice() {
  if (!E().statusNotice) return;
  E().statusNotice = false;
  ShowStatusLine();
}

bool StatusNoticeShown() { return E().statusNotice; }

}  // namespace moxi
