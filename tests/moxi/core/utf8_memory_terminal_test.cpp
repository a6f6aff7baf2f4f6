// Peak memory of the built moxi.exe opening a large UTF-8 document, against
// the same program opening a tiny one: the text is converted over the
// file's own bytes, so the document costs no more than its size and a tenth.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/harness/scratch.h"
#include "tests/harness/tmux.h"
#include "tests/moxi/core/terminal_support.h"

namespace core_test {
namespace {

// Peak resident kilobytes of moxi.exe opening doc, first screen shown, quit.
long PeakKbOpening(const std::string& doc, const std::string& firstLine) {
  Editor e(doc, Editor::Command{{"/usr/bin/time", "-f", "%M", "-o", "peak.txt", "./moxi.exe", "doc.txt"}},
           {});
  testing_support::TmuxSession& t = *e.t;
  EXPECT_TRUE(t.WaitForRow(1, firstLine, 60000)) << t.ScreenText();
  EXPECT_TRUE(t.WaitForRow(24, "doc.txt___", 60000)) << t.ScreenText();
  t.SendKeys({"C-q"});
  t.SendText("y");
  EXPECT_EQ(t.WaitExit(60000), std::optional<int>(0)) << t.ScreenText();
  const std::string peak = testing_support::ReadFile(e.dir.path() + "/peak.txt");
  return peak.empty() ? -1 : std::stol(peak);
}

TEST(Utf8MemoryTerminal, LargeUtf8DocumentPeaksNearItsSize) {
  if (!testing_support::TmuxAvailable()) FAIL() << "tmux is not installed (./suite.sh installs it)";
  std::string large;
  const size_t size = 40u << 20;
  large.reserve(size + 100);
  for (long n = 1; large.size() < size; ++n) {
    char number[32];
    std::snprintf(number, sizeof number, "%07ld ", n);
    large += number;
    large += "中文文档表格报表打印编辑器行列单元格数据记录页码标题合计 abc\n";
  }
  const long fixedKb = PeakKbOpening("0000001 短\n", "0000001 短");
  const long largeKb = PeakKbOpening(large, "0000001 中文");
  ASSERT_GT(fixedKb, 0);
  ASSERT_GT(largeKb, 0);
  const long limitKb = fixedKb + static_cast<long>(large.size() / 1024 * 11 / 10);
  std::printf("opening: %ld KB at peak, at most %ld KB\n", largeKb, limitKb);
  // A sanitized build opens and shows the document all the same, but its
  // memory is the sanitizer's.
#if !defined(__SANITIZE_ADDRESS__)
  EXPECT_LE(largeKb, limitKb) << "fixed " << fixedKb << " KB, document " << large.size() / 1024 << " KB";
#endif
}

}  // namespace
}  // namespace core_test
