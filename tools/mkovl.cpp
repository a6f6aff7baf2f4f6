// mkovl <source.txt> <moxi.ovl>: builds the help file from its readable
// UTF-8 source (syntax at the top of moxi/settings/help.txt).
//
// Output: pages in source order, page i (from 0) with its header at record
// 11 i + 1, then one blank record, so that the last page, too, ends before
// the end of the file (the viewer follows a link only to a page that the
// file extends past). Every record ends with CR LF in its unused positions
// 79-80, which keeps the file readable as text.
#include <cstdio>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "common/failures.h"
#include "common/files.h"
#include "common/text.h"
#include "moxi/settings/help_file.h"

namespace {

using moxi::kHelpRecordSize;
using moxi::kHelpTextLines;
using moxi::kHelpTextWidth;

// Bounds the record number of the last page's header, checked in ParseSource, so that LinkField
// has room for every link.
constexpr int kMaxLinkRecord = 999;  // three decimal digits

// Thrown for a mistake in the help source. It isn't derived from std::exception, so main needs its
// own handler for it; line counts from 1.
struct SourceError {
  int line;
  std::string message;
};

// The line serves both as the mark that a link was given and as the place to report when its
// target turns out not to exist.
struct Link {
  std::string target;
  int line = 0;  // 0: no link given
};

// While lines are read, text and textLines grow and shrink together. Once ParseSource adds the
// foot, text is longer, and textLines no longer matches it index for index. digits[0] belongs to
// @1.
struct Page {
  std::string name;
  int line = 0;
  Link space;
  Link digits[9];
  std::vector<common::Bytes> text;
  std::vector<int> textLines;  // source line of each text line
  common::Bytes foot;          // shown on the page's last line
  int footLine = 0;
};

// Used for page names and link targets alike; an empty name is refused, which also catches a
// directive with nothing after it.
bool IsPageName(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
              (c >= '0' && c <= '9') || c == '-' || c == '_';
    if (!ok) return false;
  }
  return true;
}

// Splits "@word rest" into word and rest (leading and trailing blanks off).
void SplitDirective(std::string_view line, std::string* word, std::string* rest) {
  // The search starts behind the "@". With no blank the whole remainder is the word and rest stays
  // empty; "@1  intro " gives "1" and "intro".
  size_t end = line.find(' ', 1);
  *word = std::string(line.substr(1, end == std::string_view::npos ? std::string_view::npos : end - 1));
  rest->clear();
  if (end == std::string_view::npos) return;
  std::string_view r = line.substr(end);
  size_t a = r.find_first_not_of(' ');
  if (a == std::string_view::npos) return;
  size_t b = r.find_last_not_of(' ');
  *rest = std::string(r.substr(a, b - a + 1));
}

// Length of the UTF-8 sequence that starts with byte c, 0 when c cannot
// start one.
int Utf8Length(unsigned char c) {
  if (c < 0x80) return 1;
  if (c >= 0xC2 && c <= 0xDF) return 2;
  if (c >= 0xE0 && c <= 0xEF) return 3;
  if (c >= 0xF0 && c <= 0xF4) return 4;
  // 80h-BFh are continuation bytes, C0h and C1h would only start overlong forms, and F5h upward
  // lies beyond Unicode.
  return 0;
}

// Checks every character before converting, so an error can name the source line and the byte,
// counted from 1, where the character starts.
common::Bytes ConvertTextLine(std::string_view utf8, int lineNo) {
  for (size_t i = 0; i < utf8.size();) {
    unsigned char c = static_cast<unsigned char>(utf8[i]);
    int n = Utf8Length(c);
    // Tested before the continuation bytes are read, which keeps the loop below inside the line.
    if (n == 0 || i + n > utf8.size()) {
      throw SourceError{lineNo, "not valid UTF-8 at byte " + std::to_string(i + 1)};
    }
    for (int k = 1; k < n; ++k) {
      if ((static_cast<unsigned char>(utf8[i + k]) & 0xC0) != 0x80) {
        throw SourceError{lineNo, "not valid UTF-8 at byte " + std::to_string(i + 1)};
      }
    }
    std::string_view ch = utf8.substr(i, n);
    if (c < 0x20 || c == 0x7F) {
      throw SourceError{lineNo, c == '\t' ? "tab character (use blanks)"
                                          : "control character " + std::to_string(c)};
    }
    if (n > 1 && !common::FitsGb2312(ch)) {
      throw SourceError{lineNo, "character \"" + std::string(ch) + "\" at byte " +
                                    std::to_string(i + 1) + " is not in GB2312"};
    }
    i += n;
  }
  common::Bytes gb = common::Gb(utf8);
  // The width counts GB2312 bytes, not characters or UTF-8 bytes: two Chinese characters take 6
  // bytes in the source but 4 here.
  if (static_cast<int>(gb.size()) > kHelpTextWidth) {
    throw SourceError{lineNo, "line is " + std::to_string(gb.size()) +
                                  " bytes in GB2312, at most " +
                                  std::to_string(kHelpTextWidth) + " fit"};
  }
  return gb;
}

