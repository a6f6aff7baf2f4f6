#include "common/document_encoding.h"
#include "common/extra_characters.h"

#include <gtest/gtest.h>

#include <set>

using namespace common;

namespace {

const std::string kBom = "\xEF\xBB\xBF";

TEST(DocumentEncoding, WhichFilesAreUtf8Documents) {
  struct Case {
    const char* what;
    std::string file;
    bool utf8, bom;
    std::vector<std::string> lines;  // GB2312
  };
  const Case cases[] = {
      {"ASCII", "abc\ndef\n", false, false, {"abc", "def"}},
      {"GB2312", Gb("中文\r\n表格"), false, false, {Gb("中文"), Gb("表格")}},
      // C3AB C2BF is also UTF-8 (U+00EB U+00BF): GB2312 wins.
      {"GB2312 that is valid UTF-8", Gb("毛驴 ok\r\n"), false, false, {Gb("毛驴 ok")}},
      {"row-06 rulings", "\xA6\xB2\xA6\xA4\xA6\xB6\r\n", false, false, {"\xA6\xB2\xA6\xA4\xA6\xB6"}},
      {"UTF-8", "中文\n表格\n", true, false, {Gb("中文"), Gb("表格")}},
      {"byte order mark", kBom + "abc\r\n", true, true, {"abc"}},
      // EF BB, BF A1 are two GB2312 pairs, A1 alone is no UTF-8.
      {"GB2312 starting like a mark", "\xEF\xBB\xBF\xA1\r\n", false, false, {"\xEF\xBB\xBF\xA1"}},
      // A stray byte: closer to GB2312 than to UTF-8, read as it always was.
      {"GB2312 with a stray byte", Gb("中文表格") + "\x80\r\n", false, false,
       {Gb("中文表格") + "\x80"}},
  };
  for (const Case& c : cases) {
    DecodedDocument d = DecodeDocument(c.file);
    EXPECT_FALSE(d.fault) << c.what;
    EXPECT_EQ(d.format.IsUtf8(), c.utf8) << c.what;
    EXPECT_EQ(d.format.byteOrderMark, c.bom) << c.what;
    EXPECT_EQ(d.lines, c.lines) << c.what;
  }
}

TEST(DocumentEncoding, RefusedFilesNameLineAndColumn) {
  struct Case {
    const char* what;
    std::string file;
    EncodingFault::Kind kind;
    int line, column;
    std::string code;
  };
  const Case cases[] = {
      // The column counts GB2312 bytes: two for each Chinese character.
      {"combining mark", "第一行\r\nab中文e\xCC\x81x\r\n", EncodingFault::NoCell, 2, 8, "U+0301"},
      {"zero width after LF lines", "一\n二\n\n三\xE2\x80\x8B\n", EncodingFault::NoCell, 4, 3, "U+200B"},
      {"invalid byte", "中文表格\n数量\xFF\n", EncodingFault::NotUtf8, 2, 5, "FF"},
      {"cut sequence", "中文表格\r\n\xE4\xB8", EncodingFault::NotUtf8, 2, 1, "E4 B8"},
      {"after a mark", kBom + "abc\xFF", EncodingFault::NotUtf8, 1, 4, "FF"},
      {"lone CR ends a line", "表\r\xEF\xBD\xB1", EncodingFault::NoCell, 2, 1, "U+FF71"},
  };
  for (const Case& c : cases) {
    DecodedDocument d = DecodeDocument(c.file);
    ASSERT_TRUE(d.fault) << c.what;
    EXPECT_TRUE(d.lines.empty()) << c.what;
    EXPECT_EQ(d.fault->kind, c.kind) << c.what;
    EXPECT_EQ(d.fault->line, c.line) << c.what;
    EXPECT_EQ(d.fault->column, c.column) << c.what;
    EXPECT_EQ(FaultCode(*d.fault), c.code) << c.what;
  }
}

// Loading and writing back without a change gives the same bytes.
TEST(DocumentEncoding, Utf8DocumentsWriteBackTheirOwnBytes) {
  const std::string files[] = {
      "中文\n┌─┬─┐\n│数│量│\n└─┴─┘\n",
      "中文\r\n表格\r\n",
      "中文\r表格\r",
      "中文\n表格",  // no line end after the last line
      kBom + "中文\r\n\r\n表格\r\n",
      kBom,
      "破折号——和间隔号·\n",  // A1AA and A1A4 in the national standard's mapping
  };
  for (const std::string& file : files) {
    DecodedDocument d = DecodeDocument(file);
    ASSERT_FALSE(d.fault) << file;
    ASSERT_TRUE(d.format.IsUtf8()) << file;
    EncodedDocument e = EncodeDocument(d.lines, d.format);
    ASSERT_FALSE(e.fault) << file;
    EXPECT_EQ(e.bytes, file);
  }
  EXPECT_EQ(DecodeDocument("——·\n").lines, std::vector<std::string>{"\xA1\xAA\xA1\xAA\xA1\xA4"});
}

TEST(DocumentEncoding, MixedLineEndsBecomeTheMostFrequentOne) {
  DecodedDocument d = DecodeDocument("一\r\n二\n三\n四\r\n五\n");
  ASSERT_TRUE(d.format.IsUtf8());
  EXPECT_EQ(d.format.lineEnd, LineEnd::Lf);
  EXPECT_EQ(EncodeDocument(d.lines, d.format).bytes, "一\n二\n三\n四\n五\n");
  // A tie goes to the first one.
  EXPECT_EQ(DecodeDocument("一\r\n二\n").format.lineEnd, LineEnd::CrLf);
}

TEST(DocumentEncoding, GbDocumentsAreWrittenAsTheyWere) {
  const std::vector<std::string> lines = {"\xA6\xE6\xAA\xA1", "", "\x80 x"};
  EncodedDocument e = EncodeDocument(lines, DocumentFormat());
  EXPECT_FALSE(e.fault);
  EXPECT_EQ(e.bytes, "\xA6\xE6\xAA\xA1\r\n\r\n\x80 x\r\n");
}

TEST(DocumentEncoding, TextThatUtf8CannotHoldIsNotWritten) {
  DocumentFormat utf8;
  utf8.encoding = Encoding::kUtf8;
  utf8.lineEnd = LineEnd::Lf;
  struct Case {
    std::vector<std::string> lines;
    int line, column;
    std::string code;
  };
  const Case cases[] = {
      {{"ok", Gb("表") + "a\x80"}, 2, 4, "80"},
      {{"a\xB0"}, 1, 2, "B0"},  // a first byte alone
  };
  for (const Case& c : cases) {
    EncodedDocument e = EncodeDocument(c.lines, utf8);
    ASSERT_TRUE(e.fault) << c.code;
    EXPECT_TRUE(e.bytes.empty());
    EXPECT_EQ(e.fault->kind, EncodingFault::NoUtf8Form);
    EXPECT_EQ(e.fault->line, c.line) << c.code;
    EXPECT_EQ(e.fault->column, c.column) << c.code;
    EXPECT_EQ(FaultCode(*e.fault), c.code);
  }
}

// Every character a UTF-8 document can hold has one pair and back: the
// characters of GB2312 and the rulings of line type 2, nothing else.
TEST(DocumentEncoding, PairsAndCodePointsMatchOneToOne) {
  std::set<char32_t> seen;
  for (int a = 0xA1; a <= 0xFE; ++a) {
    for (int b = 0xA1; b <= 0xFE; ++b) {
      const char32_t cp = CodePointOfPair(static_cast<unsigned char>(a), static_cast<unsigned char>(b));
      if (!cp) continue;
      EXPECT_TRUE(seen.insert(cp).second) << std::hex << a << b;
      EXPECT_EQ(PairOfCodePoint(cp), static_cast<unsigned>(a << 8 | b)) << std::hex << a << b;
    }
  }
  // 7445 characters, and the four rulings of line type 2 that GB2312 lacks.
  EXPECT_EQ(seen.size(), 7445u + 4u);
  EXPECT_NE(CodePointOfPair(0xA6, 0xE6), 0u);
  EXPECT_EQ(CodePointOfPair(0xA6, 0xE7), 0u);
  EXPECT_EQ(PairOfCodePoint(0x20AC), 0u);
  EXPECT_EQ(PairOfCodePoint(0x2014), 0xA1AAu);
}

}  // namespace

