// Undo and redo on the scripted console: every command family is taken
// back to the bytes of the file and done again; typing merges into steps.
#include <functional>
#include <string>
#include <vector>

#include "common/linetypes.h"
#include "moxi/core/main_loop.h"
#include "common/scripted.h"
#include "tests/moxi/core/editor_fixture.h"

namespace core_test {
namespace {

// Scan codes as the console delivers them. Alt+U and Alt+Backspace both undo one step, Alt+R
// redoes one.
constexpr int kAltBackspace = 14, kAltR = 19, kAltU = 22;
const std::string V = common::RoleChar(common::LoadLineType(3), common::kVertical);

// A copy of the text held in memory, taken before and after a command so the two can be compared.
// Lines are numbered from 1.
std::vector<std::string> Lines() {
  std::vector<std::string> out;
  for (int n = 1; n <= E().lineCount; ++n) out.push_back(Line(n));
  return out;
}

class Undo : public EditorTest {
 protected:
  // Presses scan until the bell says there is nothing left (at most limit
  // times); the number of steps taken.
  static int UntilBell(int scan, int limit = 100) {
    // The bell is the only sign that the history has run out, so the count is compared around each
    // press. The press that rings is not counted. Without a bell the result is limit, so limit
    // must exceed the number of steps expected.
    int steps = 0;
    for (; steps < limit; ++steps) {
      const int bells = common::scripted::BellCount();
      Scan(scan);
      if (common::scripted::BellCount() > bells) break;
    }
    return steps;
  }
  int UndoAll() { return UntilBell(kAltU); }
  int RedoAll() { return UntilBell(kAltR); }
};

// One row of the table test. run is called once doc is loaded, and must leave the lines different
// and the document marked as modified, or the test stops there.
struct CommandCase {
  const char* family;
  std::vector<std::string> doc;
  std::function<void()> run;
};

// Queues the whole sequence before the editor runs, then returns once it is idle. The qualified
// call reaches the splitter of the same name in core_test; unqualified, it would find this
// function again.
void Keys(const std::string& keys) {
  for (const std::string& k : core_test::Keys(keys)) QueueKey(k);
  moxi::test::RunUntilIdle();
}
// A zero byte and then the scan code, so S(91) is the bytes 00 5B. The zero is built by count
// because the literal "\0" would convert to an empty string.
std::string S(int scan) { return std::string(1, '\0') + static_cast<char>(scan); }
void Block(int first, int count, int firstCol = 1, int lastCol = 1) {
  E().blockFirst = first;
  E().blockCount = count;
  E().blockFirstCol = firstCol;
  E().blockLastCol = lastCol;
}
void GenerateTable() { Keys(S(91) + "2\r\r\r1\r"); }

TEST_F(Undo, EveryCommandFamilyIsTakenBackToTheFileAndDoneAgain) {
  const CommandCase cases[] = {
      {"typing", {"abc"}, [] { Keys("xy z" + Gb("中文")); }},
      {"Backspace and Del", {"abcdef", "gh"}, [] { Keys(S(kEnd) + "\b\b" + S(kDel) + S(kHome) + S(kDel)); }},
      {"Enter splits and joins", {"abcdef", "gh"}, [] { Keys(S(kRight) + S(kRight) + "\r\r" + S(kEnd) + S(kDel)); }},
      {"line commands", {"one", "two", "three"}, [] { Keys(S(kF10) + S(kDown) + S(kShiftF10) + S(kRight) + S(kF9) + S(kShiftF9)); }},
      {"Ctrl+Backspace", {"abcdef"}, [] { Keys(S(kEnd) + S(kLeft) + "\x7f"); }},
      {"line block copy and delete", {"one", "two", "three"}, [] {
         Block(1, 2);
         Keys(S(kDown) + S(kDown) + S(kF7));
         // Keys has returned only after the copy was done, so the block set here serves the next
         // command alone.
         Block(1, 1);
         Keys(S(88));
       }},
      {"line block move", {"one", "two", "three"}, [] { Block(1, 1); Keys(S(kDown) + S(kDown) + "\x0c"); }},
      {"column blocks", {"abcdef", "ghijkl", "mn"}, [] { Block(1, 2, 2, 3); Keys(S(kDown) + S(kDown) + "\x1a" + S(kUp) + "\x0b"); }},
      {"table generator, Lcp typing, column width, draw mode", {"top", "end"}, [] {
         GenerateTable();
         Keys(S(kDown) + S(kRight) + S(kRight) + "ab" + S(64) + S(89) + "\x04" + S(kDown) + S(kRight) + "\x04");
       }},
      {"calculation and sums", {"ab 10", "ab 20", "ab x", "12*3="}, [] {
         Keys(S(kDown) + S(kDown) + S(kDown) + S(kEnd) + "\x03");
         Block(1, 2);
         common::Locate(3, 4);
         Keys("\x13");
       }},
      {"search and change", {"abc abc", "xabc"}, [] { Keys(S(kF5) + "c/abc/" + Gb("中") + "/\r"); }},
      {"change every", {"abc abc", "xabc", "none", "abc", "zabc"}, [] { Keys(S(kF5) + "c/abc/" + Gb("中") + "//\r"); }},
      {"reflow", {"aaa bbb ccc ddd", "eee fff"}, [] { Block(1, 2); Keys("\x01" "8\r"); }},
      {"centring", {"  abc", "x"}, [] { Keys("\x18"); }},
      {"reference-line copy", {"a" + Gb("中文") + "b", "z"}, [] { common::Locate(2, 1); Keys(S(kF3) + S(kF3) + S(86)); }},
      {"paste", {"abc", "def"}, [] {
         common::Locate(1, 2);
         common::scripted::PushPaste("one\ntwo\tx\nthree");
         moxi::test::RunUntilIdle();
       }},
  };
  for (const CommandCase& c : cases) {
    SCOPED_TRACE(c.family);
    std::string file;
    for (const std::string& l : c.doc) file += l + "\r\n";
    Start(file, Settings());
    const std::vector<std::string> original = Lines();
    c.run();
    ASSERT_TRUE(moxi::UnexpectedFailure().empty()) << moxi::UnexpectedFailure();
    const std::vector<std::string> changed = Lines();
    // Without a change, the undo checks below would pass without proving anything.
    ASSERT_NE(changed, original) << "the command changed nothing";
    ASSERT_TRUE(E().modified);
    UndoAll();
    EXPECT_EQ(Lines(), original);
    EXPECT_FALSE(E().modified);
    EXPECT_EQ(common::TrimRight(RowBytes(1).substr(0, 78)), original[0].substr(0, 78));
    Scan(kF2);  // nothing to write
    EXPECT_EQ(File(), file);
    // With the flag clear, F2 had nothing to write, so the flag is forced to make the save build
    // the file from the undone lines.
    E().modified = true;  // written all the same: the very bytes of the file
    Scan(kF2);
    EXPECT_EQ(File(), file);
    // Two saves lie between the undo and this redo; they must leave the undone steps available.
    RedoAll();
    EXPECT_EQ(Lines(), changed);
    EXPECT_TRUE(E().modified);
  }
}

TEST_F(Undo, TypingIsOneStepPerWordAndTheCursorGoesBack) {
  Start(Doc({"abc"}));
  Scan(kEnd);
  Type(" one two");
  Scan(kDown);
  EXPECT_EQ(Line(1), "abc one two");
  Scan(kAltU);
  EXPECT_EQ(Line(1), "abc one");
  EXPECT_EQ(Cursor(), std::make_pair(1, 9));  // where "two" was typed
  Scan(kAltBackspace);
  EXPECT_EQ(Line(1), "abc");
  // Column 5 is where "one" began, after the blank typed in column 4. That blank is no longer in
  // the line, so the cursor stands beyond its end.
  EXPECT_EQ(Cursor(), std::make_pair(1, 5));
  EXPECT_FALSE(E().modified);
  Scan(kAltR);
  EXPECT_EQ(Line(1), "abc one");
  EXPECT_EQ(RowText(1), "abc one");
  // Redo leaves the cursor just behind the restored "one" (columns 5 to 7), not in column 9 where
  // the first undo put it.
  EXPECT_EQ(Cursor(), std::make_pair(1, 8));
  EXPECT_TRUE(E().modified);
  // A new change after an undo: what was undone is gone for redo.
  Type("X");
  const int bells = common::scripted::BellCount();
  Scan(kAltR);
  EXPECT_EQ(common::scripted::BellCount(), bells + 1);
  EXPECT_EQ(Line(1), "abc oneX");
  // Ctrl+Backspace is a command of its own, not more typing.
  Scan(kEnd);
  Type("q");
  Press("\x7f");
  // One press removed all nine characters of "abc oneXq", and the undo below brings them back
  // without touching the typed "q".
  EXPECT_EQ(Line(1), "");
  Scan(kAltU);
  EXPECT_EQ(Line(1), "abc oneXq");
  Scan(kAltU);  // "Xq" was typed on from where "X" ended: one word
  EXPECT_EQ(Line(1), "abc one");
  // Erasing runs merge too: three Backspaces are one step.
  Scan(kEnd);
  Press("\b\b\b");
  EXPECT_EQ(Line(1), "abc");  // its trailing blank trimmed while waiting
  Scan(kAltU);
  EXPECT_EQ(Line(1), "abc one");
}

TEST_F(Undo, APauseEndsATypingStep) {
  Start(Doc({""}));
  Type("ab");
  common::scripted::PushKeysWaited("c", 0);
  // The next key came after a pause: its own step.
  E().history.steps.back().lastKeyAt -= std::chrono::seconds(2);
  moxi::test::RunUntilIdle();
  Scan(kAltU);
  EXPECT_EQ(Line(1), "ab");
}

TEST_F(Undo, TheModifiedFlagFollowsTheSavedPlace) {
  Start(Doc({"abc"}));
  Type("1 ");
  Scan(kF2);
  EXPECT_FALSE(E().modified);
  Type("2 ");
  EXPECT_TRUE(E().modified);
  Scan(kAltU);
  EXPECT_FALSE(E().modified);  // back at what the file holds
  Scan(kAltU);
  EXPECT_TRUE(E().modified);
  // This save moves the saved place back to the start of the history. Redoing "1 " then counts as
  // a change, although the file held that very text after the first save.
  Scan(kF2);
  EXPECT_EQ(File(), Doc({"abc"}));
  Scan(kAltR);
  EXPECT_TRUE(E().modified);
}

TEST_F(Undo, APasteIsLiteralInDrawModeAndLcpAndOneStep) {
  Start(Doc({"abc", "def"}), Settings());
  Press("\x04");  // draw mode, Lcp on
  ASSERT_TRUE(E().drawMode && E().lcpMode);
  common::Locate(1, 2);
  common::scripted::PushPaste("x\x1bq\r\n\t1+2\ry");
  moxi::test::RunUntilIdle();
  // CR LF and a lone CR each make one line break, the tab becomes eight blanks, and Esc stays in
  // the text as a byte. The "bc" that followed the cursor ends up behind "y", on the third line.
  EXPECT_EQ(Lines(), (std::vector<std::string>{"ax\x1bq", "        1+2", "ybc", "def"}));
  EXPECT_EQ(Cursor(), std::make_pair(3, 2));
  EXPECT_EQ(RowText(2), "        1+2");
  Scan(kAltU);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"abc", "def"}));
  EXPECT_EQ(Cursor(), std::make_pair(1, 2));
}

