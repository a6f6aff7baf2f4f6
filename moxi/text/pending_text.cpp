// commands not built yet; each moves to its own file when it is built
#include "moxi/commands.h"

namespace moxi {

void CmdBlockStart() {}
void CmdBlockEnd() {}
void CmdMoveColumnBlock() {}
void CmdMoveLineBlock() {}
void CmdOverlayColumnBlock() {}
void CmdCopyColumnBlock() {}
void CmdShowBlock() {}
void CmdCopyBlock() {}
void CmdMarkBlock() {}
void CmdDeleteBlock() {}
void WriteBlockFile() {}
void EndBlockHighlight() {}

}  // namespace moxi