// Reads the pages line by line, then checks what needs the whole source: the number of pages and
// the length of each. Link targets are left to BuildHelpFile, because a link may name a page
// defined further down.
std::vector<Page> ParseSource(const std::string& content) {
  std::vector<std::string> lines = common::SplitTextLines(content);
  std::vector<Page> pages;
  std::map<std::string, int> lineOfPage;
  for (size_t i = 0; i < lines.size(); ++i) {
    int lineNo = static_cast<int>(i) + 1;
    std::string_view line = lines[i];
    // Only in the first column, and inside a page too; such a line takes no room in the page's
    // text.
    if (!line.empty() && line[0] == '#') continue;
    if (!line.empty() && line[0] == '@') {
      std::string word, rest;
      SplitDirective(line, &word, &rest);
      if (word == "page") {
        if (!IsPageName(rest)) {
          throw SourceError{lineNo, "@page needs a name of letters, digits, '-' or '_'"};
        }
        // emplace leaves an existing entry alone, so for a duplicate the iterator gives the line
        // of the first definition.
        auto [it, fresh] = lineOfPage.emplace(rest, lineNo);
        if (!fresh) {
          throw SourceError{lineNo, "page \"" + rest + "\" is already defined on line " +
                                        std::to_string(it->second)};
        }
        pages.push_back(Page{});
        pages.back().name = rest;
        pages.back().line = lineNo;
        continue;
      }
      Link* link = nullptr;
      // Has to come before the branches below, which all use pages.back().
      if (pages.empty()) throw SourceError{lineNo, "@" + word + " before the first @page"};
      if (word == "foot") {
        Page& page = pages.back();
        if (page.footLine != 0) {
          throw SourceError{lineNo, "@foot already given on line " + std::to_string(page.footLine)};
        }
        // The text after "@foot " as written, leading blanks included.
        page.foot = ConvertTextLine(line.size() > 6 ? line.substr(6) : "", lineNo);
        // Set even when the foot is empty, so a bare @foot still reserves the page's last line.
        page.footLine = lineNo;
        continue;
      }
      if (word == "next") {
        link = &pages.back().space;
      } else if (word.size() == 1 && word[0] >= '1' && word[0] <= '9') {
        link = &pages.back().digits[word[0] - '1'];
      } else {
        throw SourceError{lineNo, "unknown directive @" + word};
      }
      if (!IsPageName(rest)) throw SourceError{lineNo, "@" + word + " needs a page name"};
      if (link->line != 0) {
        throw SourceError{lineNo, "@" + word + " already given on line " +
                                      std::to_string(link->line)};
      }
      link->target = rest;
      link->line = lineNo;
      continue;
    }
    if (pages.empty()) {
      // Blank lines may stand before the first page; within a page they are kept as text.
      if (line.find_first_not_of(' ') == std::string_view::npos) continue;
      throw SourceError{lineNo, "text before the first @page"};
    }
    Page& page = pages.back();
    page.text.push_back(ConvertTextLine(line, lineNo));
    page.textLines.push_back(lineNo);
  }
  if (pages.size() < 2) {
    // One page alone is shorter than the viewer accepts.
    throw SourceError{static_cast<int>(lines.size()), "the help needs at least two pages"};
  }
  // With 11 records a page, the 91st header is at record 991 and still fits; a 92nd would be at
  // 1002.
  int lastHeader = 1 + static_cast<int>(pages.size() - 1) * moxi::kHelpPageRecords;
  if (lastHeader > kMaxLinkRecord) {
    throw SourceError{pages.back().line, "too many pages: links reach record " +
                                             std::to_string(kMaxLinkRecord) + " at most"};
  }
  for (Page& page : pages) {
    // Blank lines that separate pages in the source would otherwise count against the page's room,
    // so trailing ones go before the length is checked.
    while (!page.text.empty() &&
           page.text.back().find_first_not_of(' ') == std::string::npos) {
      page.text.pop_back();
      page.textLines.pop_back();
    }
    int room = kHelpTextLines - (page.footLine != 0 ? 1 : 0);
    if (static_cast<int>(page.text.size()) > room) {
      // Index room is the first line too many, since indexes start at 0.
      throw SourceError{page.textLines[room], "page \"" + page.name + "\" has more than " +
                                                  std::to_string(room) + " lines" +
                                                  (page.footLine != 0 ? " above its @foot" : "")};
    }
    if (page.footLine != 0) {
      // Fills up with empty lines so that the foot lands on the last line however short the text
      // is.
      page.text.resize(kHelpTextLines - 1);
      page.text.push_back(page.foot);
    }
  }
  return pages;
}

