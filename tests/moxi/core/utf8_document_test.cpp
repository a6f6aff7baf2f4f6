// UTF-8 documents: converted on loading, written back in UTF-8 with their
// own line ends, refused when GB2312 cannot hold them.
#include <gtest/gtest.h>

#include "moxi/core/lines.h"
#include "tests/moxi/core/editor_fixture.h"

namespace core_test {
namespace {

using testing_support::WriteFile;

constexpr char kBackspace[] = "\x08";

class Utf8Document : public EditorTest {};

const std::string kUtf8Table =
    "水果表\n"
    "┌──┬──┐\n"
    "│名称│数量│\n"
    "├──┼──┤\n"
    "│苹果│  12│\n"
    "└──┴──┘\n";

TEST_F(Utf8Document, OpensConvertedAndSavesInUtf8WithItsLineEnds) {
  Start(kUtf8Table);
  EXPECT_EQ(E().lineCount, 6);
  EXPECT_EQ(Line(3), Gb("│名称│数量│"));
  EXPECT_EQ(RowText(5), "│苹果│  12│");
  EXPECT_EQ(Status().substr(0, 14), "doc.txt___UTF8");
  Type("新");
  Scan(kF2);
  EXPECT_EQ(File(), "新" + kUtf8Table);
}

// The flag set by an edit that is taken back: the file comes back byte for
// byte, mark, line ends and a last line without an end included.
TEST_F(Utf8Document, UnchangedDocumentSavesTheSameBytes) {
  const std::string files[] = {
      kUtf8Table,
      "\xEF\xBB\xBF" "第一行\r\n\r\n破折号——\r\n最后一行",
      "旧式\r行尾\r",
  };
  for (const std::string& file : files) {
    Start(file);
    ASSERT_TRUE(E().format.IsUtf8());
    Type("x");
    Press(kBackspace);
    ASSERT_TRUE(E().modified);
    Scan(kF2);
    EXPECT_EQ(File(), file);
  }
}

TEST_F(Utf8Document, GbDocumentThatIsAlsoUtf8StaysGb2312) {
  const std::string file = Gb("毛驴 ok") + "\r\n";  // C3 AB C2 BF: also UTF-8
  Start(file);
  EXPECT_FALSE(E().format.IsUtf8());
  EXPECT_EQ(Line(1), Gb("毛驴 ok"));
  EXPECT_EQ(Status().substr(0, 14), "doc.txt_______");
  Type("a");
  Scan(kF2);
  EXPECT_EQ(File(), "a" + file);
}

TEST_F(Utf8Document, CharacterWithoutACellIsRefusedAndTheNameAskedAgain) {
  WriteFile("euro.txt", "价格表\n单价 12e\xCC\x81\n");  // a combining acute accent
  EXPECT_EQ(moxi::test::StartForTest("euro.txt"), Outcome::InputEnded);
  EXPECT_EQ(RowText(11), "UTF-8 文件第 2 行第 9 列: 字符 U+0301 不能作双字节字符, 未打开。");
  EXPECT_EQ(RowText(12), "(Line 2, column 9: U+0301 fits no double-byte character; not opened)");
  EXPECT_EQ(RowText(9), std::string(14, ' ') + "请输入文件名( Please input the filename )?");
  EXPECT_EQ(Cursor(), std::make_pair(9, 15 + 12 + 2 + 25 + 2 + 2));
  EXPECT_EQ(File("euro.txt"), "价格表\n单价 12e\xCC\x81\n");

  // The next answer opens another file.
  WriteFile("doc.txt", "好\n");
  EXPECT_EQ(moxi::test::StartForTest("euro.txt\rdoc.txt"), Outcome::Idle);
  EXPECT_EQ(Line(1), Gb("好"));
  EXPECT_EQ(Status().substr(0, 14), "doc.txt___UTF8");
}

TEST_F(Utf8Document, InvalidBytesInAUtf8FileAreRefused) {
  WriteFile("bad.txt", "中文\n表格\xC0\xAF\n");
  EXPECT_EQ(moxi::test::StartForTest("bad.txt"), Outcome::InputEnded);
  EXPECT_EQ(RowText(11), "UTF-8 文件第 2 行第 5 列: 字节 C0 不是 UTF-8 字符, 未打开。");
  EXPECT_EQ(RowText(12), "(Line 2, column 5: bytes C0 are not UTF-8; not opened)");
}

// Shift+F2 to a refused file asks again; Enter goes back to the document,
// which is as it was.
TEST_F(Utf8Document, RefusedOtherFileKeepsTheCurrentDocument) {
  WriteFile("euro.txt", "\xCC\x81\n");
  Start(Doc({"abc"}));
  Type("x");
  moxi::test::QueueScan(kShiftF2);
  moxi::test::Queue("n");
  moxi::test::Queue("euro.txt\r");
  EXPECT_EQ(moxi::test::RunUntilIdle(), Outcome::InputEnded);
  EXPECT_EQ(RowText(1), "UTF-8 文件第 1 行第 1 列: 字符 U+0301 不能作双字节字符, 未打开。");
  EXPECT_EQ(RowText(4), "若编另一文件,请输入文件名");
  EXPECT_EQ(RowText(5), "Please input the filename?");

  Start(Doc({"abc"}));
  Type("x");
  moxi::test::QueueScan(kShiftF2);
  moxi::test::Queue("n");
  moxi::test::Queue("euro.txt\r\r");
  EXPECT_EQ(moxi::test::RunUntilIdle(), Outcome::Idle);
  EXPECT_EQ(Line(1), "xabc");
  EXPECT_TRUE(E().modified);
  EXPECT_EQ(Status().substr(0, 14), "doc.txt_______");
  EXPECT_EQ(RowText(1), "xabc");
}

// Saved under a new name, the document stays UTF-8; a new empty one is
// GB2312.
TEST_F(Utf8Document, SavedUnderANewNameTheFileKeepsTheEncoding) {
  Start("一\n二\n");
  Type("x");
  moxi::test::QueueScan(kShiftF2);
  moxi::test::Queue("y");
  moxi::test::Queue("copy.txt\r");
  moxi::test::Queue("new.txt\r");
  EXPECT_EQ(moxi::test::RunUntilIdle(), Outcome::Idle);
  EXPECT_EQ(File("copy.txt"), "x一\n二\n");
  EXPECT_EQ(File(), "一\n二\n");
  EXPECT_FALSE(E().format.IsUtf8());
  EXPECT_EQ(Status().substr(0, 14), "new.txt_______");
  Type("y");
  Scan(kF2);
  EXPECT_EQ(File("new.txt"), "y\r\n");
}

// A byte that is no character has no UTF-8 form and is not written into a
// UTF-8 document: the old file stays and the document counts as changed.
TEST_F(Utf8Document, TextWithoutUtf8FormIsNotSaved) {
  Start("一\n");
  Press("\x80");
  Scan(kF2);
  EXPECT_EQ(File(), "一\n");
  EXPECT_TRUE(E().modified);
  EXPECT_EQ(Status(), "cannot write doc.txt as UTF-8: 80 at line 1, column 1");
  // The rulings of line type 2 have one. (The failure took the cursor to
  // the top, onto the code.)
  EXPECT_EQ(Cursor(), std::make_pair(1, 1));
  Scan(kDel);
  Press("\xA6\xE6");
  Scan(kF2);
  EXPECT_EQ(File(), "\xEF\xB8\xBD一\n");  // U+FE3D
  Start(File());
  EXPECT_EQ(Line(1), "\xA6\xE6" + Gb("一"));
}

// A file of neither form opens as GB2312 bytes. Taking out the pair that
// is no UTF-8 leaves 一 in UTF-8 (E4 B8 80): saved as it is, it would open
// as a UTF-8 document next time. The save fails and names the stray byte;
// without it the file is GB2312 again and is saved.
TEST_F(Utf8Document, GbDocumentThatWouldReadBackAsUtf8IsNotSaved) {
  Start("x\r\n\xE4\xB8\x80\xB0\xA1\r\n");
  ASSERT_FALSE(E().format.IsUtf8());
  Scan(kDown);
  Scan(kEnd);
  Press(kBackspace);
  Scan(kF2);
  EXPECT_EQ(File(), "x\r\n\xE4\xB8\x80\xB0\xA1\r\n");
  EXPECT_TRUE(E().modified);
  EXPECT_EQ(Status(), "cannot write doc.txt as GB2312, it reads as UTF-8: 80 at line 2, column 3");
  Scan(kDown);
  Scan(kEnd);
  Press(kBackspace);
  Scan(kF2);
  EXPECT_EQ(File(), "x\r\n\xE4\xB8\r\n");
  EXPECT_FALSE(E().modified);
}

// What is left of a UTF-8 document can be GB2312 text as well (· is C2 B7,
// 路 in GB2312): the save adds a byte order mark, so it opens as it was.
// Left as ASCII it needs none.
TEST_F(Utf8Document, Utf8DocumentThatWouldReadBackAsGb2312GetsAMark) {
  Start("一\n·\n");
  Scan(kDel);  // 一
  Scan(kDel);  // the line end
  Scan(kF2);
  EXPECT_EQ(File(), "\xEF\xBB\xBF·\n");
  Start(File());
  EXPECT_TRUE(E().format.IsUtf8());
  EXPECT_EQ(Line(1), Gb("·"));
  Start("一\nab\n");
  Scan(kDel);
  Scan(kDel);
  Scan(kF2);
  EXPECT_EQ(File(), "ab\n");
}

// A UTF-8 document of 9000 lines is written in pieces: the bytes come back
// whole with the edit, the last line without its end as it was, and text
// that UTF-8 cannot hold on line 8500 is named there before anything is
// written.
TEST_F(Utf8Document, LongDocumentSavesWholeAndNamesItsFaults) {
  std::string file;
  for (int i = 1; i <= 9000; ++i) file += "第 " + std::to_string(i) + " 行\n";
  file.pop_back();
  Start(file);
  ASSERT_TRUE(E().format.IsUtf8());
  ASSERT_EQ(E().lineCount, 9000);
  Type("新");
  Scan(kF2);
  EXPECT_EQ(File(), "新" + file);
  moxi::SetLine(8500, "\x80");  // a stray byte: no UTF-8 form
  E().modified = true;
  Scan(kF2);
  EXPECT_EQ(File(), "新" + file);
  EXPECT_EQ(Status(), "cannot write doc.txt as UTF-8: 80 at line 8500, column 1");
}

TEST_F(Utf8Document, LongNamesLeaveRoomForTheMark) {
  WriteFile("a-long-name.txt", "中\n");
  Start(nullptr, "", "a-long-name.txt");
  EXPECT_EQ(Status().substr(0, 15), "a-long-na_UTF8_");
}

}  // namespace
}  // namespace core_test
