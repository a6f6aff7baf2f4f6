// libFuzzer target: arbitrary bytes as MOXISET.PRN, through a whole set-up
// run: a choice, a code edited, the definition saved. The other records
// and a tail that no new record covers keep every byte; the saved record
// has a table that keeps every code inside it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "common/blocks.h"
#include "common/scripted.h"
#include "fuzz/fuzz_support.h"
#include "moxiset/layout.h"
#include "moxiset/setup_run.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::EnterScratchDirectory(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  fuzz::ClearScratch();
  const std::string file(reinterpret_cast<const char*>(data) + 3, size - 3);
  fuzz::Write("MOXISET.PRN", file);
  const long count = static_cast<long>(file.size()) / moxiset::kRecordSize;
  const long choice = data[0] % (count + 2);  // 0 and count + 1 start a new one
  const char letter = static_cast<char>('A' + data[1] % 26);

  common::scripted::Start();
  common::scripted::PushKeys(std::to_string(choice) + "\r");
  if (choice == 0 || choice > count || file.compare((choice - 1) * moxiset::kRecordSize, 10, std::string(10, ' ')) == 0)
    common::scripted::PushKeys("FUZZ\r");  // the name of a new definition
  common::scripted::PushKeys(std::string(1, letter));
  for (int i = 0; i < data[2] % 24; ++i) common::scripted::PushKeys(std::to_string(i * 11 % 256) + "\r");
  common::scripted::PushKeys("\r.");
  moxiset::SetupState s;
  fuzz::Guarded([&] { moxiset::RunSetup(s); });
  if (s.chosenRecord == 0 || s.noPrinter) return 0;

  const std::string after = fuzz::Read("MOXISET.PRN");
  const size_t at = static_cast<size_t>(s.chosenRecord - 1) * moxiset::kRecordSize;
  FUZZ_CHECK(after.size() == std::max(file.size(), at + moxiset::kRecordSize));
  FUZZ_CHECK(after.compare(0, at, file, 0, at) == 0);
  if (file.size() > at + moxiset::kRecordSize)
    FUZZ_CHECK(after.compare(at + moxiset::kRecordSize, std::string::npos, file,
                             at + moxiset::kRecordSize, std::string::npos) == 0);
  const std::string record = after.substr(at, moxiset::kRecordSize);
  int previous = moxiset::kCodeAreaPos;
  for (int k = 1; k <= moxiset::kEntries - 1; ++k) {
    const int v = moxiset::Entry(record, k);
    FUZZ_CHECK(v >= previous && v <= moxiset::kLastPos);
    previous = v;
  }
  for (char c = 'A'; c <= 'Z'; ++c) FUZZ_CHECK(common::PrinterCode(record, c).size() <= 210);
  return 0;
}