// Records count from 1: page 0 starts at record 1, page 2 at record 23. This holds only while
// every page takes exactly kHelpPageRecords records.
int HeaderRecord(size_t index) {
  return 1 + static_cast<int>(index) * moxi::kHelpPageRecords;
}

// The body must leave the last two positions free, since CR LF overwrites them; a shorter body is
// filled up with blanks.
std::string Record(std::string_view body) {
  std::string r(kHelpRecordSize, ' ');
  r.replace(0, body.size(), body);
  r[kHelpRecordSize - 2] = '\r';
  r[kHelpRecordSize - 1] = '\n';
  return r;
}

// Right-aligned decimal; records are 1-999 (checked when parsing).
std::string LinkField(int record) {
  std::string digits = std::to_string(record);
  // More digits than the width would make this unsigned difference wrap round; the page limit in
  // ParseSource prevents it.
  return std::string(moxi::kHelpLinkWidth - digits.size(), ' ') + digits;
}

// Works on pages already checked by ParseSource. Names are indexed first, so links can point
// forward as well as back.
std::string BuildHelpFile(const std::vector<Page>& pages) {
  std::map<std::string, size_t> index;
  for (size_t i = 0; i < pages.size(); ++i) index[pages[i].name] = i;
  // Gives the header record of the link's page, or the fallback when no link was given; an unknown
  // name is reported at the line of the link.
  auto resolve = [&](const Link& link, int fallback) {
    if (link.line == 0) return fallback;
    auto it = index.find(link.target);
    if (it == index.end()) {
      throw SourceError{link.line, "link to page \"" + link.target + "\", which does not exist"};
    }
    return HeaderRecord(it->second);
  };
  std::string out;
  for (size_t i = 0; i < pages.size(); ++i) {
    const Page& page = pages[i];
    int self = HeaderRecord(i);
    // Ends right after ten link fields, the one for space and nine for the digits. The position
    // constants count from 1, hence the - 1 at each use.
    std::string header(moxi::kHelpSpaceLinkPos - 1 + 10 * moxi::kHelpLinkWidth, ' ');
    header.replace(moxi::kHelpMarkerPos - 1, moxi::kHelpPageMarker.size(),
                   moxi::kHelpPageMarker);
    // Without @next, space leads to the following page, and from the last page to the first: for i
    // = 2 of 3 pages, 3 % 3 = 0 gives record 1.
    header.replace(moxi::kHelpSpaceLinkPos - 1, moxi::kHelpLinkWidth,
                   LinkField(resolve(page.space, HeaderRecord((i + 1) % pages.size()))));
    for (int d = 1; d <= 9; ++d) {
      // A digit without a link leads back to its own page, so every link field holds a valid
      // record.
      header.replace(moxi::HelpDigitLinkPos(d) - 1, moxi::kHelpLinkWidth,
                     LinkField(resolve(page.digits[d - 1], self)));
    }
    out += Record(header);
    // Short pages get blank records up to the full count, which keeps the next header where
    // HeaderRecord puts it.
    for (int k = 0; k < kHelpTextLines; ++k) {
      std::string body(moxi::kHelpTextPos - 1, ' ');
      if (k < static_cast<int>(page.text.size())) body += page.text[k];
      out += Record(body);
    }
  }
  out += Record("");
  return out;
}

}  // namespace

// Returns 2 for a wrong call and 1 for a failed build. The help is complete in memory before the
// output is replaced, so a mistake in the source leaves an existing help file as it was.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: mkovl <source.txt> <moxi.ovl>\n");
    return 2;
  }
  const std::string source = argv[1];
  const std::string output = argv[2];
  try {
    std::string content = common::ReadWholeFile(source);
    std::string help = BuildHelpFile(ParseSource(content));
    common::ReplaceFileAtomically(output, help);
  } catch (const SourceError& e) {
    std::fprintf(stderr, "%s:%d: %s\n", source.c_str(), e.line, e.message.c_str());
    return 1;
  } catch (const common::FileError& e) {
    std::fprintf(stderr, "mkovl: %s\n", e.what());
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "mkovl: %s\n", e.what());
    return 1;
  }
  return 0;
}
