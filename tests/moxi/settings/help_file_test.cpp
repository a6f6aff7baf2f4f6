/*
 * Checks the help file format from three sides: the built help file, the functions that parse a
 * page and follow its links, and the mkovl program that writes such files. The format is a run of
 * 80-byte records numbered from 1, where a page is a header record with link fields followed by
 * ten text records. Tests of the built file compare a plain scan for headers with a walk along the
 * links. Reader tests use byte images put together by small helpers, and the mkovl tests run the
 * program in a scratch directory and parse its output with the same reader. Both moxi.ovl and
 * mkovl must exist before the tests run.
 */
#include "moxi/settings/help_file.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "common/files.h"
#include "common/text.h"
#include "tests/harness/scratch.h"

namespace {

using moxi::HelpMove;
using moxi::HelpPage;

// SUITE_DIR has to be a string literal supplied by the build, since it is joined to the path by
// literal concatenation.
const char* const kBuiltHelp = SUITE_DIR "/moxi.ovl";
const char* const kMkovl = SUITE_DIR "/../mkovl";

std::string BuiltHelp() { return common::ReadWholeFile(kBuiltHelp); }

// Every header record that can be reached from record 1 by the space bar
// and the digit keys, in the order found.
std::vector<HelpPage> ReachablePages(const std::string& file) {
  // Breadth-first walk. A record enters seen when it is queued, not when it is parsed, so pages
  // that link to each other or to themselves are visited once and the loop ends.
  std::vector<HelpPage> pages;
  std::set<int> seen{1};
  std::deque<int> todo{1};
  while (!todo.empty()) {
    int record = todo.front();
    todo.pop_front();
    auto page = moxi::ParseHelpPage(file, record);
    if (!page) continue;
    pages.push_back(*page);
    for (int key : {' ', '1', '2', '3', '4', '5', '6', '7', '8', '9'}) {
      moxi::HelpStep step = moxi::NextHelpStep(file, *page, key);
      // Steps that leave or report a bad link are not followed; insert().second is false for a
      // record already queued.
      if (step.move == HelpMove::kShow && seen.insert(step.record).second) {
        todo.push_back(step.record);
      }
    }
  }
  return pages;
}

std::vector<int> HeaderRecords(const std::string& file) {
  std::vector<int> headers;
  // Relies on HelpRecord giving an empty result past the end of the file; that is the only thing
  // that stops the scan.
  for (int n = 1; !moxi::HelpRecord(file, n).empty(); ++n) {
    if (moxi::HelpRecord(file, n).substr(2, 10) == moxi::kHelpPageMarker) headers.push_back(n);
  }
  return headers;
}

TEST(BuiltHelpFile, RecordsAndHeadersHaveTheFileLayout) {
  std::string file = BuiltHelp();
  ASSERT_GE(file.size(), static_cast<size_t>(moxi::kHelpMinimumLength));
  EXPECT_EQ(file.size() % 80, 0u);
  EXPECT_EQ(file.substr(2, 10), "qwertyuiop");
  std::vector<int> headers = HeaderRecords(file);
  ASSERT_GE(headers.size(), 2u);
  for (size_t i = 0; i < headers.size(); ++i) {
    SCOPED_TRACE("page at record " + std::to_string(headers[i]));
    // Pages follow each other: a header, its ten text records, the next.
    EXPECT_EQ(headers[i], 1 + 11 * static_cast<int>(i));
    // This is a view, so file has to outlive it.
    std::string_view header = moxi::HelpRecord(file, headers[i]);
    // Positions 13-42: ten right-aligned three-digit decimal links.
    for (int f = 0; f < 10; ++f) {
      std::string field(header.substr(12 + 3 * f, 3));
      // Finds the first non-blank, then requires digits up to the end of the field. "  7" passes,
      // while "7  ", " -1" and "1 2" fail. The assertion must come first, because an all-blank
      // field gives npos as the start of the second search.
      size_t digits = field.find_first_not_of(' ');
      ASSERT_NE(digits, std::string::npos) << "blank link " << f;
      EXPECT_EQ(field.find_first_not_of("0123456789", digits), std::string::npos)
          << "link field \"" << field << "\"";
    }
  }
  // The last page must end before the file does, or no link could show it.
  EXPECT_GT(file.size(), 80u * (headers.back() + 10));
}

TEST(BuiltHelpFile, EveryLinkLeadsToAPageAndEveryPageCanBeReached) {
  std::string file = BuiltHelp();
  std::vector<int> headers = HeaderRecords(file);
  for (int record : headers) {
    auto page = moxi::ParseHelpPage(file, record);
    ASSERT_TRUE(page) << record;
    for (int key : {' ', '1', '2', '3', '4', '5', '6', '7', '8', '9'}) {
      moxi::HelpStep step = moxi::NextHelpStep(file, *page, key);
      EXPECT_EQ(step.move, HelpMove::kShow)
          << "page at record " << record << ", key '" << static_cast<char>(key)
          << "' leads to record " << step.record;
    }
  }
  // The walk returns distinct pages, so equal counts mean that no header is left without a link
  // path from record 1.
  EXPECT_EQ(ReachablePages(file).size(), headers.size());

  // Paging with the space bar alone shows every page once and comes back.
  std::set<int> shown;
  int record = 1;
  do {
    auto page = moxi::ParseHelpPage(file, record);
    ASSERT_TRUE(page);
    // Stops a cycle that misses record 1: with links 1 -> 12 -> 23 -> 12 the loop condition would
    // never become false, but the second insert of 12 fails here.
    ASSERT_TRUE(shown.insert(record).second) << "space bar loops before the end at " << record;
    // The move is not checked, as a link to something other than a page makes the ParseHelpPage
    // assertion fail on the next turn.
    record = moxi::NextHelpStep(file, *page, ' ').record;
  } while (record != 1);
  EXPECT_EQ(shown.size(), headers.size());
}

TEST(BuiltHelpFile, EveryPageFitsTheScreenArea) {
  std::string file = BuiltHelp();
  for (int record : HeaderRecords(file)) {
    for (int k = 1; k <= 10; ++k) {
      SCOPED_TRACE("record " + std::to_string(record + k));
      std::string_view rec = moxi::HelpRecord(file, record + k);
      // Nothing may stand where the viewer does not show it.
      EXPECT_EQ(rec.substr(0, 2), "  ");
      EXPECT_EQ(rec.substr(76, 2), "  ");
      // The 74 visible bytes start at position 3 of the record, hence the i + 3 in the messages
      // below.
      std::string_view shown = rec.substr(2, 74);
      int i = 0;
      while (i < 74) {
        unsigned char c = shown[i];
        // Bytes from 161 up come in pairs that form one character, so the index moves by two. The
        // first assertion also keeps shown[i + 1] inside the view. Bytes 127 to 160 take the other
        // branch and fail there.
        if (c >= 161) {
          ASSERT_LT(i + 1, 74) << "half a character at the right edge";
          ASSERT_GE(static_cast<unsigned char>(shown[i + 1]), 161) << "lone high byte";
          std::string utf8 = common::Utf8(shown.substr(i, 2));
          EXPECT_TRUE(common::FitsGb2312(utf8)) << "not GB2312 at column " << i + 3;
          i += 2;
        } else {
          EXPECT_TRUE(c >= 32 && c < 127) << "byte " << int(c) << " at column " << i + 3;
          ++i;
        }
      }
    }
  }
}

// Keys of the key table as the help spells them (the keys that do nothing,
// Ctrl+R, Ctrl+W and unassigned scan codes, are left out).
const std::vector<std::string> kKeyNames = {
    // single-byte codes
    "Ctrl+A", "Ctrl+B", "Ctrl+C", "Ctrl+D", "Ctrl+E", "Ctrl+F", "Ctrl+G",
    "Backspace", "Tab", "Ctrl+J", "Ctrl+K", "Ctrl+L", "Enter", "Ctrl+N",
    "Ctrl+O", "Ctrl+P", "Ctrl+Q", "Ctrl+S", "Ctrl+T", "Ctrl+U", "Ctrl+V",
    "Ctrl+X", "Ctrl+Y", "Ctrl+Z", "Esc", "Ctrl+Backspace",
    // scan codes
    "Shift+Tab", "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10",
    "Home", "Up", "PgUp", "Left", "Right", "End", "Down", "PgDn", "Ins", "Del",
    "Shift+F1", "Shift+F2", "Shift+F3", "Shift+F4", "Shift+F5", "Shift+F6",
    "Shift+F7", "Shift+F8", "Shift+F9", "Shift+F10", "Ctrl+Left", "Ctrl+Right",
    "Ctrl+End", "Ctrl+PgDn", "Ctrl+Home", "Ctrl+PgUp", "Ctrl+Up",
    "Ctrl+小键盘5", "Ctrl+Down", "Ctrl+Ins", "Alt+Backspace", "Alt+U", "Alt+R"};

// Keys named by a key entry: a line that starts with key names joined by
// "/", then two or more blanks, then the explanation.
std::set<std::string> EntryKeys(const std::string& utf8Line) {
  std::set<std::string> keys;
  size_t start = utf8Line.find_first_not_of(' ');
  if (start == std::string::npos) return keys;
  // One blank does not end the names; two do. In "Ctrl+PgUp/Ctrl+Up  ..." the gap is at offset 17,
  // so names is the first 17 bytes and splits into two keys.
  size_t gap = utf8Line.find("  ", start);
  if (gap == std::string::npos) return keys;
  // Page lines are padded with blanks to 74 bytes, so a short line has a gap even when nothing
  // follows it. Without this check a lone word would count as an explained key.
  size_t text = utf8Line.find_first_not_of(' ', gap);
  if (text == std::string::npos) return keys;
  std::string names = utf8Line.substr(start, gap - start);
  size_t from = 0;
  for (;;) {
    size_t slash = names.find('/', from);
    keys.insert(names.substr(from, slash == std::string::npos ? std::string::npos : slash - from));
    // Must leave before from is advanced: npos + 1 wraps to 0 and the split would start over
    // without end.
    if (slash == std::string::npos) break;
    from = slash + 1;
  }
  return keys;
}

TEST(BuiltHelpFile, EveryKeyOfTheKeyTableIsExplained) {
  std::string file = BuiltHelp();
  std::set<std::string> explained;
  for (const HelpPage& page : ReachablePages(file)) {
    for (const auto& line : page.lines) {
      // Prose with a double blank in it can add odd names to the set. That does no harm, as the
      // loop below only asks whether the expected names are present.
      for (const auto& key : EntryKeys(common::Utf8(line))) explained.insert(key);
    }
  }
  for (const auto& key : kKeyNames) {
    EXPECT_TRUE(explained.count(key)) << key << " has no entry in the help";
  }
}

TEST(HelpKeyEntries, AreReadFromTheLineStart) {
  EXPECT_EQ(EntryKeys("F1        存盘并退出"), std::set<std::string>{"F1"});
  EXPECT_EQ(EntryKeys("Ctrl+PgUp/Ctrl+Up  到文件的第一行"),
            (std::set<std::string>{"Ctrl+PgUp", "Ctrl+Up"}));
  EXPECT_TRUE(EntryKeys("  按 F1 存盘退出").empty());  // no gap after a name
  EXPECT_TRUE(EntryKeys("F1").empty());                // no explanation
}

// A hand-made help file: pages at records 1, 12 and 23, and whatever
// records follow (tail).
std::string Record(std::string_view body) {
  // The dots fill every position the body leaves open, so a reader that looks at the wrong columns
  // meets a non-blank. The body may be at most 80 bytes; a longer one would lengthen the record
  // and shift all that follow.
  std::string r(80, '.');
  r.replace(0, body.size(), body);
  return r;
}

std::string Header(const std::string& links) { return Record("..qwertyuiop" + links); }

std::string TextRecords(char fill) {
  std::string out;
  for (int k = 1; k <= 10; ++k) {
    // Positions 1-2 and 77-80 carry marks the viewer must not show.
    std::string body = "<>" + std::string(74, fill) + "#!#!";
    // Numbers the lines in their first visible column: 1 to 9, then 0 for the tenth, so a test can
    // tell which record a line came from.
    body[2] = static_cast<char>('0' + k % 10);
    out += Record(body);
  }
  return out;
}

// The three pages fill 33 records, 2640 bytes, before the tail is added.
std::string HandMade(const std::string& tail) {
  // Page 1: space -> 12; 1 -> 23; 2 blank; 3 -> 34 (past the end);
  // 4 -> 2 (a text record); 5 -> -1; 6 -> 12; 7-9 blank.
  std::string links1 = " 12 23   " " 34  2 -1" " 12         ";
  std::string links2 = "  1  1  1  1  1  1  1  1  1  1";
  std::string links3 = " 12 12 12 12 12 12 12 12 12 12";
  return Header(links1) + TextRecords('a') + Header(links2) + TextRecords('b') +
         Header(links3) + TextRecords('c') + tail;
}

TEST(HelpReader, ReadsLinesAndLinksOfAPage) {
  std::string file = HandMade(Record(""));
  auto page = moxi::ParseHelpPage(file, 12);
  ASSERT_TRUE(page);
  EXPECT_EQ(page->record, 12);
  EXPECT_EQ(page->spaceLink, 1);
  for (int link : page->digitLinks) EXPECT_EQ(link, 1);
  // The leading "<>" and trailing "#!#!" are gone and the 74 visible bytes remain.
  EXPECT_EQ(page->lines[0], "1" + std::string(73, 'b'));
  EXPECT_EQ(page->lines[9], "0" + std::string(73, 'b'));

  auto first = moxi::ParseHelpPage(file, 1);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->spaceLink, 12);
  // digitLinks is indexed by digit minus one: [1] belongs to key 2, whose field is blank, and [4]
  // to key 5.
  EXPECT_EQ(first->digitLinks[1], 0);
  EXPECT_EQ(first->digitLinks[4], -1);

