// Shared set-up of the fuzz targets: every target works in a scratch
// directory of its own (the programs open their files by plain names in
// the current directory), removed again when the process ends.
#pragma once
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "common/failures.h"

namespace fuzz {

inline std::string& ScratchPath() {
  static std::string path;
  return path;
}

// Makes the arguments that name files absolute, so that they still name
// the same files once the scratch directory is the current one. libFuzzer
// refuses a changed argv[0]: a relative one (fork mode starts its workers
// through it) is made absolute by starting the program again.
inline void AbsoluteArguments(int* argc, char*** argv) {
  static std::vector<std::string> kept;
  static std::vector<char*> args;
  const std::string cwd = std::filesystem::current_path().string();
  const char* pathFlags[] = {"-artifact_prefix=", "-exact_artifact_path=", "-dict=",
                             "-merge_control_file=", "-features_dir=", "-mutation_graph_file="};
  kept.clear();
  for (int i = 0; i < *argc; ++i) {
    std::string a = (*argv)[i];
    if (i > 0 && !a.empty() && a[0] != '-' && a[0] != '/') a = cwd + "/" + a;
    for (const char* f : pathFlags) {
      std::string_view flag(f);
      if (a.compare(0, flag.size(), flag) == 0 && a.size() > flag.size() && a[flag.size()] != '/')
        a = std::string(flag) + cwd + "/" + a.substr(flag.size());
    }
    kept.push_back(a);
  }
  if ((*argv)[0][0] != '/') {
    char self[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) abort();
    kept[0].assign(self, static_cast<size_t>(n));
    std::vector<char*> again;
    for (std::string& a : kept) again.push_back(a.data());
    again.push_back(nullptr);
    execv(again[0], again.data());
    abort();
  }
  args.clear();
  for (std::string& a : kept) args.push_back(a.data());
  args.push_back(nullptr);
  *argv = args.data();
}

// For LLVMFuzzerInitialize: arguments made absolute, then a fresh scratch
// directory (under TMPDIR) becomes the current directory.
inline void EnterScratchDirectory(int* argc, char*** argv) {
  AbsoluteArguments(argc, argv);
  std::string tmpl = (std::filesystem::temp_directory_path() / "moxi-fuzz-XXXXXX").string();
  if (!mkdtemp(tmpl.data()) || chdir(tmpl.c_str()) != 0) abort();
  ScratchPath() = tmpl;
  atexit([] {
    std::error_code ec;
    std::filesystem::remove_all(ScratchPath(), ec);
  });
}

inline void Write(const std::string& name, std::string_view bytes) {
  std::ofstream(name, std::ios::binary | std::ios::trunc)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string Read(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Empties the scratch directory between inputs.
inline void ClearScratch() {
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(".", ec))
    std::filesystem::remove_all(e.path(), ec);
}

// The planned ends of a run (checks, end of input, file failures) are
// normal outcomes of an input; anything else reaches the fuzzer.
template <typename Fn>
void Guarded(Fn fn) {
  try {
    fn();
  } catch (const common::ProgramExit&) {
  } catch (const common::InputEnded&) {
  } catch (const common::FileError&) {
  }
}

// A broken property: the fuzzer records the input.
#define FUZZ_CHECK(cond)                                                   \
  do {                                                                     \
    if (!(cond)) {                                                         \
      std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, \
                   #cond);                                                 \
      abort();                                                             \
    }                                                                      \
  } while (0)

}  // namespace fuzz
