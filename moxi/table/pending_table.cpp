// commands not built yet; each moves to its own file when it is built
#include "moxi/commands.h"

namespace moxi {


}  // namespace moxi
