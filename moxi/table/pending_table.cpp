// commands not built yet; each moves to its own file when it is built
#include "moxi/commands.h"

namespace moxi {

void CmdCalculate() {}
void CmdTab() {}
void CmdBackTab() {}
void CmdInsertRuledLine() {}
void CmdSumColumn() {}
void CmdClearTabStop() {}
void CmdSetTabStop() {}
void CmdColumnWider() {}
void CmdColumnNarrower() {}
void CmdTableGenerator() {}
bool DrawModeKey(int) { return false; }
bool LcpRefuseTyping(const common::Bytes&) { return false; }
bool LcpInsertInCell(const common::Bytes&) { return false; }
bool LcpDeleteInCell() { return false; }
bool LcpEnter() { return false; }

}  // namespace moxi
