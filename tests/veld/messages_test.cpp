// Every Chinese text of the report printer must have a GB2312 form: a
// text that has none would reach the screen as question marks.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "common/text.h"
#include "tests/harness/scratch.h"

namespace veld_test {
namespace {

TEST(VeldMessages, EveryNonAsciiLiteralFitsGb2312) {
  std::regex literal(R"re("((?:[^"\\\n]|\\.)*)")re");
  int checked = 0;
  for (const auto& entry : std::filesystem::directory_iterator(std::string(SOURCE_DIR) + "/veld")) {
    if (entry.path().extension() != ".cpp") continue;
    std::string text = testing_support::ReadFile(entry.path().string());
    for (std::sregex_iterator it(text.begin(), text.end(), literal), end; it != end; ++it) {
      std::string s = (*it)[1].str();
      bool ascii = true;
      for (unsigned char c : s) ascii = ascii && c < 0x80;
      if (ascii) continue;
      ++checked;
      EXPECT_TRUE(common::FitsGb2312(s)) << entry.path().filename() << ": " << s;
    }
  }
  EXPECT_GT(checked, 50);
}

}  // namespace
}  // namespace veld_test
