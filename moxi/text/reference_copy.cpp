// F3, Shift+F3 and Shift+F4: copying from the reference line and the
// distance to it.
#include <span>
#include <string>

#include "common/console.h"
#include "common/memory.h"
#include "moxi/commands.h"
#include "moxi/core/dialogue.h"
#include "moxi/core/lines.h"
#include "moxi/core/screen.h"
#include "moxi/text/reference_text.h"

namespace moxi {

namespace {

using common::Gb;

// A number with a blank for its plus sign and one blank behind it.
Bytes Signed(long n) { return (n < 0 ? "" : " ") + std::to_string(n) + " "; }

}  // namespace

// ReferenceCharAt hands back zero, one or two bytes, and this command only decides how they are
// typed.
void CmdReferenceCopy() {
  Editor& e = E();
  text::ReferenceChar r =
      text::ReferenceCharAt(LineView, e.lineCount, CursorLine(), CursorPos(), e.copyDistance,
                            e.lineType);
  // The flag is set even when nothing gets typed, as when the reference line ends before the
  // cursor column.
  if (r.touched) SetModified();
  if (r.typed.empty()) return;
  // A high first byte means one whole double-byte character, typed in a single call; a pair
  // starting with a blank is two separate characters.
  if (r.typed.size() == 2 && common::IsHighByte(static_cast<unsigned char>(r.typed[0]))) {
    TypeCharacter(r.typed);
  } else {
    for (char c : r.typed) TypeCharacter(Bytes(1, c));
  }
}

void CmdReferenceCopyRest() {
  Editor& e = E();
  const int n = CursorLine(), pos = CursorPos();
  const int ref = n - e.copyDistance;
  if (ref < 1 || ref > e.lineCount) return;
  SetModified();
  std::optional<Bytes> rest = text::ReferenceRest(Line(ref), pos);
  if (!rest) return;
  SetLine(n, text::WithRestCopied(Line(n), pos, *rest));
  NormalColours();
  DrawRestOfRow(n, CursorCol());
}

void CmdCopyDistance() {
  Editor& e = E();
  CursorMark mark = BeginStatusDialogue();
  const long room = common::AvailableMemory();
  StatusText(kPromptColumn, Gb("剩余内存=") + Signed(room));
  const Bytes prompt = Gb("F3 键需从倒退的第几行复制") + Signed(e.copyDistance);
  Bytes answer = StatusAskText(kSecondFieldColumn, prompt,
                               common::kScreenCols - kSecondFieldColumn - 2 -
                                   static_cast<int>(prompt.size()));
  // An unusable answer gives back the old distance, so the result can be stored without a check.
  e.copyDistance = text::CopyDistanceAnswer(answer, e.copyDistance);
  EndStatusDialogue(mark);
}

}  // namespace moxi
