// The file that keeps a changed document when the editor has to end
// without saving it.
#include <limits.h>

#include <string>

#include "common/failures.h"
#include "common/files.h"

namespace common {

namespace {

constexpr char kRescueEnding[] = ".save";
constexpr size_t kNumberRoom = 3;  // "-99", for a name already taken

// The rescue's own name: the document's, cut (never inside a UTF-8
// character) so that it fits the folder's name limit with its ending.
std::string RescueBase(const std::string& documentBase) {
  const size_t room = NAME_MAX - (sizeof kRescueEnding - 1) - kNumberRoom;
  std::string base = documentBase;
  if (base.size() > room) {
    size_t cut = room;
    while (cut > 0 && (static_cast<unsigned char>(base[cut]) & 0xC0) == 0x80) --cut;
    base.resize(cut);
  }
  return base + kRescueEnding;
}

}  // namespace

std::string CreateRescueFile(const std::string& document, std::string_view content, mode_t mode) {
  const std::string path = ResolveName(document);
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  const std::string base = RescueBase(slash == std::string::npos ? path : path.substr(slash + 1));
  try {
    return CreateNewFile(folder + base, content, mode);
  } catch (const FileError& beside) {
    // A folder that is read-only or full still leaves the user's own.
    try {
      return CreateNewFile(StateFolder() + "/" + base, content, mode);
    } catch (const FileError& fallback) {
      throw FileError(std::string(beside.what()) + "; " + fallback.what());
    }
  }
}

}  // namespace common
