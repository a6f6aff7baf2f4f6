// libFuzzer target: arbitrary bytes as a sample table, printed with the
// example data file.
#include <cstddef>
#include <cstdint>

#include "common/files.h"
#include "fuzz/veld_support.h"
#include "veld/dbf_reader.h"
#include "veld/template.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::EnterScratchDirectory(argc, argv);
  fuzz::Write("fuzz.dbf", fuzz::ExampleDbf());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Write("FUZZ.TAB", std::string(reinterpret_cast<const char*>(data), size));
  veld::State s = fuzz::FreshVeldState();
  fuzz::GuardedRun(s, [&] {
    veld::OpenDataFile(s, "fuzz");
    veld::ReadTemplate(s);
    s.out = common::OpenOutput("OUT.TXT");
    veld::PrintReport(s, 3);
  });
  return 0;
}
