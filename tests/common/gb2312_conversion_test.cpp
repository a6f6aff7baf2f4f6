#include "common/gb2312_conversion.h"

#include <gtest/gtest.h>

#include "common/command_line.h"
#include "common/files.h"
#include "tests/harness/scratch.h"

using namespace common;

namespace {

// Where a conversion should have stopped: nothing, or at offset at.
struct Stop {
  // Counted in input bytes, not output: in "价€5" the euro is at 3, after the three UTF-8 bytes of
  // 价, though only two bytes were written.
  std::optional<size_t> at;
  std::string bytes;
  // 0 when the bytes form no character, as with a cut sequence.
  char32_t codePoint;
};

void ExpectStop(const std::optional<Gb2312Fault>& fault, const Stop& stop) {
  // A failed ASSERT leaves only this function, so the caller still goes on to its next case.
  ASSERT_EQ(fault.has_value(), stop.at.has_value());
  if (!fault) return;
  EXPECT_EQ(fault->offset, *stop.at);
  EXPECT_EQ(fault->bytes, stop.bytes);
  EXPECT_EQ(fault->codePoint, stop.codePoint);
}

TEST(Gb2312Conversion, Utf8StopsAtTheFirstFault) {
  struct Case {
    const char* what;
    std::string in;
    Spellings spellings;
    std::string out;  // appended up to the fault
    Stop stop;
  } cases[] = {
      {"Chinese and ASCII", "表格 ok", Spellings::kOwn, "\xB1\xED\xB8\xF1 ok", {{}, "", 0}},
      {"dash and middle dot", "——·", Spellings::kOwn, "\xA1\xAA\xA1\xAA\xA1\xA4", {{}, "", 0}},
      {"a ruling of line type 2", "\xEF\xB8\xBD", Spellings::kOwn, "\xA6\xE6", {{}, "", 0}},
      {"glibc's dash taken", "\xE2\x80\x95", Spellings::kAlsoGlibc, "\xA1\xAA", {{}, "", 0}},
      {"glibc's dot taken", "\xE3\x83\xBB", Spellings::kAlsoGlibc, "\xA1\xA4", {{}, "", 0}},
      {"glibc's dash refused where text goes back", "a\xE2\x80\x95", Spellings::kOwn, "a",
       {1, "\xE2\x80\x95", 0x2015}},
      {"euro", "价€5", Spellings::kAlsoGlibc, "\xBC\xDB", {3, "€", 0x20AC}},
      {"emoji", "x😀", Spellings::kAlsoGlibc, "x", {1, "😀", 0x1F600}},
      {"cut sequence", "ab\xE4\xB8", Spellings::kAlsoGlibc, "ab", {2, "\xE4\xB8", 0}},
      {"surrogate: only its first byte", "\xED\xA0\x80", Spellings::kAlsoGlibc, "", {0, "\xED", 0}},
      {"stray byte", "\xFF", Spellings::kAlsoGlibc, "", {0, "\xFF", 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The marker shows that the conversion appends and does not clear what the caller already had.
    Bytes out = ">";
    const std::optional<Gb2312Fault> fault = Utf8ToGb2312(c.in, &out, c.spellings);
    EXPECT_EQ(out, ">" + c.out);
    ExpectStop(fault, c.stop);
  }
}

// The character a pair of the suite's text stands for, in UTF-8.
std::string CharacterOf(std::string_view pair) {
  std::string utf8;
  AppendUtf8(CharacterOfPair(static_cast<unsigned char>(pair[0]), static_cast<unsigned char>(pair[1])),
             &utf8);
  return utf8;
}

// Characters beyond GB2312 become one pair each, of the GB2312 form, that
// stands for them from then on; what fits no double-byte cell stops.
TEST(Gb2312Conversion, CharactersBeyondGb2312TakeExtraCodes) {
  struct Case {
    const char* what;
    std::string utf8;
    std::string gbk;  // the same text in GB18030, as Python's codec writes it
  } cases[] = {
      {"a rare name", "朱镕基", "\xD6\xEC\xE9\x46\xBB\xF9"},
      {"GBK hanzi", "堃喆", "\x88\xD2\x86\xB4"},
      {"euro", "€", "\xA2\xE3"},
      {"extension B", "\xF0\xA0\x80\x80", "\x95\x32\x82\x36"},
      {"emoji", "😀", "\x94\x39\xFC\x36"},
      {"fullwidth and ambiguous", "Ａö", "\xA3\xC1\x81\x30\x8B\x32"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes fromUtf8, fromGb;
    ASSERT_FALSE(Utf8ToText(c.utf8, &fromUtf8));
    ASSERT_FALSE(Gb18030ToText(c.gbk, &fromGb));
    EXPECT_EQ(fromUtf8, fromGb);
    for (size_t i = 0; i < fromUtf8.size(); ++i)
      EXPECT_TRUE(IsHighByte(static_cast<unsigned char>(fromUtf8[i]))) << i;
    EXPECT_EQ(Utf8(fromUtf8), c.utf8);
    std::string back;
    AppendGb18030Text(fromUtf8, &back);
    EXPECT_EQ(back, c.gbk);
  }
  // One code per character for the whole run.
  Bytes once, twice;
  ASSERT_FALSE(Utf8ToText("镕", &once));
  ASSERT_FALSE(Utf8ToText("a镕", &twice));
  EXPECT_EQ("a" + once, twice);
  // A character of GB2312 keeps its pair; € has a free code of its own.
  Bytes own;
  ASSERT_FALSE(Utf8ToText("张€", &own));
  EXPECT_EQ(CharacterOf(own.substr(2)), "€");

  const struct {
    const char* text;
    char32_t refused;
  } refusals[] = {{"e\xCC\x81", 0x301}, {"a\xE2\x80\x8B", 0x200B}, {"x\xEF\xBD\xB1", 0xFF71}, {"x\xC2\x85", 0x85}};
  for (const auto& r : refusals) {
    Bytes out;
    const std::optional<Gb2312Fault> fault = Utf8ToText(r.text, &out);
    ASSERT_TRUE(fault) << r.text;
    EXPECT_EQ(out, std::string(r.text, 1));
    EXPECT_EQ(fault->offset, 1u);
    EXPECT_EQ(fault->codePoint, r.refused);
    EXPECT_FALSE(fault->noFreeCode);
  }
}

TEST(Gb2312Conversion, Gb18030KeepsGb2312PairsAndMapsTheRest) {
  struct Case {
    const char* what;
    std::string in, out;
    Stop stop;
  } cases[] = {
      {"GB2312 pairs as they are", "\xD5\xC5 \xA1\xAA\xA6\xE6", "\xD5\xC5 \xA1\xAA\xA6\xE6", {{}, "", 0}},
      {"four bytes for glibc's dot", "\x81\x39\xA7\x39", "\xA1\xA4", {{}, "", 0}},
      {"lone lead byte", "ab\xD5", "ab", {2, "\xD5", 0}},
      {"lead byte and a blank", "\xB0 ", "", {0, "\xB0", 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes out;
    const std::optional<Gb2312Fault> fault = Gb18030ToText(c.in, &out);
    EXPECT_EQ(out, c.out);
    ExpectStop(fault, c.stop);
  }
}

// Every pair UTF-8 documents, the data side and messages can hold comes
// back through Utf8() as the code point the conversion takes it from.
TEST(Gb2312Conversion, Utf8IsTheInverseForEveryPair) {
  int pairs = 0;
  for (int a = 0xA1; a <= 0xFE; ++a) {
    for (int b = 0xA1; b <= 0xFE; ++b) {
      const char32_t cp = CodePointOfPair(static_cast<unsigned char>(a), static_cast<unsigned char>(b));
      // Zero marks a pair with no character assigned.
      if (!cp) continue;
      ++pairs;
      const Bytes pair{static_cast<char>(a), static_cast<char>(b)};
      std::string utf8;
      AppendUtf8(cp, &utf8);
      ASSERT_EQ(Utf8(pair), utf8) << std::hex << a << b;
      Bytes back;
      // With kOwn the other spellings of the dash and dot are refused, so Utf8() has to produce
      // exactly the code point the table gives.
      ASSERT_FALSE(Utf8ToGb2312(utf8, &back, Spellings::kOwn)) << std::hex << a << b;
      ASSERT_EQ(back, pair);
    }
  }
  EXPECT_GT(pairs, 7445);  // GB2312 and the row-06 rulings
  EXPECT_EQ(Gb("——·"), "\xA1\xAA\xA1\xAA\xA1\xA4");
}

TEST(Gb2312Conversion, CommandLineNamesThatComeBackAreFound) {
  testing_support::ScratchDir dir;
  for (const char* name : {"——.txt", "\xE2\x80\x95.txt", "表格.txt"}) {
    SCOPED_TRACE(name);
    testing_support::WriteFile(name, "x");
    // U+2015 must not turn into the pair A1 AA here: that pair reads back as U+2014, and the
    // lookup would then miss the file just written.
    EXPECT_EQ(ResolveName(NameFromCommandLine(name)), name);
  }
  EXPECT_EQ(NameFromCommandLine("——.txt"), "\xA1\xAA\xA1\xAA.txt");
}

}  // namespace