  EXPECT_FALSE(moxi::ParseHelpPage(file, 2));   // no page marker
  EXPECT_FALSE(moxi::ParseHelpPage(file, 34));  // beyond the file
  EXPECT_FALSE(moxi::ParseHelpPage(file, 0));
}

TEST(HelpReader, KeysFollowLinksOrLeave) {
  // The extra record of dots puts bytes after page 23, without which key 1 would leave instead of
  // showing it.
  std::string file = HandMade(Record(""));
  auto page = moxi::ParseHelpPage(file, 1);
  ASSERT_TRUE(page);
  struct Case {
    int key;
    HelpMove move;
    int record;
  };
  // A link of zero or below is a bad link, while a positive one that names no showable page
  // leaves. Keys other than space and 1 to 9, the digit 0 among them, leave without using a link.
  const Case cases[] = {
      {' ', HelpMove::kShow, 12},    {'1', HelpMove::kShow, 23},
      {'2', HelpMove::kBadLink, 0},  {'3', HelpMove::kLeave, 34},
      {'4', HelpMove::kLeave, 2},    {'5', HelpMove::kBadLink, -1},
      {'6', HelpMove::kShow, 12},    {'9', HelpMove::kBadLink, 0},
      {'0', HelpMove::kLeave, 0},    {'a', HelpMove::kLeave, 0},
      {0, HelpMove::kLeave, 0},      {27, HelpMove::kLeave, 0},
  };
  for (const Case& c : cases) {
    moxi::HelpStep step = moxi::NextHelpStep(file, *page, c.key);
    EXPECT_EQ(step.move, c.move) << "key " << c.key;
    // Record 0 with kLeave marks keys that have no link; the record in their step is left
    // unchecked.
    if (c.move != HelpMove::kLeave || c.record != 0) {
      EXPECT_EQ(step.record, c.record) << "key " << c.key;
    }
  }
}