TEST_F(Undo, AThousandStepsAndMoreAreKept) {
  Start(Doc({""}));
  // The blank ends each word, so every call makes a step of its own.
  for (int i = 0; i < 1200; ++i) Type(i % 2 ? "b " : "a ");
  EXPECT_EQ(E().history.position, 1200u);
  // The limit is well above 1200, so the count is ended by the bell and not by the limit.
  EXPECT_EQ(UntilBell(kAltU, 2000), 1200);
  EXPECT_EQ(Line(1), "");
  EXPECT_FALSE(E().modified);
}

TEST_F(Undo, LoadingAnotherDocumentClearsTheHistory) {
  testing_support::WriteFile("other.txt", "other\r\n");
  Start(Doc({"abc"}));
  Type("x");
  // Saved first, so that Shift+F2 goes straight to the file name; with unsaved changes it would
  // take the next key as the answer to a question.
  Scan(kF2);
  moxi::test::QueueScan(kShiftF2);
  moxi::test::Queue("other.txt\r");
  moxi::test::RunUntilIdle();
  ASSERT_EQ(Line(1), "other");
  const int bells = common::scripted::BellCount();
  // The step that typed "x" belongs to the old document. Were it still in the history, this undo
  // would alter other.txt's text instead of ringing the bell.
  Scan(kAltU);
  EXPECT_EQ(common::scripted::BellCount(), bells + 1);
  EXPECT_EQ(Line(1), "other");
}

}  // namespace
}  // namespace core_test
