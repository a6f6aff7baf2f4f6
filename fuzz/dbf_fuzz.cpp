// libFuzzer target: arbitrary bytes as a dBASE file, read and printed
// through a fixed sample table.
#include <cstddef>
#include <cstdint>

#include "common/text.h"
#include "fuzz/veld_support.h"
#include "veld/dbf_reader.h"
#include "veld/template.h"

// Runs once before the inputs, so the plain file names used below land in the scratch directory.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::EnterScratchDirectory(argc, argv);
  return 0;
}

// The table layout is fixed and only the data file varies, so a failure depends on the input's
// bytes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Write("fuzz.dbf", std::string(reinterpret_cast<const char*>(data), size));
  veld::State s = fuzz::FreshVeldState();
  s.templ = veld::ParseTemplate({"T&title", "+--+&head", "|*0  |*1  |*2    |*3|*4 |&field",
                                 "|  |&spaceline", "+--+&head &inter", "*# *^&bottom", "end&end"});
  fuzz::GuardedRun(s, [&] {
    veld::OpenDataFile(s, "fuzz");
    s.out = common::OpenOutput("OUT.TXT");
    // Bounds the time one input takes: 5000 records print 200, 3 print 3.
    double last = s.data.recordsPresent < 200 ? s.data.recordsPresent : 200;
    veld::PrintReport(s, last);
  });
  return 0;
}
