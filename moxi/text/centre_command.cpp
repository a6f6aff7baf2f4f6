// Ctrl+X: centre the cell at the cursor, or the line.
#include "moxi/commands.h"
#include "moxi/core/editing.h"
#include "moxi/core/lines.h"
#include "moxi/core/screen.h"
#include "moxi/text/centre_text.h"

namespace moxi {

void CmdCentre() {
  Editor& e = E();
  const int n = CursorLine();
  std::optional<Bytes> centred = text::CentreAt(Line(n), CursorPos(), e.lineType, e.reflowWidth);
  if (!centred) return;
  SetLine(n, std::move(*centred));
  SetModified();
  RedrawLine(n);
  // Back onto a character boundary of the changed line.
  ColumnOnLine();
}

}  // namespace moxi
