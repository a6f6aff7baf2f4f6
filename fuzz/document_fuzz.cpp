// libFuzzer target: arbitrary bytes as a document file, loaded by the
// editor, edited with a few keys and saved; the saved file loads back to
// the same lines (and an empty document leaves no file). With the high bit
// of the first byte the input follows 1200 numbered lines, so that the
// edits (Ctrl+PgDn among them) reach a document longer than 1000 lines.
// Undoing every edit gives back the lines as loaded.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/document_encoding.h"
#include "fuzz/fuzz_support.h"
#include "moxi/core/document.h"
#include "moxi/core/history.h"
#include "moxi/core/state.h"
#include "moxi/core/test_entry.h"

namespace {

// Edits chosen by the input's first bytes: typing, splitting and joining
// lines, deleting, moving, a GB2312 character, the end of the document.
const char* const kEdits[] = {"a",    "\r",   "\b",      "\x1b", "\xd6\xd0", " ",
                              "\x7f", "\t",   "\0\x53",  "\0\x50", "\0\x4d", "\0\x4f",
                              "\0\x44", "\0\x43", "\0\x5c", "\0\x51", "\0\x76"};
constexpr size_t kEditCount = sizeof kEdits / sizeof kEdits[0];

std::string NumberedLines(int count) {
  std::string out;
  for (int i = 1; i <= count; ++i) out += "line " + std::to_string(i) + "\r\n";
  return out;
}

std::vector<std::string> DocumentLines() {
  std::vector<std::string> lines;
  for (int i = 1; i <= moxi::E().lineCount; ++i) lines.emplace_back(moxi::LineView(i));
  return lines;
}

std::vector<std::string> WithoutTrailingEmptyLines(std::vector<std::string> lines) {
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::EnterScratchDirectory(argc, argv);
  // The journal's syncs would be most of each run; it is not what this
  // target checks.
  setenv("MOXI_JOURNAL", "off", 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const size_t editCount = std::min<size_t>(data[0] % 8, size - 1);
  fuzz::ClearScratch();
  const std::string original =
      (data[0] & 0x80 ? NumberedLines(1200) : std::string()) +
      std::string(reinterpret_cast<const char*>(data) + 1 + editCount, size - 1 - editCount);
  fuzz::Write("doc.txt", original);
  if (moxi::test::StartForTest("doc.txt") != moxi::test::Outcome::Idle) return 0;
  const std::vector<std::string> loaded = DocumentLines();
  for (size_t i = 0; i < editCount; ++i) {
    const char* edit = kEdits[data[1 + i] % kEditCount];
    // A zero byte and a scan code are one key, which Queue would take as two.
    if (edit[0]) moxi::test::Queue(edit);
    else moxi::test::QueueScan(static_cast<unsigned char>(edit[1]));
    if (moxi::test::RunUntilIdle() != moxi::test::Outcome::Idle) return 0;
  }
  const std::vector<std::string> lines = DocumentLines();
  const bool empty = moxi::DocumentIsEmpty();
  const bool utf8 = moxi::E().format.IsUtf8();
  moxi::E().modified = true;
  bool saved = false;
  fuzz::Guarded([&] {
    moxi::SaveDocument();
    saved = true;
  });
  // Undone, every edit gives back the lines as loaded; redone, the steps
  // are all there again.
  {
    moxi::History& h = moxi::E().history;
    const size_t steps = h.position;
    while (h.position > 0) moxi::CmdUndo();
    moxi::CmdUndo();  // what was trimmed between the edits
    FUZZ_CHECK(DocumentLines() == loaded);
    for (size_t i = 0; i < steps; ++i) moxi::CmdRedo();
    FUZZ_CHECK(h.position == steps);
  }
  if (!saved) {
    // Refused only for GB2312 bytes that would open as UTF-8 (stray bytes
    // the edits left): the file keeps its bytes.
    FUZZ_CHECK(!utf8 && !empty);
    FUZZ_CHECK(fuzz::Read("doc.txt") == original);
    return 0;
  }
  if (empty) {
    FUZZ_CHECK(!std::filesystem::exists("doc.txt"));
    return 0;
  }
  // A UTF-8 document edited down to ASCII is plain text, which opens as
  // GB2312 as well: only text beyond ASCII keeps its encoding.
  const std::string file = fuzz::Read("doc.txt");
  const bool ascii = std::all_of(file.begin(), file.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  FUZZ_CHECK(ascii || common::DecodeDocument(file).format.IsUtf8() == utf8);
  FUZZ_CHECK(moxi::test::StartForTest("doc.txt") == moxi::test::Outcome::Idle);
  // The empty lines at the end are the main loop's to trim, not the file's.
  FUZZ_CHECK(WithoutTrailingEmptyLines(DocumentLines()) == WithoutTrailingEmptyLines(lines));
  FUZZ_CHECK(ascii || moxi::E().format.IsUtf8() == utf8);
  return 0;
}
