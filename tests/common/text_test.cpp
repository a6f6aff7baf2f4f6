/*
 * Checks the helpers for byte strings that mix ASCII with double-byte characters: position
 * queries, cutting and padding, upcasing, conversion to and from UTF-8, and the escaping of
 * control characters in names. Positions count from 1, and the queries must also answer for 0 and
 * for one past the end.
 */
#include "common/text.h"

#include <gtest/gtest.h>

using namespace common;

TEST(Text, PositionsTellFirstAndSecondBytes) {
  // The literal is split before b because the hex escape would otherwise take it as a further
  // digit.
  const std::string t = "a\xB0\xA1\xB0\xA1" "b\xB0";  // a, two hanzi, b, lone lead
  struct Case {
    int pos;
    bool first, second;
    int start, width;
  } cases[] = {
      {0, false, false, 0, 1},  {1, false, false, 1, 1}, {2, true, false, 2, 2},
      {3, false, true, 2, 1},   {4, true, false, 4, 2},  {5, false, true, 4, 1},
      {6, false, false, 6, 1},  {7, true, false, 7, 1},  {8, false, false, 8, 1},
  };
  // Position 5 is the second byte of the pair at 4, so its start is 4 and its width 1; position 7
  // is a first byte with no partner, so its width is 1 as well.
  for (const Case& c : cases) {
    EXPECT_EQ(IsFirstByte(t, c.pos), c.first) << c.pos;
    EXPECT_EQ(IsSecondByte(t, c.pos), c.second) << c.pos;
    EXPECT_EQ(CharacterStart(t, c.pos), c.start) << c.pos;
    EXPECT_EQ(CharacterWidth(t, c.pos), c.width) << c.pos;
  }
  // A run of three: the third byte starts a character whose pair is cut.
  EXPECT_TRUE(IsFirstByte("\xB0\xA1\xB0", 3));
  EXPECT_EQ(CutPairSafe("\xB0\xA1\xB0\xA1", 3), "\xB0\xA1");
}

TEST(Text, UpcaseKeepsDoubleByteCharacters) {
  // B0 E1 is a pair; its second byte would be 'a'+... if ASCII: keep it whole.
  EXPECT_EQ(UpcaseAscii("abc\xB0\xE1xyz"), "ABC\xB0\xE1XYZ");
  // A1 takes the byte after it along even when that is a plain a, so only the b is raised.
  EXPECT_EQ(UpcaseAscii(std::string("\xA1") + "a" + "b"), std::string("\xA1") + "aB");
}

TEST(Text, PairSafeCutAndPad) {
  const std::string t = "ab\xB0\xA1\xB0\xA1";
  struct Case { int n; std::string cut, pad; };
  const Case cases[] = {
      {0, "", ""}, {2, "ab", "ab"}, {3, "ab", "ab "}, {4, "ab\xB0\xA1", "ab\xB0\xA1"},
      {5, "ab\xB0\xA1", "ab\xB0\xA1 "}, {9, t, t + "   "},
  };
  // For n = 5 the next pair would end at byte 6, so the cut stops at 4 and the pad adds one blank.
  for (const Case& c : cases) {
    EXPECT_EQ(CutPairSafe(t, c.n), c.cut) << c.n;
    EXPECT_EQ(PadPairSafe(t, c.n), c.pad) << c.n;
  }
  EXPECT_EQ(TrimRight("ab  "), "ab");
  EXPECT_EQ(TrimRight("   "), "");
}

TEST(Text, ConversionBothWays) {
  EXPECT_EQ(Gb("中文"), "\xD6\xD0\xCE\xC4");
  EXPECT_EQ(Utf8("\xD6\xD0\xCE\xC4"), "中文");
  EXPECT_EQ(Utf8("\xA6\xE6"), Utf8("\xA6\xE6"));  // display-system codes decode, no throw
  // FF takes no partner: it alone becomes U+FFFD, and the b survives.
  EXPECT_EQ(Utf8("a\xFF" "b"), "a\xEF\xBF\xBD" "b");
  EXPECT_TRUE(FitsGb2312("请输入文件名"));
  EXPECT_FALSE(FitsGb2312("😀"));
  EXPECT_TRUE(FitsGb2312("——·"));
}

TEST(Text, NamesInMessagesShowControlCharactersEscaped) {
  // The name with a zero byte needs its length given, or it would end at that byte.
  const std::pair<std::string, std::string> cases[] = {
      {"plain/name.txt", "plain/name.txt"},
      {"a\x1b]2;X\a.txt", "a\\e]2;X\\a.txt"},
      {"tab\there\r\n", "tab\\there\\r\\n"},
      {std::string("nul\0", 4) + "\x7f\x01", "nul\\x00\\x7f\\x01"},
      {"csi\xc2\x9b" "2J", "csi\\xc2\\x9b2J"},  // C1 in UTF-8
      {"报告\xc2\xa0.txt", "报告\xc2\xa0.txt"},  // other characters stay
  };
  for (const auto& [name, shown] : cases) EXPECT_EQ(common::ShownName(name), shown) << shown;
}
