// libFuzzer target: arbitrary bytes as the parameter-table file "veld",
// read and shown; when the names it gives stay in this directory, the
// whole run follows on the example data file and sample table.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "common/files.h"
#include "common/text.h"
#include "fuzz/veld_support.h"
#include "veld/options.h"
#include "veld/run.h"

namespace {

const char* const kSampleLines[] = {"T&title", "+--+&head", "|*0  |*1  |*2    |&field",
                                    "|  |&spaceline", "+--+&head &inter", "*# *^&bottom",
                                    "end&end"};

// A name the run may open or create: no other directory, no dot file.
bool StaysHere(const common::Bytes& name) {
  return name.find('/') == common::Bytes::npos && (name.empty() || name[0] != '.');
}

}  // namespace

// fontconfig keeps its font caches for the life of the process, linked by
// offsets that the leak checker cannot follow: a report printed as a PDF
// would be taken for a leak. Only allocations made inside fontconfig are
// passed over.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::EnterScratchDirectory(argc, argv);
  setenv("MOXI_PRN", "/dev/null", 1);  // devices never reach a spooler
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::ClearScratch();
  fuzz::Write("fuzz.dbf", fuzz::ExampleDbf());
  std::string sample;
  for (const char* l : kSampleLines) sample += std::string(l) + "\r\n";
  fuzz::Write("FUZZ.TAB", sample);
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  fuzz::Write(veld::kParameterFile, bytes);

  veld::State s = fuzz::FreshVeldState();
  bool read = false;
  fuzz::GuardedRun(s, [&] {
    veld::ReadParameterFile(s, veld::Date{1989, 2, 24});
    veld::ShowOptions(s.opt);
    read = true;
  });
  if (!read || !StaysHere(s.opt.dataName) || !StaysHere(s.opt.sample) || !StaysHere(s.opt.output))
    return 0;
  veld::State run = fuzz::FreshVeldState();
  fuzz::GuardedRun(run, [&] { veld::Run(run); });
  return 0;
}
