/*
 * Tests a name through the file system's records alone, without opening or creating anything, so a
 * later open can still fail.
 */
#include "moxi/core/file_probe.h"

#include <sys/stat.h>
#include <unistd.h>

#include "common/files.h"

namespace moxi {

bool NameCanBeOpened(const std::string& name) {
  std::string path = common::ResolveName(name);
  struct stat st;
  if (stat(path.c_str(), &st) == 0) return S_ISREG(st.st_mode) && access(path.c_str(), R_OK) == 0;
  if (lstat(path.c_str(), &st) == 0) return true;  // a dangling link: saving writes its target
  size_t slash = path.rfind('/');
  // The directory part: "a.txt" gives ".", "/a.txt" gives "/", "/tmp/a.txt" gives "/tmp".
  const std::string dir = slash == std::string::npos ? std::string(".")
                         : slash == 0                ? std::string("/")
                                                     : path.substr(0, slash);
  return stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace moxi
