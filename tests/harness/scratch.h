// A scratch directory for one test: created empty, made the current
// directory, and removed with everything in it at the end.
#pragma once
#include <string>
#include <string_view>

namespace testing_support {

class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::string& path() const { return path_; }
  std::string operator/(std::string_view name) const { return path_ + "/" + std::string(name); }

 private:
  std::string path_, previous_;
};

void WriteFile(const std::string& path, std::string_view bytes);
std::string ReadFile(const std::string& path);
// Copies a built program (SUITE_DIR/name) into dir, keeping its mode.
void CopyProgram(const std::string& name, const std::string& dir);

}  // namespace testing_support
