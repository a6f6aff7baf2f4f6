/*
 * Checks the text side of F5 without a screen: an answer is parsed into a command, and its pattern
 * or line number is then applied to a vector of lines. ParseF5Answer upcases the pattern and
 * updates the remembered search through a pointer; the find and change functions match such a
 * pattern against text in either letter case. Lines and columns count from 1, columns in bytes,
 * and 0 stands for no result. FindForward and ChangeForward both begin after the given column, so
 * column 0 starts at a line's first byte.
 */
#include "moxi/text/search_text.h"

#include <gtest/gtest.h>

#include <vector>

namespace moxi::text {
namespace {

using common::Gb;

// lastBefore and lastAfter are the remembered search on either side of the call; gotoAnswer is
// compared for go-to-line results only.
struct ParseCase {
  const char* answer;
  const char* lastBefore;
  F5Kind kind;
  const char* pattern;
  const char* replacement;
  bool global;
  const char* lastAfter;
  const char* gotoAnswer;
};

TEST(SearchTextTest, AnswersAreClassifiedAndRemembered) {
  // A lone "/" is parsed as lastBefore, so "c/a/b//" comes back as a change of every "A". A change
  // is global only when a second "/" directly follows the closing one; "zz" there is ignored. The
  // short "c/ab" is passed on as a go-to-line answer, while the longer "c/abxy" and "c/ab/xy",
  // which lack a slash, give an empty one. Go-to-line answers leave the remembered search alone.
  const ParseCase cases[] = {
      {"/abc", "", F5Kind::Search, "ABC", "", false, "/abc", ""},
      {"/", "/abc", F5Kind::Search, "ABC", "", false, "/abc", ""},
      {"/", "", F5Kind::GoToLine, "", "", false, "", "/"},
      {"/", "c/a/b//", F5Kind::Change, "A", "b", true, "c/a/b//", ""},
      {"c/ab/xy/", "", F5Kind::Change, "AB", "xy", false, "c/ab/xy/", ""},
      {"c/ab/xy//", "", F5Kind::Change, "AB", "xy", true, "c/ab/xy//", ""},
      {"C/Ab/Xy/zz", "", F5Kind::Change, "AB", "Xy", false, "C/Ab/Xy/zz", ""},
      {"c/ab", "/q", F5Kind::GoToLine, "", "", false, "/q", "c/ab"},
      {"c/abxy", "/q", F5Kind::GoToLine, "", "", false, "/q", ""},
      {"c/ab/xy", "/q", F5Kind::GoToLine, "", "", false, "/q", ""},
      {"25", "/q", F5Kind::GoToLine, "", "", false, "/q", "25"},
      {"", "/q", F5Kind::GoToLine, "", "", false, "/q", ""},
      {"hello", "/q", F5Kind::GoToLine, "", "", false, "/q", "hello"},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.answer);
    Bytes last = c.lastBefore;
    F5Command cmd = ParseF5Answer(c.answer, &last);
    EXPECT_EQ(cmd.kind, c.kind);
    EXPECT_EQ(cmd.pattern, c.pattern);
    EXPECT_EQ(cmd.replacement, c.replacement);
    EXPECT_EQ(cmd.global, c.global);
    EXPECT_EQ(last, c.lastAfter);
    if (cmd.kind == F5Kind::GoToLine) {
      EXPECT_EQ(cmd.answer, c.gotoAnswer);
    }
  }
}

TEST(SearchTextTest, ChinesePatternIsUpcasedByteForByte) {
  Bytes last;
  F5Command cmd = ParseF5Answer("/" + Gb("中a"), &last);
  EXPECT_EQ(cmd.pattern, Gb("中") + "A");
}

TEST(SearchTextTest, GoToLineTargets) {
  // In a document of 40 lines, 0 means stay where you are. Numbers outside 1 to 40 and text that
  // is no number give the last line, even "1e30", which doesn't fit an int. "2.6" is rounded to 3.
  const struct {
    const char* answer;
    int target;
  } cases[] = {{"25", 25}, {"9999", 40}, {"", 0}, {"abc", 40}, {"0", 40},
               {"-5", 40}, {"2.6", 3}, {"/", 40}, {"c/ab", 40}, {"1e30", 40}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    EXPECT_EQ(GoToLineTarget(c.answer, 40), c.target);
  }
}

TEST(SearchTextTest, FindsForwardFromTheCharacterAfterTheCursor) {
  const std::vector<Bytes> doc = {"xx ABC yy Abc", "abc", "zzabc", Gb("中文") + "x"};
  const struct {
    int line, col;
    const char* pattern;
    int foundLine, foundCol;
  } cases[] = {
      {1, 1, "ABC", 1, 4},    // ASCII letters regardless of case
      {1, 4, "ABC", 1, 11},   // the occurrence at the cursor is not found again
      {1, 11, "ABC", 2, 1},   // on to the next line, from its first column
      {2, 3, "ABC", 3, 3},    // from a line's last character into the next
      {3, 3, "ABC", 0, 0},    // not found
      {1, 0, "", 0, 0},       // an empty pattern is never found
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.line << "," << c.col);
    Place p = FindForward(doc, c.line, c.col, c.pattern);
    EXPECT_EQ(p.line, c.foundLine);
    EXPECT_EQ(p.col, c.foundCol);
  }
}

