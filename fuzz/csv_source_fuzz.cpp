// libFuzzer target: arbitrary bytes as a CSV data source. Read a piece at
// a time (the first byte chooses the piece's size), the file gives the
// records, and the error, that it gives read whole, and those are the
// records of its text; then it is printed as a report through a sample
// table of five columns.
#include <cstddef>
#include <cstdint>
#include <string>

#include "common/csv.h"
#include "fuzz/veld_support.h"
#include "veld/run.h"

namespace {

// The records of the file, each field with its length, then the error's
// message, if any.
std::string Records(common::CsvFileReader& reader) {
  std::string out;
  std::vector<std::string> record;
  try {
    while (reader.Next(&record)) {
      for (const std::string& f : record) out += std::to_string(f.size()) + ":" + f;
      out += "\n";
    }
  } catch (const common::CsvError& e) {
    out += std::string("error ") + e.what();
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::EnterScratchDirectory(argc, argv);
  fuzz::Write("FUZZ.TAB",
              "T&title\r\n+--+&head\r\n|*0  |*1  |*2    |*3 |*4 |*5   |&field\r\n+--+&bottom\r\nend&end\r\n");
  fuzz::Write("veld", "data.csv\r\n/S=FUZZ.TAB/O=OUT.TXT/PL=20\r\n");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  fuzz::Write("data.csv", text);

  common::CsvFileReader inPieces("data.csv", data[0] % 16 + 1), whole("data.csv", text.size() + 1);
  const std::string pieces = Records(inPieces), once = Records(whole);
  FUZZ_CHECK(pieces == once);
  if (once.find("error ") == std::string::npos) {
    std::string parsed;
    for (const auto& r : common::ParseCsv(text)) {
      for (const std::string& f : r) parsed += std::to_string(f.size()) + ":" + f;
      parsed += "\n";
    }
    FUZZ_CHECK(parsed == once);
  }

  veld::State s = fuzz::FreshVeldState();
  fuzz::GuardedRun(s, [&] { veld::Run(s); });
  return 0;
}
