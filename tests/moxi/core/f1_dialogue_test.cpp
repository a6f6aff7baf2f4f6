// F1 breaks into a dialogue that waits for a typed answer: the document is
// saved and the editor ends, as everywhere else while a command runs.
#include "tests/moxi/core/editor_fixture.h"

namespace core_test {
namespace {

TEST(CoreF1, BreaksIntoATypedAnswerAndSaves) {
  testing_support::ScratchDir dir;
  testing_support::WriteFile("doc.txt", "abc\r\n");
  ASSERT_EQ(moxi::test::StartForTest("doc.txt"), Outcome::Idle);
  moxi::test::Press("X");
  moxi::test::QueueScan(kF5);   // the search asks for its text
  moxi::test::Queue("ab");
  moxi::test::QueueScan(kF1);   // half-way through the answer
  EXPECT_EQ(moxi::test::RunUntilIdle(), Outcome::Ended);
  EXPECT_EQ(testing_support::ReadFile("doc.txt"), "Xabc\r\n");
}

}  // namespace
}  // namespace core_test