TEST(SearchTextTest, MatchesOnlyOnCharacterBoundaries) {
  // 中兴 is D6D0 D0CB: its middle bytes D0 D0 are 行; 中文 (D6D0 CEC4)
  // holds 形 (D0CE) the same way.
  const struct {
    // Characters are paired off from the start of the line. In the last case D6 pairs with the
    // next D6 and D0 is left over, so the 中 at byte 2 begins inside a pair.
    Bytes line;
    Bytes pattern;
    int found;
  } cases[] = {
      {Gb("中兴"), Gb("行"), 0},
      {Gb("中文"), Gb("形"), 0},
      {Gb("中兴行"), Gb("行"), 5},       // the false hit at 2 is passed over
      {Gb("中兴"), Gb("兴"), 3},
      {"a" + Gb("中"), "A\xD6", 0},      // would end inside 中
      {Gb("中") + "ab", "AB", 3},        // letters after a character, any case
      {"\xD6" + Gb("中"), Gb("中"), 0},  // a stray high byte shifts the pairs
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.found);
    EXPECT_EQ(FindInLine(c.line, c.pattern, 1), c.found);
    const std::vector<Bytes> doc = {"", c.line};
    EXPECT_EQ(FindForward(doc, 1, 0, c.pattern).col, c.found);
  }
}

// foundLine and foundCol give the start of the replacement after a single change, the place just
// behind the last one after a global change, and 0, 0 when nothing matched.
struct ChangeCase {
  const char* name;
  std::vector<Bytes> before;
  int line, col;
  Bytes pattern;
  Bytes replacement;
  bool global;
  int maxLength;
  std::vector<Bytes> after;
  int foundLine, foundCol, changes, refused;
};

TEST(SearchTextTest, ChangesNextOrEveryFollowingOccurrence) {
  const ChangeCase cases[] = {
      {"next only", {"x ab ab", "ab"}, 1, 1, "AB", "xy", false, 1500,
       {"x xy ab", "ab"}, 1, 3, 1, 0},
      {"every", {"x ab ab", "ab"}, 1, 1, "AB", "xy", true, 1500,
       {"x xy xy", "xy"}, 2, 3, 3, 0},
      {"search goes on after the replacement", {"", "aa"}, 1, 1, "A", "b", true, 1500,
       {"", "ba"}, 2, 2, 1, 0},
      {"letters regardless of case", {"-ABC abc Abc"}, 1, 1, "ABC", "q", true, 1500,
       {"-q q q"}, 1, 7, 3, 0},
      {"longer and shorter", {"-aXbXc"}, 1, 1, "X", "", true, 1500, {"-abc"}, 1, 4, 2, 0},
      {"not found", {"abc"}, 1, 1, "Q", "r", true, 1500, {"abc"}, 0, 0, 0, 0},
      {"a false hit across two characters is not changed", {Gb("中兴"), Gb("中兴行")}, 1, 0,
       Gb("行"), Gb("走"), true, 1500, {Gb("中兴"), Gb("中兴走")}, 2, 7, 1, 0},
      {"refused where the line would pass the limit", {"-a a a", "a"}, 1, 1, "A", "xxxxx",
       true, 12, {"-xxxxx a a", "xxxxx"}, 2, 6, 2, 2},
      {"a single change stops on a refused occurrence", {"-a", "a"}, 1, 1, "A", "xxxxx",
       false, 4, {"-a", "a"}, 1, 2, 0, 1},
  };
  for (const ChangeCase& c : cases) {
    SCOPED_TRACE(c.name);
    // ChangeForward edits the lines in place, so it gets a copy.
    std::vector<Bytes> doc = c.before;
    ChangeResult r = ChangeForward(doc, c.line, c.col, c.pattern, c.replacement, c.global,
                                   c.maxLength);
    EXPECT_EQ(doc, c.after);
    EXPECT_EQ(r.found.line, c.foundLine);
    EXPECT_EQ(r.found.col, c.foundCol);
    EXPECT_EQ(r.changes, c.changes);
    EXPECT_EQ(r.refused, c.refused);
  }
}

TEST(SearchTextTest, ChangeReportsTheChangedLines) {
  std::vector<Bytes> doc = {"ab", "x", "ab ab", "y"};
  ChangeResult r = ChangeForward(doc, 1, 0, "AB", "c", true, 1500);
  EXPECT_EQ(r.changedLines, (std::vector<int>{1, 3}));
}

}  // namespace
}  // namespace moxi::text
