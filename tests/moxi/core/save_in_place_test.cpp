// F2 on a document that has a second hard link: the file is written in
// place, so the other name sees the new text too.
#include <sys/stat.h>
#include <unistd.h>

#include "tests/moxi/core/editor_fixture.h"

namespace core_test {
namespace {

class SaveInPlace : public EditorTest {};

TEST_F(SaveInPlace, HardLinkedDocumentKeepsItsInodeAndEveryName) {
  testing_support::WriteFile("doc.txt", "abc\r\n");
  ASSERT_EQ(link("doc.txt", "other.txt"), 0);
  struct stat before, after;
  ASSERT_EQ(stat("doc.txt", &before), 0);
  Start(nullptr);
  Type("新");
  Scan(kF2);
  EXPECT_FALSE(E().modified);
  ASSERT_EQ(stat("doc.txt", &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(File("other.txt"), Gb("新") + "abc\r\n");
  EXPECT_EQ(File("doc.txt"), Gb("新") + "abc\r\n");
}

}  // namespace
}  // namespace core_test
