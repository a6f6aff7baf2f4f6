// Documents with characters GB2312 lacks: GBK, GB18030 and UTF-8 files open,
// show, edit and save as themselves, with Python's codecs and iconv as the
// reference for the bytes.
#include <gtest/gtest.h>

#include "common/document_encoding.h"
#include "common/extra_characters.h"
#include "common/gb2312_conversion.h"
#include "common/scripted.h"
#include "moxi/core/screen.h"
#include "tests/harness/codecs.h"
#include "tests/moxi/core/editor_fixture.h"

namespace core_test {
namespace {

using testing_support::Iconv;
using testing_support::PythonEncoded;

constexpr char kCtrlF[] = "\x06";  // Lcp mode
constexpr char kBackspace[] = "\x08";

class BeyondGb2312 : public EditorTest {
 protected:
  // F5 and an answer ended by Enter.
  void Search(const std::string& utf8) {
    moxi::test::QueueScan(kF5);
    moxi::test::Queue(common::SuiteText(utf8) + "\r");
    ASSERT_EQ(moxi::test::RunUntilIdle(), Outcome::Idle);
  }
  std::pair<int, int> Place() { return {moxi::CursorLine(), moxi::CursorPos()}; }
};

// Lines in UTF-8, each ended by CR LF.
std::string Text(std::initializer_list<std::string> lines) { return Doc(lines); }

const std::string kNames = Text({
    "姓名表",
    "┌────┬─┐",
    "│朱镕基  │12│",
    "│王堃    │ 3│",
    "└────┴─┘",
});

TEST_F(BeyondGb2312, GbkTableOfRareNames) {
  Start(PythonEncoded(kNames, "gbk"));
  EXPECT_EQ(E().format.encoding, common::Encoding::kGbk);
  EXPECT_EQ(Status().substr(0, 14), "doc.txt____GBK");
  EXPECT_EQ(RowText(3), "│朱镕基  │12│");
  EXPECT_EQ(RowText(4), "│王堃    │ 3│");

  // The cursor moves over a rare name by whole characters.
  Goto(3, 3);
  for (int col : {5, 7, 9}) {
    Scan(kRight);
    EXPECT_EQ(Cursor(), std::make_pair(3, col));
  }
  // Typed beside the name in Lcp mode the letter stays in the cell and
  // every ruling keeps its column.
  Press(kCtrlF);
  ASSERT_TRUE(E().lcpMode);
  Type("x");
  EXPECT_EQ(RowText(3), "│朱镕基x │12│");
  EXPECT_EQ(Line(3), common::SuiteText("│朱镕基x │12│"));
  Press(kCtrlF);

  Goto(1, 1);
  Search("/镕基");
  EXPECT_EQ(Place(), std::make_pair(3, 5));
  Search("/堃");
  EXPECT_EQ(Place(), std::make_pair(4, 5));

  Scan(kF2);
  EXPECT_EQ(File(), PythonEncoded(Text({"姓名表", "┌────┬─┐", "│朱镕基x │12│",
                                        "│王堃    │ 3│", "└────┴─┘"}),
                                  "gbk"));
  EXPECT_EQ(Status().substr(0, 14), "doc.txt____GBK");
}

TEST_F(BeyondGb2312, Gb18030DocumentWithFourByteCharacters) {
  const std::string text = Text({"䶮 ö 𠀀", "表格"});
  Start(PythonEncoded(text, "gb18030"));
  EXPECT_EQ(E().format.encoding, common::Encoding::kGb18030);
  EXPECT_EQ(Status().substr(0, 14), "doc.tx_GB18030");
  EXPECT_EQ(RowText(1), "䶮 ö 𠀀");
  EXPECT_EQ(Line(1).size(), 8u);  // two bytes for each character
  Scan(kEnd);
  EXPECT_EQ(Cursor(), std::make_pair(1, 9));
  Press(kBackspace);
  Type("x");
  Scan(kF2);
  EXPECT_EQ(File(), PythonEncoded(Text({"䶮 ö x", "表格"}), "gb18030"));
}

TEST_F(BeyondGb2312, Utf8DocumentWithExtensionBAndEmoji) {
  Start("𠀀😀表格\n镕\n");
  EXPECT_TRUE(E().format.IsUtf8());
  EXPECT_EQ(RowText(1), "𠀀😀表格");
  Goto(2, 3);
  Type("😀");
  Scan(kF2);
  EXPECT_EQ(File(), "𠀀😀表格\n镕😀\n");
}

// A character that GB2312 lacks, typed into a GB2312 document, makes it a
// GBK file, or a GB18030 one where GBK lacks it too; the GB2312 bytes stay.
TEST_F(BeyondGb2312, TypedCharacterWidensAGb2312Document) {
  Start(Gb("王先生") + "\r\n");
  EXPECT_EQ(Status().substr(0, 14), "doc.txt_______");
  Goto(1, 3);
  const int bells = common::scripted::BellCount();
  Type("堃");
  EXPECT_EQ(common::scripted::BellCount(), bells);
  EXPECT_EQ(RowText(1), "王堃先生");
  Scan(kF2);
  EXPECT_EQ(File(), Gb("王") + "\x88\xD2" + Gb("先生") + "\r\n");
  EXPECT_EQ(File(), PythonEncoded("王堃先生\r\n", "gbk"));
  EXPECT_EQ(Status().substr(0, 14), "doc.txt____GBK");
  Type("𠀀");
  Scan(kF2);
  EXPECT_EQ(File(), PythonEncoded("王堃𠀀先生\r\n", "gb18030"));
  EXPECT_EQ(Status().substr(0, 14), "doc.tx_GB18030");
}

// A paste brings them in as typing does; only what fits no cell is left out.
TEST_F(BeyondGb2312, PastedCharactersGoInWhole) {
  Start(Doc({"ab"}));
  Goto(1, 2);
  common::scripted::PushPaste("镕😀e\xCC\x81");
  ASSERT_EQ(moxi::test::RunUntilIdle(), Outcome::Idle);
  EXPECT_EQ(RowText(1), "a镕😀eb");
  Scan(kF2);
  EXPECT_EQ(File(), PythonEncoded("a镕😀eb\r\n", "gb18030"));
}

// Whatever its encoding, a document keeps its own line ends, and a last
// line without one.
TEST_F(BeyondGb2312, LineEndsStayAsTheFileHasThem) {
  const std::string files[] = {
      "abc\n" + Gb("中文") + "\n",
      "abc\r" + Gb("中文") + "\r",
      "abc\nlast",
      PythonEncoded("王堃\r\n表\r\n", "gbk"),
      PythonEncoded("王堃\n表", "gbk"),
  };
  for (const std::string& file : files) {
    Start(file);
    Type("x");
    Scan(kF2);
    EXPECT_EQ(File(), "x" + file);
  }
}

// glibc writes GB2312's A1AA as U+2015 and A1A4 as U+30FB: a file iconv made
// opens as UTF-8, reads as the editor's dash and dot, and goes back the same.
TEST_F(BeyondGb2312, Utf8MadeByIconvComesBackByteForByte) {
  const std::string gb = Gb("破折号——间隔号·") + "\r\n" + Gb("第二行") + "\r\n";
  const std::string utf8 = Iconv(gb, "GB2312", "UTF-8");
  ASSERT_NE(utf8.find("\xE2\x80\x95"), std::string::npos);  // U+2015
  Start(utf8);
  EXPECT_TRUE(E().format.IsUtf8());
  EXPECT_EQ(Line(1), Gb("破折号——间隔号·"));
  Type("x");
  Press(kBackspace);
  ASSERT_TRUE(E().modified);
  Scan(kF2);
  EXPECT_EQ(File(), utf8);
  // A dash typed into it is written the way the file writes its dashes.
  Type("—");
  Scan(kF2);
  EXPECT_EQ(File(), Iconv(Gb("—") + gb, "GB2312", "UTF-8"));

  // Both spellings in one file: each comes back as it was.
  const std::string both = "— ― · ・\n";
  Start(both);
  Type("x");
  Press(kBackspace);
  Scan(kF2);
  EXPECT_EQ(File(), both);
}

// A file of neither form opens as bytes. Taking out its stray C4h leaves
// valid GBK, where the stray A9h and the "a" behind it are one character:
// saved so, it would open as other text. The save fails and names them.
TEST_F(BeyondGb2312, BytesThatWouldReadBackAsGbkAreNotSaved) {
  const std::string file = "\xC4\r\n \xA9" "abc\r\n";
  Start(file);
  Scan(kDel);
  Scan(kF2);
  EXPECT_EQ(File(), file);
  EXPECT_TRUE(E().modified);
  EXPECT_EQ(Status(), "cannot write doc.txt as GB2312, it reads otherwise: A9 61 at line 2, column 2");
}

TEST_F(BeyondGb2312, DocumentNeedingMoreCodesThanAreFreeIsRefused) {
  // Ideographs of extension B not met before, one more than the free codes left.
  const int wanted = common::FreeCodeCount() - common::ExtraCodesAssigned() + 1;
  std::string text;
  for (int i = 0; i < wanted; ++i) {
    common::AppendUtf8(static_cast<char32_t>(0x23000 + i), &text);
    if (i % 30 == 29) text += "\n";
  }
  testing_support::WriteFile("many.txt", text);
  const int assigned = common::ExtraCodesAssigned();
  EXPECT_EQ(moxi::test::StartForTest("many.txt"), Outcome::InputEnded);
  const char32_t last = static_cast<char32_t>(0x23000 + wanted - 1);
  char code[16];
  std::snprintf(code, sizeof code, "U+%X", static_cast<unsigned>(last));
  const int line = (wanted - 1) / 30 + 1, column = (wanted - 1) % 30 * 2 + 1;
  EXPECT_EQ(RowText(11), "UTF-8 文件第 " + std::to_string(line) + " 行第 " + std::to_string(column) +
                             " 列: 字符 " + code + " 已无空余的自造字编码, 未打开。");
  EXPECT_NE(RowText(12).find(std::string("no free code is left for ") + code), std::string::npos)
      << RowText(12);
  // The refused file took no codes: the next document still gets them.
  EXPECT_EQ(common::ExtraCodesAssigned(), assigned);
  EXPECT_EQ(File("many.txt"), text);
  Start("王堃\n");
  EXPECT_EQ(RowText(1), "王堃");
}

}  // namespace
}  // namespace core_test
