// Code pages of character fields: which one a file says it uses, and the
// conversion of its values and field names to GB2312.
#include <gtest/gtest.h>

#include "common/files.h"
#include "tests/harness/scratch.h"
#include "tests/veld/support.h"
#include "veld/code_page.h"
#include "veld/dbf_reader.h"

namespace veld_test {
namespace {

using testing_support::ScratchDir;
using testing_support::WriteFile;
using veld::CodePage;

// The square that stands in the converted text for whatever could not be taken over.
const std::string kMark = G("□");

// Case, separators, a leading byte order mark and a line end do not matter to the name. A text
// with two names, such as "UTF-8 GBK", gives no code page, just as an unknown one does.
TEST(VeldCodePage, NamesWrittenInCpgFiles) {
  struct Case {
    const char* content;
    std::optional<CodePage> cp;
  } cases[] = {
      {"UTF-8", CodePage::kUtf8},      {"utf8\r\n", CodePage::kUtf8},   {"65001", CodePage::kUtf8},
      {"\xEF\xBB\xBFUTF-8", CodePage::kUtf8},
      {"936", CodePage::kGbk},         {"CP936", CodePage::kGbk},       {"cp_936", CodePage::kGbk},
      {"ANSI 936", CodePage::kGbk},    {"GBK", CodePage::kGbk},         {"x-gbk", CodePage::kGbk},
      {"windows-936", CodePage::kGbk}, {"GB18030", CodePage::kGbk},     {"54936", CodePage::kGbk},
      {"GB2312", CodePage::kGb2312},   {"gb_2312-80", CodePage::kGb2312}, {"EUC-CN", CodePage::kGb2312},
      {"20936", CodePage::kGb2312},
      {"1252", std::nullopt},          {"ISO-8859-1", std::nullopt},    {"", std::nullopt},
      {"UTF-8 GBK", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(veld::CodePageNamed(c.content), c.cp) << c.content;
  // The language driver byte from the file header. Both 4Dh and 7Ah mean GBK, while 0 and 57h give
  // no answer, so the caller falls back on its default.
  EXPECT_EQ(veld::CodePageOfDriver(0x4D), CodePage::kGbk);
  EXPECT_EQ(veld::CodePageOfDriver(0x7A), CodePage::kGbk);
  EXPECT_EQ(veld::CodePageOfDriver(0x57), std::nullopt);  // ANSI: as today
  EXPECT_EQ(veld::CodePageOfDriver(0), std::nullopt);
}

// Values come into the suite's text: characters beyond GB2312 take their
// extra codes (shown here as the characters they stand for), what is no
// character or fits no cell becomes the mark.
TEST(VeldCodePage, ValuesBecomeTheSuitesTextWithAMarkForWhatIsNoCharacter) {
  // The two flags are independent. clean is the expected return value and turns false once a mark
  // was needed; beyond tells that a character outside GB2312 was kept. The euro sign is clean and
  // beyond, a combining accent neither.
  struct Case {
    const char* name;
    CodePage cp;
    std::string in;
    std::string shown;  // the text in UTF-8
    bool clean, beyond;
  } cases[] = {
      {"UTF-8 Chinese and ASCII", CodePage::kUtf8, "\xE5\xBC\xA0\xE4\xB8\x89 12.50", "张三 12.50", true, false},
      {"UTF-8 middle dot", CodePage::kUtf8, "\xC2\xB7", "·", true, false},
      {"UTF-8 beyond GB2312", CodePage::kUtf8, "\xE7\x8E\x8B\xE9\x95\x95", "王镕", true, true},
      {"UTF-8 emoji", CodePage::kUtf8, "a\xF0\x9F\x98\x80z", "a😀z", true, true},
      {"UTF-8 combining mark", CodePage::kUtf8, "e\xCC\x81", "e□", false, false},
      {"UTF-8 cut character", CodePage::kUtf8, "\xE5\xBC\xA0\xE4\xB8", "张□", false, false},
      {"UTF-8 stray bytes", CodePage::kUtf8, "a\x80\x80z\xFF", "a□z□", false, false},
      {"UTF-8 overlong", CodePage::kUtf8, "\xC0\xAF", "□", false, false},
      {"UTF-8 surrogate", CodePage::kUtf8, "\xED\xA0\x80", "□", false, false},
      {"UTF-8 dashes and a dot", CodePage::kUtf8, "——·", "——·", true, false},
      {"UTF-8 dash as glibc spells it", CodePage::kUtf8, "\xE2\x80\x95", "—", true, false},
      {"UTF-8 ruling of line type 2", CodePage::kUtf8, "\xEF\xB8\xBD", "\xEF\xB8\xBD", true, false},
      {"GBK ruling of line type 2", CodePage::kGbk, "\xA6\xE6", "\xEF\xB8\xBD", true, false},
      {"GBK inside GB2312", CodePage::kGbk, "\xD5\xC5\xC8\xFD", "张三", true, false},
      {"GBK beyond GB2312", CodePage::kGbk, "\xCD\xF5\xE9\x46", "王镕", true, true},
      {"GB18030 euro in a GB2312 row", CodePage::kGbk, "\xA2\xE3", "€", true, true},
      {"GB18030 four bytes", CodePage::kGbk, "x\x94\x39\xFC\x36y", "x😀y", true, true},
      {"GBK lone lead byte", CodePage::kGbk, "ab\xD5", "ab□", false, false},
      {"GB2312 kept as stored", CodePage::kGb2312, "\xD5\xC5 \xA1\xAA", "张 —", true, false},
      {"GB2312 with a GBK pair", CodePage::kGb2312, "\xE9\x46", "镕", true, true},
      {"GB2312 lone lead byte", CodePage::kGb2312, "ab\xD5", "ab□", false, false},
      {"GB2312 stray byte", CodePage::kGb2312, "\xFF" "a", "□a", false, false},
      {"empty", CodePage::kUtf8, "", "", true, false},
  };
  for (const Case& c : cases) {
    // Both results start out wrong on purpose: old text in out, and beyond opposite to what is
    // expected. A conversion that left either untouched would fail, even for the empty input.
    std::string out = "old";
    bool beyond = !c.beyond;
    EXPECT_EQ(veld::ToGb2312(c.cp, c.in, &out, &beyond), c.clean) << c.name;
    // Turned back to UTF-8 for the comparison, so that the extra codes show as the characters they
    // stand for.
    EXPECT_EQ(common::Utf8(out), c.shown) << c.name;
    EXPECT_EQ(beyond, c.beyond) << c.name;
    // Nothing but whole pairs of high bytes and single bytes below them.
    for (size_t i = 0; i < out.size(); ++i) {
      // For a high byte the inner ++i steps onto its partner, so pairs are checked as units. The
      // GBK pair E9 46, whose second byte is low, must therefore come out as a different pair. A
      // high byte at the very end meets the string's closing zero and fails.
      if (!common::IsHighByte(static_cast<unsigned char>(out[i]))) continue;
      EXPECT_TRUE(common::IsHighByte(static_cast<unsigned char>(out[++i]))) << c.name;
    }
  }
}

class VeldCodePageFileTest : public ::testing::Test {
 protected:
  void SetUp() override { s = NewState(); }
  // Opens a two-record file whose names and values are in the given bytes.
  void Open(const std::string& name, const std::string& city1, unsigned char driver = 0) {
    // The first field is 12 bytes wide, and tests work out the trailing blanks from that. The
    // second record holds plain ASCII, which reads alike in each code page used here.
    std::vector<DbfField> fields = {{name, 'C', 12, ""}, {"N", 'N', 4, ""}};
    WriteFile("data.dbf", MakeDbf(fields, {{{city1, "1"}}, {{"Beijing", "2"}}}, {.languageDriver = driver}));
    // -1 means that OpenDataFile returned instead of ending the run. A failed ASSERT leaves Open
    // alone, not the test that called it.
    ASSERT_EQ(ExitStatusOf([&] { veld::OpenDataFile(s, "data"); }), -1) << ScreenText();
    ASSERT_TRUE(veld::ReadRecord(s, 1));
  }
  ScratchDir dir;
  veld::State s;
};

TEST_F(VeldCodePageFileTest, CpgFileThenLanguageDriverThenGb2312) {
  // The same name and city in two encodings. Each case stores one of them, and all must come out
  // as the same GB2312 text.
  const std::string utf8Name = "\xE5\x9F\x8E\xE5\xB8\x82", utf8City = "\xE5\x8C\x97\xE4\xBA\xAC";  // 城市 北京
  const std::string gbkName = G("城市"), gbkCity = G("北京");
  struct Case {
    const char* name;
    const char* cpgFile;  // nullptr: none
    const char* cpg;
    unsigned char driver;
    std::string fieldName, city;
    const char* screen;  // the code-page line, nullptr when there is none
  } cases[] = {
      {"UTF-8 .cpg", "data.cpg", "UTF-8\n", 0, utf8Name, utf8City, "read as UTF-8"},
      {".cpg found without regard to case", "DATA.CPG", "utf-8", 0x57, utf8Name, utf8City, "read as UTF-8"},
      {".cpg before the driver", "data.cpg", "UTF-8", 0x4D, utf8Name, utf8City, "read as UTF-8"},
      {"CP936 .cpg", "data.cpg", "CP936", 0, gbkName, gbkCity, "read as GBK"},
      {"driver 4Dh", nullptr, "", 0x4D, gbkName, gbkCity, "read as GBK"},
      {"driver 7Ah", nullptr, "", 0x7A, gbkName, gbkCity, "read as GBK"},
      {"unknown .cpg, then the driver", "data.cpg", "1252", 0x7A, gbkName, gbkCity, "代码页文件 data.cpg 所写的代码页 \"1252\" 不认识"},
      {"GB2312 .cpg", "data.cpg", "GB2312", 0, gbkName, gbkCity, nullptr},
      {"nothing said", nullptr, "", 0, gbkName, gbkCity, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Cases share one folder, so the state is renewed and both spellings of the .cpg file are
    // removed. A leftover would outrank the language driver of the next case.
    s = NewState();
    common::RemoveFile("data.cpg");
    common::RemoveFile("DATA.CPG");
    if (c.cpgFile) WriteFile(c.cpgFile, c.cpg);
    Open(c.fieldName, c.city, c.driver);
    EXPECT_EQ(s.data.fields[0].title, G("城市"));
    // The blanks are those of the stored field and are not filled up after conversion. The UTF-8
    // city takes 6 of 12 bytes, leaving 4 bytes of GB2312 and 6 blanks, 10 in all; the GBK city
    // takes 4 and gives the full 12.
    EXPECT_EQ(s.data.fields[0].value, G("北京") + std::string(12 - c.city.size(), ' '));
    EXPECT_EQ(s.data.fields[0].marked, 0);
    std::string screen = ScreenText();
    // When the text is taken as GB2312, whether by a .cpg file or by default, no line about the
    // code page may appear.
    if (c.screen) EXPECT_NE(screen.find(c.screen), std::string::npos) << screen;
    else EXPECT_EQ(screen.find("Characters are read as"), std::string::npos) << screen;
  }
}

TEST_F(VeldCodePageFileTest, Utf8DashesAreTheEditorsDashes) {
  WriteFile("data.cpg", "UTF-8");
  // In UTF-8 the two dashes take 3 bytes each and the dot 2, so 8 of the 12 bytes are used and 4
  // blanks remain.
  Open("N1", "——·");
  EXPECT_EQ(s.data.fields[0].value, "\xA1\xAA\xA1\xAA\xA1\xA4" + std::string(12 - 8, ' '));
  EXPECT_EQ(s.data.fields[0].marked, 0);
}

TEST_F(VeldCodePageFileTest, MarkedValuesAndNamesAreCountedAndShown) {
  WriteFile("data.cpg", "UTF-8");
  // Six bytes of UTF-8 in a field of 12, hence the six blanks in the expected value.
  Open("\xE7\x8E\x8B\xE9\x95\x95", "\xE7\x8E\x8B\xE9\x95\x95");  // 王镕: taken as they are
  EXPECT_EQ(common::Utf8(s.data.fields[0].title), "王镕");
  EXPECT_EQ(common::Utf8(s.data.fields[0].value), "王镕      ");
  EXPECT_EQ(s.data.fields[0].marked, 0);
  // A character kept by an extra code counts as beyond and not as marked.
  EXPECT_EQ(s.data.fields[0].beyond, 1);

  // Starts the counts again. The .cpg file from above is still there, so this file is read as
  // UTF-8 too.
  s = NewState();
  Open("e\xCC\x81", "\xE7\x8E\x8B\xCC\x81");  // combining marks
  EXPECT_EQ(s.data.fields[0].title, "e" + kMark);
  // The city takes 3 + 2 bytes in UTF-8, which leaves 7 blanks behind it. The lone accent turns
  // into one mark.
  EXPECT_EQ(s.data.fields[0].value, G("王") + kMark + "       ");
  EXPECT_EQ(s.data.fields[0].marked, 1);
  ASSERT_TRUE(veld::ReadRecord(s, 2));
  // The count runs over the records read: the plain second value neither raises it nor sets it
  // back.
  EXPECT_EQ(s.data.fields[0].marked, 1);
  // Marked field names are counted apart from marked values.
  EXPECT_NE(ScreenText().find("1 field names held characters GB2312 lacks"), std::string::npos) << ScreenText();
}

}  // namespace
}  // namespace veld_test
