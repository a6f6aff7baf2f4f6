// libFuzzer target: arbitrary bytes as a sample table, printed with the
// example data file.
#include <cstddef>
#include <cstdint>

#include "common/files.h"
#include "tests/veld/fuzz/fuzz_common.h"
#include "veld/dbf_reader.h"
#include "veld/template.h"

namespace {

// The example data file: NAME C 8, AMOUNT N 8, CITY C 8, three records.
std::string ExampleDbf() {
  std::string b(32, '\0');
  b[0] = 3;
  b[4] = 3;
  b[8] = static_cast<char>(32 + 3 * 32 + 1);
  b[10] = 25;
  const char* names[] = {"NAME", "AMOUNT", "CITY"};
  const char types[] = {'C', 'N', 'C'};
  for (int i = 0; i < 3; ++i) {
    std::string d(32, '\0');
    d.replace(0, std::string(names[i]).size(), names[i]);
    d[11] = types[i];
    d[16] = 8;
    b += d;
  }
  b += '\r';
  b += " \xd5\xc5\xc8\xfd       12.50\xb1\xb1\xbe\xa9    ";
  b += "*ABCDEFGH  100.00X       ";
  b += " A\xd5\xc5\xc8\xfd\xc0\xee\xcb       1Y       ";
  return b + '\x1a';
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  veld_fuzz::EnterScratchDirectory();
  veld_fuzz::Write("fuzz.dbf", ExampleDbf());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  veld_fuzz::Write("FUZZ.TAB", std::string(reinterpret_cast<const char*>(data), size));
  veld::State s = veld_fuzz::FreshState();
  veld_fuzz::Guarded(s, [&] {
    veld::OpenDataFile(s, "fuzz");
    veld::ReadTemplate(s);
    s.out = common::OpenOutput("OUT.TXT");
    veld::PrintReport(s, 3);
  });
  return 0;
}