TEST(HelpReader, APageThatEndsTheFileIsNotShownThroughALink) {
  // Page 23 covers records 23 to 33 and so ends at byte 2640, exactly the file size. A linked page
  // is shown only if the file is longer than that.
  auto page = moxi::ParseHelpPage(HandMade(""), 1);
  ASSERT_TRUE(page);
  EXPECT_EQ(moxi::NextHelpStep(HandMade(""), *page, '1').move, HelpMove::kLeave);
  // One byte more and the file extends past the page.
  EXPECT_EQ(moxi::NextHelpStep(HandMade("x"), *page, '1').move, HelpMove::kShow);
}

TEST(HelpReader, LinkFieldsReadAsDecimalNumbers) {
  // Leading blanks are skipped and reading stops at the first character that cannot continue the
  // number. A field without a number gives 0, which a key press then treats as a bad link.
  const std::pair<const char*, int> cases[] = {
      {"  7", 7}, {" 12", 12}, {"123", 123}, {"   ", 0}, {"", 0},
      {"abc", 0}, {" -5", -5}, {"1 2", 1}, {"07x", 7}};
  for (const auto& [field, value] : cases) EXPECT_EQ(moxi::ReadHelpLink(field), value) << field;
}

TEST(HelpReader, LoadsOnlyAFileOfAtLeast1000Bytes) {
  // LoadHelpFile takes no path, so this relies on the scratch directory being where it looks for
  // moxi.ovl.
  testing_support::ScratchDir dir;
  EXPECT_FALSE(moxi::LoadHelpFile());

  testing_support::WriteFile(dir / "moxi.ovl", "");
  EXPECT_FALSE(moxi::LoadHelpFile());
  EXPECT_FALSE(common::FileExists(dir / "moxi.ovl"));  // the empty file is removed

  // A well-formed page of 11 records is still refused for its length, but unlike the empty file it
  // stays on disk.
  std::string onePage = Header(std::string(30, ' ')) + TextRecords('a');
  ASSERT_EQ(onePage.size(), 880u);
  testing_support::WriteFile(dir / "moxi.ovl", onePage);
  EXPECT_FALSE(moxi::LoadHelpFile());
  EXPECT_TRUE(common::FileExists(dir / "moxi.ovl"));

  testing_support::WriteFile(dir / "moxi.ovl", std::string(999, ' '));
  EXPECT_FALSE(moxi::LoadHelpFile());

  std::string help = HandMade("");
  testing_support::WriteFile(dir / "moxi.ovl", help);
  auto loaded = moxi::LoadHelpFile();
  ASSERT_TRUE(loaded);
  EXPECT_EQ(*loaded, help);
}

