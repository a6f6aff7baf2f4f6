// Whether a name can be opened as a document: an existing regular file, or
// a free name in an existing directory. (The console layer's files.h has
// no such test; the DOS open for random access failed on these names.)
#pragma once
#include <string>

namespace moxi {

bool NameCanBeOpened(const std::string& name);

}  // namespace moxi
