/*
 * Pins down how ReflowParagraph breaks, joins and widens GB-coded text, with widths counted in
 * bytes, so that a Chinese character takes two. A table of literal cases goes through Reflow,
 * which fixes the line type and keeps only the lines; the table-stop test calls ReflowParagraph
 * itself to see consumed and tableStop. The last test feeds generated paragraphs to the same
 * helper and checks rules instead of exact lines, with Lcg for repeatable input and
 * HasSplitCharacter and WithoutBlanks to judge the result.
 */
#include "moxi/text/reflow_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "common/linetypes.h"

namespace moxi::text {
namespace {

using common::Gb;

Bytes Repeat(const Bytes& piece, int n) {
  Bytes out;
  for (int i = 0; i < n; ++i) out += piece;
  return out;
}

// Two bytes in GB coding, so 38 of them fill a width of 76 exactly; the byte positions named in
// the cases follow from this.
const Bytes kZh = Gb("中");

// Drops consumed and tableStop, so a test about rulings has to call ReflowParagraph directly.
std::vector<Bytes> Reflow(const std::vector<Bytes>& block, int width) {
  return ReflowParagraph(block, width, common::LoadLineType(3)).lines;
}

// The name appears in the trace when a case fails; expected lists the output byte for byte, blanks
// added by widening included.
struct Case {
  const char* name;
  std::vector<Bytes> block;
  int width;
  std::vector<Bytes> expected;
};

TEST(ReflowTextTest, ParagraphsBreakAsExpected) {
  // Widths can be checked by adding bytes. In the first case 30 + 50 + 20 characters make 200
  // bytes, cut into 76, 76 and 48. A hanging comma after 1 + 37 * 2 = 75 bytes takes bytes 76-77,
  // so that line is one byte over the width. In the case of width 18, "aaaa bbbb ccccc" has 15
  // bytes; of the 3 missing blanks the right gap gets 2 and the left gap 1.
  const Case cases[] = {
      {"Chinese lines of 30, 50 and 20 characters",
       {Repeat(kZh, 30), Repeat(kZh, 50), Repeat(kZh, 20)}, 76,
       {Repeat(kZh, 38), Repeat(kZh, 38), Repeat(kZh, 24)}},
      {"a comma whose first byte is byte 76 stays on the line",
       {"a" + Repeat(kZh, 37) + Gb("，") + Repeat(kZh, 10)}, 76,
       {"a" + Repeat(kZh, 37) + Gb("，"), Repeat(kZh, 10)}},
      {"a comma at byte 77 takes the character before it along",
       {Repeat(kZh, 38) + Gb("，") + Repeat(kZh, 10)}, 76,
       {Repeat(kZh, 37), kZh + Gb("，") + Repeat(kZh, 10)}},
      {"an opening bracket at bytes 75-76 starts the next line",
       {Repeat(kZh, 37) + Gb("（") + Repeat(kZh, 10)}, 76,
       {Repeat(kZh, 37), Gb("（") + Repeat(kZh, 10)}},
      {"the shortened line is widened at its punctuation",
       {Repeat(kZh, 20) + Gb("，") + Repeat(kZh, 16) + Gb("（") + Repeat(kZh, 3)}, 76,
       {Repeat(kZh, 20) + Gb("，") + "  " + Repeat(kZh, 16), Gb("（") + Repeat(kZh, 3)}},
      {"a word crossing the width moves whole; blanks doubled from the right",
       {"aaaa bbbb cccc dddddd eeee"}, 20,
       {"aaaa    bbbb    cccc", "dddddd eeee"}},
      {"an odd number of blanks to add goes to the right first",
       {"aaaa bbbb ccccc dddddd"}, 18,
       {"aaaa  bbbb   ccccc", "dddddd"}},
      {"Hello, world loses its blank and gets it back on a full line",
       {"Hello, world and more text"}, 16,
       {"Hello, world and", "more text"}},
      {"Latin text keeps its blanks after punctuation",
       {"Hello, world. How are you? (Fine; thanks!) Yes: 1, 2, 3."}, 76,
       {"Hello, world. How are you? (Fine; thanks!) Yes: 1, 2, 3."}},
      {"a full Latin line widened at its punctuation, never inside a number",
       {"Hello, world. a 3.14159 bb >> c cccccc"}, 14,
       {"Hello,  world.", "a      3.14159", "bb >> c cccccc"}},
      {"a number or a run of marks moves to the next line whole",
       {"value 3.14159 x", "ab >> <<=>> y"}, 10,
       {"value", "3.14159  x", "ab      >>", "<<=>> y"}},
      {"Latin lines ending in punctuation are joined with one blank",
       {"1, 2,", "3, 4.", "(See", "x.)"}, 76, {"1, 2, 3, 4. (See x.)"}},
      {"ASCII marks between Chinese characters follow the Chinese rules",
       {Gb("中文, 中文,"), Gb("(中文) 文")}, 76, {Gb("中文,中文,(中文)文")}},
      {"English lines joined with one blank", {"abc", "def"}, 76, {"abc def"}},
      {"Chinese lines joined without a blank", {Gb("中文"), Gb("文字")}, 76,
       {Gb("中文文字")}},
      {"blank lines disappear", {"abc", "", "   ", "def"}, 76, {"abc def"}},
      {"a blank first line leaves no leading blank", {"", "abc"}, 76, {"abc"}},
      {"four leading blanks stay", {"    abc", "  def"}, 76, {"    abc def"}},
      {"more leading blanks are reduced to four", {"       abc"}, 76, {"    abc"}},
      {"runs of blanks become one", {"abc    def  ", "ghi"}, 76, {"abc def ghi"}},
      {"blanks before a no-end mark and after a no-begin mark go",
       {Gb("甲甲甲 （乙） 丙， 丁")}, 76, {Gb("甲甲甲（乙）丙，丁")}},
      {"a word begun within 20 bytes moves whole, then is cut",
       {"ab abcdefghijklmnopqrstuvwxyz"}, 20, {"ab", "abcdefghijklmnopqrst", "uvwxyz"}},
      {"a word begun further back is cut at the width",
       {"ab abcdefghijklmnopqrstuvwxyzABCD"}, 30, {"ab abcdefghijklmnopqrstuvwxyzA", "BCD"}},
      {"digits without a break point are cut at the width",
       {"123456789012345"}, 10, {"1234567890", "12345"}},
      {"an ASCII closing mark never begins a line", {"aaaa bbbb cccc dddd, eee"}, 19,
       {"aaaa   bbbb    cccc", "dddd, eee"}},
      {"an ASCII opening bracket never ends a line", {"aaaa bbbb c (ddd eee"}, 13,
       {"aaaa  bbbb  c", "(ddd eee"}},
      {"width 2 keeps Chinese characters whole", {Gb("中文字")}, 2,
       {Gb("中"), Gb("文"), Gb("字")}},
      {"two closing marks at the width go with the character before them",
       {Repeat(kZh, 37) + Gb("。”") + Repeat(kZh, 10)}, 76,
       {Repeat(kZh, 36), kZh + Gb("。”") + Repeat(kZh, 10)}},
      {"a comma at byte 76 does not stay when a closing quote follows",
       {"a" + Repeat(kZh, 37) + Gb("，”") + Repeat(kZh, 10)}, 76,
       {"a" + Repeat(kZh, 36), kZh + Gb("，”") + Repeat(kZh, 10)}},
      {"a closing mark beginning the next block line is not left at a line start",
       {"a" + Repeat(kZh, 37) + Gb("，"), Gb("”") + Repeat(kZh, 10)}, 76,
       {"a" + Repeat(kZh, 36), kZh + Gb("，”") + Repeat(kZh, 10)}},
      {"the same for a block line ending in a blank", {"aaaa bbbb cccc ", ") dddd"}, 14,
       {"aaaa      bbbb", "cccc ) dddd"}},
      {"a hanging comma at the end of the block stays", {"a" + Repeat(kZh, 37) + Gb("，"), ""},
       76, {"a" + Repeat(kZh, 37) + Gb("，"), ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Reflow(c.block, c.width), c.expected);
  }
}

TEST(ReflowTextTest, StopsInFrontOfTheFirstTableLine) {
  const Bytes lt = common::LoadLineType(3);
  const Bytes rule = common::RoleChar(lt, common::kTopLeft) +
                     common::RoleChar(lt, common::kHorizontal) +
                     common::RoleChar(lt, common::kTopRight);
  // The ruling stands behind an "x", so a table character need not open the line to stop the
  // paragraph.
  ReflowResult r = ReflowParagraph(std::vector<Bytes>{"abc", "def", "x" + rule, "ghi"}, 76, lt);
  EXPECT_EQ(r.lines, (std::vector<Bytes>{"abc def"}));
  // Counts block lines, not output lines: "abc" and "def" were used up although they were joined
  // into one.
  EXPECT_EQ(r.consumed, 2);
  EXPECT_TRUE(r.tableStop);

  // Rulings of another line type are plain text.
  ReflowResult other =
      ReflowParagraph(std::vector<Bytes>{"abc", rule}, 76, common::LoadLineType(2));
  EXPECT_FALSE(other.tableStop);
  EXPECT_EQ(other.consumed, 2);
}

// ASCII pairs are looked up like Chinese marks, as two-byte pieces. A plain byte search would also
// accept a match at an odd offset, which the straddling case rules out.
TEST(ReflowTextTest, MarkListsMatchWholePiecesOnly) {
  EXPECT_TRUE(IsMark(kNoBeginMarks, Gb("，")));
  EXPECT_TRUE(IsMark(kNoBeginMarks, ">>"));
  EXPECT_TRUE(IsMark(kNoEndMarks, Gb("《")));
  EXPECT_TRUE(IsMark(kNoEndMarks, "<<"));
  // A3 A3 straddles 。 (A1A3) and ． (A3AE) in the list.
  EXPECT_FALSE(IsMark(kNoBeginMarks, "\xA3\xA3"));
  EXPECT_FALSE(IsMark(kNoBeginMarks, Gb("（")));
}

// A small fixed generator: reproducible mixed text.
struct Lcg {
  uint32_t s;
  // Yields 0 to n - 1; n must not be 0, as it is a divisor. The upper 16 bits are used because the
  // low bits of such a generator repeat after short periods. From seed 7 the first state is
  // 3429651764, its upper half 52332, and Next(5) gives 2.
  uint32_t Next(uint32_t n) {
    s = s * 1103515245u + 12345u;
    return (s >> 16) % n;
  }
};

// Works by parity: both bytes of the Chinese characters used here are 161 or more, so whole ones
// form runs of even length between ASCII bytes. An "a" followed by a lone D6 leaves a run of 1 and
// returns true.
bool HasSplitCharacter(const Bytes& line) {
  int run = 0;
  for (unsigned char c : line) {
    if (c >= 161) {
      ++run;
    } else {
      if (run % 2) return true;
      run = 0;
    }
  }
  // A run reaching the end of the line has no ASCII byte after it to trigger the check in the
  // loop.
  return run % 2 != 0;
}

// Reflowing both removes and adds blanks, so input and output can only be compared without them.
// Working bytewise cannot hit half a Chinese character, whose bytes are at least 161.
Bytes WithoutBlanks(const Bytes& t) {
  Bytes out;
  for (char c : t)
    if (c != ' ') out.push_back(c);
  return out;
}

// Line starts and ends in mixed text that always has a legal break near
// the width: at most two closing marks stand side by side, also across the
// end of a block line, and opening marks stand alone.
TEST(ReflowTextTest, LinesNeverStartOrEndWithForbiddenMarks) {
  const Bytes hanzi[] = {Gb("中"), Gb("文"), Gb("排"), Gb("版"), Gb("字")};
  const Bytes closing[] = {Gb("。"), Gb("，"), Gb("、"), Gb("）"), Gb("》"), Gb("”")};
  const Bytes opening[] = {Gb("（"), Gb("《"), Gb("“"), Gb("【")};
  const char* words[] = {"word", "reflow", "text,", "(a)", "layout.", "x ;"};
  Lcg rng{7};
  for (int round = 0; round < 200; ++round) {
    std::vector<Bytes> block;
    Bytes all;
    int lines = 1 + rng.Next(5);
    // Declared outside the loop over block lines, so the count carries over a line end, where two
    // lines may be joined without a blank.
    int closingInRow = 2;  // the paragraph starts with a character
    for (int l = 0; l < lines; ++l) {
      Bytes line;
      int pieces = 5 + rng.Next(40);
      for (int i = 0; i < pieces; ++i) {
        uint32_t kind = rng.Next(10);
        // Kinds 0-5 give a character, 6-7 a closing mark, 8 an opening mark with its character and
        // 9 a word. After two closing marks a character is forced, whatever the draw; a longer run
        // could leave no legal break near the width.
        if (kind < 6 || closingInRow == 2) {
          line += hanzi[rng.Next(5)];
          closingInRow = 0;
        } else if (kind < 8) {
          line += closing[rng.Next(6)];
          ++closingInRow;
        } else if (kind < 9) {
          line += opening[rng.Next(4)];
          // A character follows at once, so two opening marks cannot meet.
          line += hanzi[rng.Next(5)];
          closingInRow = 0;
        } else {
          line += Bytes(" ") + words[rng.Next(6)] + " ";
          closingInRow = 0;
        }
      }
      block.push_back(line);
      all += line;
    }
    // Even widths from 12 to 76.
    int width = 12 + 2 * rng.Next(33);
    std::vector<Bytes> out = Reflow(block, width);
    SCOPED_TRACE(testing::Message() << "round " << round << " width " << width);
    Bytes joined;
    for (size_t i = 0; i < out.size(); ++i) {
      const Bytes& line = out[i];
      joined += line;
      EXPECT_FALSE(HasSplitCharacter(line)) << i;
      // One byte over is allowed for a two-byte mark whose first byte falls on the width.
      EXPECT_LE(static_cast<int>(line.size()), width + 1) << i;
      if (i > 0 && line.size() >= 2) {
        EXPECT_FALSE(IsMark(kNoBeginMarks, line.substr(0, 2))) << i;
      }
      if (i > 0 && !line.empty()) {
        EXPECT_EQ(kAsciiClosingMarks.find(line[0]), std::string_view::npos) << i;
      }
      if (i + 1 < out.size() && !line.empty()) {
        EXPECT_EQ(kAsciiOpeningBrackets.find(line.back()), std::string_view::npos) << i;
      }
      // The last line ends with the paragraph rather than at a break. The size test also keeps
      // size() - 2 from wrapping round, which would make substr throw.
      if (i + 1 < out.size() && line.size() >= 2) {
        EXPECT_FALSE(IsMark(kNoEndMarks, line.substr(line.size() - 2))) << i;
      }
      // A full line with a blank is justified to the width exactly.
      if (i + 1 < out.size() && line.find(' ') != Bytes::npos &&
          static_cast<int>(line.size()) <= width) {
        EXPECT_EQ(static_cast<int>(line.size()), width) << i;
      }
    }
    // Catches text lost, doubled or reordered by the breaking, which the checks on single lines
    // would not notice.
    EXPECT_EQ(WithoutBlanks(joined), WithoutBlanks(all));
  }
}

}  // namespace
}  // namespace moxi::text