// mkovl on a source written by the test; returns its exit status and
// leaves its messages in dir/err.
int RunMkovl(const testing_support::ScratchDir& dir, const std::string& source) {
  testing_support::WriteFile(dir / "help.txt", source);
  // Single quotes let the paths contain blanks; a quote inside a path would break the command.
  std::string command = std::string("'") + kMkovl + "' '" + (dir / "help.txt") + "' '" +
                        (dir / "out.ovl") + "' 2>'" + (dir / "err") + "'";
  int status = std::system(command.c_str());
  // system() returns a wait status that has to be unpacked. The -1 matches neither result the
  // tests expect, 0 or 1, so an abnormal end fails them.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Mkovl, WritesPagesLinksAndATrailingRecord) {
  testing_support::ScratchDir dir;
  ASSERT_EQ(RunMkovl(dir,
                     "# comment\n"
                     "@page one\n@2 two\n第一页\n\n"
                     "@page two\n@next two\n@1 one\nsecond\n@foot   bottom\n\n\n"),
            0)
      << testing_support::ReadFile(dir / "err");
  std::string file = testing_support::ReadFile(dir / "out.ovl");
  // Two pages of 11 records plus one trailing record. Without the trailing one, page two would end
  // with the file and links to it would not be followed.
  ASSERT_EQ(file.size(), 23u * 80);
  auto one = moxi::ParseHelpPage(file, 1);
  auto two = moxi::ParseHelpPage(file, 12);
  ASSERT_TRUE(one && two);
  EXPECT_EQ(one->spaceLink, 12);      // the next page in the source
  EXPECT_EQ(one->digitLinks[1], 12);  // @2 two
  EXPECT_EQ(one->digitLinks[0], 1);   // no link: the page itself
  EXPECT_EQ(two->spaceLink, 12);
  EXPECT_EQ(two->digitLinks[0], 1);
  // Three Chinese characters take 6 bytes in GB encoding, and 68 blanks fill the line to 74.
  EXPECT_EQ(one->lines[0], common::Gb("第一页") + std::string(68, ' '));
  EXPECT_EQ(one->lines[1], std::string(74, ' '));
  EXPECT_EQ(two->lines[0], "second" + std::string(68, ' '));
  EXPECT_EQ(two->lines[1], std::string(74, ' '));
  // The @foot text goes to the tenth line whatever precedes it. Of the three blanks after @foot
  // one is the separator and two are kept.
  EXPECT_EQ(two->lines[9], "  bottom" + std::string(66, ' '));
  EXPECT_EQ(file.substr(0, 15), "  qwertyuiop 12");
  // The record after the last page holds no page.
  EXPECT_FALSE(moxi::ParseHelpPage(file, 23));
  EXPECT_EQ(moxi::NextHelpStep(file, *one, '2').move, HelpMove::kShow);
}

