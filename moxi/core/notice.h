// A notice over the status line: what failed and why, shown after the
// error recovery until the next key, which then gets the status line back.
#pragma once
#include <string_view>

namespace moxi {

// Shows text (GB2312 bytes, cut to the row) on the status row in the
// status colours; the cursor stays. For every file failure the editor
// recovers from, with the file's name and the system's reason.
void ShowStatusNotice(std::string_view text);
// At the next key: the status line comes back (nothing when no notice).
void EndStatusNotice();
bool StatusNoticeShown();

}  // namespace moxi
