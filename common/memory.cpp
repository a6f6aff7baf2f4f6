/*
 * Free physical pages times page size, capped at LONG_MAX; 0 when sysconf cannot tell either.
 */
#include "common/memory.h"

#include <unistd.h>

#include <climits>

namespace common {

long AvailableMemory() {
  const long pages = sysconf(_SC_AVPHYS_PAGES);
  const long size = sysconf(_SC_PAGESIZE);
  if (pages <= 0 || size <= 0) return 0;
  return pages > LONG_MAX / size ? LONG_MAX : pages * size;
}

}  // namespace common
