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

// A long file name must not push the system's reason (after the last ": ")
// off the row: the middle of the text in front of it gives way.
std::string FitNotice(const std::string& text) {
  const size_t reason = text.rfind(": ");
  if (text.size() <= kNoticeWidth || reason == std::string::npos ||
      text.size() - reason > kNoticeWidth / 2)
    return text;
  const std::string head = text.substr(0, reason);
  const int room = kNoticeWidth - 3 - static_cast<int>(text.size() - reason);
  std::string front = common::CutPairSafe(head, room / 2);
  int back = static_cast<int>(head.size()) - (room - static_cast<int>(front.size())) + 1;
  if (common::IsSecondByte(head, back)) ++back;
  return front + "..." + head.substr(static_cast<size_t>(back - 1)) + text.substr(reason);
}
}  // namespace

void ShowStatusNotice(std::string_view text) {
  CursorMark mark = MarkCursor();
  PutCursor(StatusRow(), 1);
  StatusColours();
  // A file name may hold control bytes; they would move the cursor.
  std::string shown(text);
  for (char& c : shown)
    if (static_cast<unsigned char>(c) < 32 || c == 127) c = '?';
  common::Print(common::PadPairSafe(FitNotice(shown), kNoticeWidth));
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
