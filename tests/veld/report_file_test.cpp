// The report file that veld.exe writes (/O=): never through a link at its
// name, and never half-written over an older report.
#include <gtest/gtest.h>
#include <sys/mount.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "tests/harness/scratch.h"
#include "tests/veld/process.h"
#include "tests/veld/support.h"

namespace veld_test {
namespace {

using testing_support::ReadFile;
using testing_support::ScratchDir;
using testing_support::WriteFile;

// Fills the disk that holds path until it takes no more.
void FillDisk(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  const std::string chunk(4096, 'x');
  while (std::fwrite(chunk.data(), 1, chunk.size(), f) == chunk.size() && std::fflush(f) == 0) {
  }
  std::fclose(f);
}

TEST(VeldReportFile, ReplacesALinkAndKeepsTheOldReportWhenTheDiskIsFull) {
  ScratchDir dir;
  // The run on a small disk of its own.
  std::filesystem::create_directory("disk");
  if (mount("tmpfs", "disk", "tmpfs", MS_NOSUID | MS_NODEV, "size=256k") != 0)
    FAIL() << "cannot mount a small tmpfs (" << std::strerror(errno) << "): run the tests as root";
  struct Unmount {
    std::string path;
    ~Unmount() { umount2(path.c_str(), MNT_DETACH); }
  } unmount{dir / "disk"};
  // The harness keeps its own files outside: the run starts in the disk.
  const auto run = [] {
    return RunProcess("/bin/sh", "", {}, {"-c", "cd disk && exec \"$0\"", std::string(SUITE_DIR) + "/veld.exe"});
  };
  WriteFile("disk/big.tab", NumberedTemplate());
  WriteNumberedDbf("disk/big.dbf", 40);
  WriteFile("disk/veld", "big\r\n/S=big.tab/O=out.txt/PL=60/Y=1989/M=2/D=24\r\n");
  WriteFile("disk/victim", "precious\n");
  std::filesystem::create_symlink("victim", "disk/OUT.TXT");
  ProcessResult first = run();
  ASSERT_EQ(first.status, 0) << first.out << first.err;
  EXPECT_EQ(ReadFile("disk/victim"), "precious\n");
  ASSERT_FALSE(std::filesystem::is_symlink("disk/OUT.TXT"));
  const std::string report = ReadFile("disk/OUT.TXT");
  EXPECT_NE(report.find("END\r\n"), std::string::npos);

  FillDisk("disk/filler");
  ProcessResult full = run();
  EXPECT_EQ(full.status, 1) << full.out;
  EXPECT_NE(full.err.find("No space left on device"), std::string::npos) << full.err;
  EXPECT_EQ(ReadFile("disk/OUT.TXT"), report);
  std::vector<std::string> left;
  for (const auto& e : std::filesystem::directory_iterator("disk")) left.push_back(e.path().filename());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"OUT.TXT", "big.dbf", "big.tab", "filler", "veld", "victim"}))
      << "temporary file left behind";
}

}  // namespace
}  // namespace veld_test
