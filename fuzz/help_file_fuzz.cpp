// libFuzzer target: arbitrary bytes as moxi.ovl, shown by Ctrl+J in the
// editor and followed through the keys at the input's start. Leaving help
// gives back the document screen unchanged.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "common/scripted.h"
#include "fuzz/fuzz_support.h"
#include "moxi/core/state.h"
#include "moxi/core/test_entry.h"
#include "moxi/settings/help_file.h"

namespace {

const char kKeys[] = " 123456789x";

// How many of keys help takes before it is left (the rest would be typed
// into the document), and whether it is still shown after them.
size_t KeysTaken(const std::string& keys, bool* stillShown) {
  *stillShown = false;
  std::optional<std::string> file = moxi::LoadHelpFile();
  if (!file) return 0;
  int record = 1;
  for (size_t i = 0; i < keys.size(); ++i) {
    std::optional<moxi::HelpPage> page = moxi::ParseHelpPage(*file, record);
    if (!page) return i;
    moxi::HelpStep step = moxi::NextHelpStep(*file, *page, static_cast<unsigned char>(keys[i]));
    if (step.move != moxi::HelpMove::kShow) return i + 1;
    record = step.record;
  }
  *stillShown = moxi::ParseHelpPage(*file, record).has_value();
  return keys.size();
}

std::string Screen() {
  std::string rows;
  for (int r = 1; r <= 25; ++r) rows += common::scripted::RowBytes(r);
  return rows;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::EnterScratchDirectory(argc, argv);
  fuzz::Write("doc.txt", "first line\r\nsecond line\r\n");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const size_t keyCount = std::min<size_t>(data[0] % 16, size - 1);
  fuzz::Write(moxi::kHelpFileName, std::string(reinterpret_cast<const char*>(data) + 1 + keyCount,
                                               size - 1 - keyCount));
  if (moxi::test::StartForTest("doc.txt") != moxi::test::Outcome::Idle ||
      moxi::test::RunUntilIdle() != moxi::test::Outcome::Idle)
    return 0;
  const std::string before = Screen();
  std::string keys;
  for (size_t i = 0; i < keyCount; ++i) keys += kKeys[data[1 + i] % 11];
  bool stillShown = false;
  keys.resize(KeysTaken(keys, &stillShown));
  if (stillShown) keys += '\x1b';  // leaves help wherever it is
  moxi::test::Queue("\n");  // Ctrl+J
  moxi::test::Queue(keys);
  if (moxi::test::RunUntilIdle() != moxi::test::Outcome::Idle) return 0;
  // A bad link ends in the error recovery, which shows the document's top:
  // the cursor was there already.
  FUZZ_CHECK(Screen() == before);
  FUZZ_CHECK(moxi::Line(1) == "first line" && moxi::Line(2) == "second line");
  return 0;
}