TEST(Mkovl, RefusesBadSourcesNamingTheLine) {
  const std::string twoPages = "@page a\nx\n@page b\ny\n";
  const struct {
    std::string source;
    std::string message;
  } cases[] = {
      {twoPages + std::string(75, 'z') + "\n", "help.txt:5:"},
      // 38 Chinese characters: 76 bytes.
      {twoPages + "一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一二三四五六七八\n",
       "help.txt:5:"},
      {twoPages + "欧元€\n", "help.txt:5:"},
      {twoPages + "@3 nowhere\n", "help.txt:5:"},
      {twoPages + "\tindent\n", "help.txt:5:"},
      {twoPages + "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n", "help.txt:14:"},
      {twoPages + "@foot end\n1\n2\n3\n4\n5\n6\n7\n8\n9\n", "help.txt:14:"},
      {"@page a\n@page a\n", "help.txt:2:"},
      {"@page a\nonly one page\n", "help.txt"},
      {"text first\n@page a\n@page b\n", "help.txt:1:"},
      {twoPages + "@7\n", "help.txt:5:"},
  };
  for (const auto& c : cases) {
    // A new directory for each case, so the check for out.ovl cannot see a file from an earlier
    // run.
    testing_support::ScratchDir dir;
    EXPECT_EQ(RunMkovl(dir, c.source), 1) << c.source;
    std::string err = testing_support::ReadFile(dir / "err");
    EXPECT_NE(err.find(c.message), std::string::npos) << err;
    EXPECT_FALSE(common::FileExists(dir / "out.ovl")) << c.source;
  }
}

}  // namespace
