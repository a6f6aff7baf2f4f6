// commands not built yet; each moves to its own file when it is built
#include "moxi/commands.h"

namespace moxi {

void CmdReflow() {}
void CmdBlockStart() {}
void CmdBlockEnd() {}
void CmdMoveColumnBlock() {}
void CmdMoveLineBlock() {}
void CmdOverlayColumnBlock() {}
void CmdCentre() {}
void CmdCopyColumnBlock() {}
void CmdReferenceCopy() {}
void CmdShowBlock() {}
void CmdSearch() {}
void CmdCopyBlock() {}
void CmdMarkBlock() {}
void CmdReferenceCopyRest() {}
void CmdCopyDistance() {}
void CmdDeleteBlock() {}
void WriteBlockFile() {}
void EndBlockHighlight() {}

}  // namespace moxi
