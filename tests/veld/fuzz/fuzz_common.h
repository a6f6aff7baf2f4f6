// Shared set-up of the fuzz targets: a scratch directory, the scripted
// console, and a run of the report that swallows the run's planned ends.
#pragma once
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "common/failures.h"
#include "common/files.h"
#include "common/scripted.h"
#include "veld/report.h"
#include "veld/screen.h"

namespace veld_fuzz {

inline void EnterScratchDirectory() {
  char dir[] = "/tmp/veld-fuzz-XXXXXX";
  if (!mkdtemp(dir) || chdir(dir) != 0) abort();
}

inline void Write(const std::string& name, const std::string& bytes) {
  std::ofstream(name, std::ios::binary | std::ios::trunc).write(bytes.data(), bytes.size());
}

// Runs fn; the ends of a run (checks, end of input, file failures) are
// normal outcomes here, anything else reaches the fuzzer.
template <typename Fn>
void Guarded(veld::State& s, Fn fn) {
  try {
    fn();
  } catch (const common::ProgramExit&) {
  } catch (const common::InputEnded&) {
  } catch (const common::FileError&) {
  }
  if (s.out) s.out->Close();
}

inline veld::State FreshState() {
  common::scripted::Start();
  veld::State s;
  veld::SetUpScreen(s);
  s.opt.dataName = "fuzz";
  s.opt.sample = "FUZZ.TAB";
  s.opt.output = "OUT.TXT";
  s.opt.pageLength = 12;
  return s;
}

}  // namespace veld_fuzz
