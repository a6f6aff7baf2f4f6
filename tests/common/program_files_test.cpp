// The built program files carry their blocks exactly once, as shipped, where
// the writers' block search finds them.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "common/blocks.h"
#include "tests/common/shipped_blocks.h"
#include "tests/harness/scratch.h"

using namespace common;
using testing_support::ReadFile;

namespace {

struct Program {
  const char* name;
  std::string settings, codes;
};

std::vector<Program> Programs() {
  return {{"moxi.exe", shipped::MoxiSettings(), shipped::MoxiCodes()},
          {"veld.exe", shipped::VeldSettings(), shipped::VeldCodes()}};
}

int Count(const std::string& hay, const std::string& needle) {
  int n = 0;
  // The search resumes one byte after each hit, so overlapping matches count too: "aa" is found
  // twice in "aaa".
  for (size_t at = hay.find(needle); at != std::string::npos; at = hay.find(needle, at + 1)) ++n;
  return n;
}

}  // namespace

TEST(ProgramFiles, EachMarkerOnceWithTheShippedBlock) {
  for (const Program& p : Programs()) {
    const std::string file = ReadFile(std::string(SUITE_DIR) + "/" + p.name);
    for (const std::string* block : {&p.settings, &p.codes}) {
      // The first ten bytes of a block serve as its marker.
      const std::string marker = block->substr(0, 10);
      // A second copy would make the offset ambiguous, since the find calls below stop at the
      // first hit.
      ASSERT_EQ(Count(file, marker), 1) << p.name << " " << marker;
      EXPECT_EQ(file.substr(file.find(marker), block->size()), *block) << p.name;
      // The block must be found at the same offset for both values of R.
      for (int r : {120, 210}) {
        auto hit = FindBlock(file, r, marker);
        ASSERT_TRUE(hit) << p.name << " R=" << r;
        EXPECT_EQ(hit->blockOffset, static_cast<long>(file.find(marker)));
      }
    }
  }
}

TEST(ProgramFiles, SettingsRewriteInACopyChangesOnlyTheWrittenBytes) {
  testing_support::ScratchDir dir;
  for (const Program& p : Programs()) {
    testing_support::CopyProgram(p.name, dir.path());
    // A known mode is set first, so the check at the end can tell whether the rewrite kept the
    // execute bits.
    chmod(p.name, 0755);
    const std::string before = ReadFile(p.name);
    auto hit = FindBlock(before, 120, p.settings.substr(0, 10));
    ASSERT_TRUE(hit);
    std::string block = before.substr(hit->blockOffset, kSettingsSize);
    WriteLeft(block, kDisplayRows, 15);
    WriteText(block, kLineType, "4");
    RewriteFileBytes(p.name, hit->blockOffset, block);
    // The expected file is the old one with just this block exchanged for one of equal length.
    // Comparing whole files also catches shifted, lost or added bytes outside the block.
    std::string expected = before;
    expected.replace(hit->blockOffset, kSettingsSize, block);
    EXPECT_EQ(ReadFile(p.name), expected) << p.name;
    struct stat st;
    ASSERT_EQ(stat(p.name, &st), 0);
    // The mask drops the file type bits that st_mode also holds.
    EXPECT_EQ(st.st_mode & 07777, 0755u);
  }
}
