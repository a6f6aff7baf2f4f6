// commands not built yet; each moves to its own file when it is built
#include "moxi/commands.h"

namespace moxi {

void CmdCalculate() {}
void CmdSumColumn() {}
void CmdColumnWider() {}
void CmdColumnNarrower() {}
void CmdTableGenerator() {}

}  // namespace moxi
