// Every change to the lines reaches the change record: applied backwards,
// the records of a run of commands give the document back as it was, and
// applied forwards again the document as the commands left it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "moxi/core/change_record.h"
#include "moxi/core/lines.h"
#include "tests/moxi/core/editor_fixture.h"

namespace core_test {
namespace {

class ChangeRecord : public EditorTest {
 protected:
  void TearDown() override { moxi::SetChangeObserver({}); }
  std::vector<std::string> Document() {
    std::vector<std::string> out;
    for (int n = 1; n <= E().lineCount; ++n) out.emplace_back(moxi::LineView(n));
    return out;
  }
  // Applies records without recording them again.
  void Apply(const moxi::LineChange& c, bool forwards) {
    moxi::ReplaceLines(c.first, static_cast<int>((forwards ? c.removed : c.inserted).size()),
                       forwards ? c.inserted : c.removed);
  }
};

TEST_F(ChangeRecord, RecordsUndoAndRedoEveryCommand) {
  std::string doc = NumberedLines(1, 1500);
  Start(doc);
  std::vector<moxi::LineChange> records;
  bool loaded = false;
  moxi::SetChangeObserver({[&](moxi::LineChange&& c) { records.push_back(std::move(c)); },
                           [&] { loaded = true; }});
  const std::vector<std::string> before = Document();
  Type("typed ");
  Press("\r");                     // Enter splits the line
  Scan(kF10);                      // a line deleted
  Scan(kShiftF10);                 // and put back
  Scan(kF8);                       // a block of two lines
  Scan(kDown);
  Scan(kF8);
  Scan(kDown);
  Scan(kDown);
  Scan(kF7);                       // copied
  moxi::test::QueueScan(kF5);
  moxi::test::Queue("c/line 14/LINE//\r");  // change every, past line 1000 too
  moxi::test::RunUntilIdle();
  Scan(kCtrlPgDn);
  Type("end");
  const std::vector<std::string> after = Document();
  ASSERT_NE(after, before);
  ASSERT_FALSE(records.empty());
  EXPECT_EQ(records.front().first, 1);
  EXPECT_EQ(records.front().removed, std::vector<std::string>{"line 1"});
  EXPECT_EQ(records.back().cursor.line, E().lineCount);

  moxi::SetChangeObserver({});
  for (auto r = records.rbegin(); r != records.rend(); ++r) Apply(*r, false);
  EXPECT_EQ(Document(), before);
  for (const moxi::LineChange& r : records) Apply(r, true);
  EXPECT_EQ(Document(), after);
  EXPECT_FALSE(loaded);
}

TEST_F(ChangeRecord, LoadingIsNoChangeButIsTold) {
  Start(Doc({"a", "b"}));
  int changes = 0, loads = 0;
  moxi::SetChangeObserver({[&](moxi::LineChange&&) { ++changes; }, [&] { ++loads; }});
  moxi::test::QueueScan(kShiftF2);
  moxi::test::Queue("other.txt\r");
  moxi::test::RunUntilIdle();
  EXPECT_EQ(loads, 1);
  EXPECT_EQ(changes, 0);
}

}  // namespace
}  // namespace core_test