namespace {

// GB2312 bytes about to be saved: those that would open as UTF-8 again, or
// be refused, name the first byte that breaks the GB2312 form.
TEST(DocumentEncoding, GbBytesThatWouldNotOpenAsGb2312) {
  struct Case {
    const char* what;
    std::string file;
    bool reads;  // as something other than GB2312
    int line, column;
    std::string code;
  };
  const Case cases[] = {
      {"GB2312", Gb("中文\r\n表格\r\n"), false, 0, 0, ""},
      {"stray byte, closer to GB2312", Gb("中文表格") + "\x80\r\n", false, 0, 0, ""},
      {"valid UTF-8 left", "x\r\n\xE4\xB8\x80\r\n", true, 2, 3, "80"},
      // 一 as UTF-8 twice, one GB2312 pair cut: it would be refused.
      {"refused as UTF-8", "\xE4\xB8\x80\xE4\xB8\x80\r\n\xB0\r\n", true, 1, 3, "80"},
  };
  for (const Case& c : cases) {
    std::optional<EncodingFault> f = ReadsBackAsUtf8(c.file);
    ASSERT_EQ(f.has_value(), c.reads) << c.what;
    EXPECT_EQ(OpensAsUtf8(c.file), c.reads) << c.what;
    if (!f) continue;
    EXPECT_EQ(f->line, c.line) << c.what;
    EXPECT_EQ(f->column, c.column) << c.what;
    EXPECT_EQ(FaultCode(*f), c.code) << c.what;
  }
}

}  // namespace

namespace {

// A file read as bytes pairs its high bytes as the text inside does: FFh and
// the byte after it stay together, so a free code behind them whose own
// character lost it to another comes back as it was.
TEST(DocumentEncoding, BytesOfAFileOfNeitherFormKeepTheirPairs) {
  const unsigned taken = ExtraCode(0x24FFE);  // a pool code, not its own character's
  ASSERT_NE(taken, 0u);
  const std::string code{static_cast<char>(taken >> 8), static_cast<char>(taken & 0xFF)};
  for (const std::string& file : {"x\xFF" + code + "\xA1\xA1\r\n", "\xA1\xFF" + code + "y\r\n",
                                  code + "\xFF\r\n"}) {
    const DecodedDocument d = DecodeDocument(file);
    ASSERT_FALSE(d.fault);
    EXPECT_EQ(EncodeDocument(d.lines, d.format).bytes, file);
  }
}

}  // namespace
