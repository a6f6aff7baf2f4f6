// The memory the built moxitab takes for a long document: the document
// once, not its table again in cells, however many rows it has.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/harness/scratch.h"
#include "tests/moxitab/tool.h"

namespace moxitab_test {
namespace {

using testing_support::WriteFile;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  for (size_t at = 0, end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
    lines.push_back(text.substr(at, end - at));
  return lines;
}

// The most memory a csv run of moxitab held, in KiB, as time(1) sees
// it from a process of its own; *out: what it wrote.
long PeakOfCsv(const std::string& doc, std::string* out) {
  const ToolResult r = RunTool({"-f", "%M", kMoxitab, "csv", doc}, "", "/usr/bin/time");
  EXPECT_EQ(r.status, 0) << r.err;
  if (out) *out = r.out;
  return std::atol(r.err.substr(r.err.rfind('\n', r.err.size() - 2) + 1).c_str());
}

// The first line where two texts differ, or "" (the whole texts are too
// long to show).
std::string FirstDifference(const std::string& a, const std::string& b) {
  const std::vector<std::string> x = Lines(a), y = Lines(b);
  for (size_t i = 0; i < x.size() || i < y.size(); ++i) {
    const std::string p = i < x.size() ? x[i] : "(none)", q = i < y.size() ? y[i] : "(none)";
    if (p != q) return "line " + std::to_string(i + 1) + ": " + p + " / " + q;
  }
  return "";
}

// The table's lines as veld.exe prints a report: pages of a number of
// records, each page with the head again, its bottom rule, a foot line and
// the page mark.
std::string AsReport(const std::vector<std::string>& table, int recordsPerPage) {
  const size_t head = 3;  // top rule, head row, the rule under it
  std::string doc;
  for (size_t at = head; at + 1 < table.size();) {
    for (size_t i = 0; i < head; ++i) doc += table[i] + "\r\n";
    for (int r = 0; r < recordsPerPage && at + 1 < table.size(); ++r, at += 2) {
      doc += table[at] + "\r\n";
      if (r + 1 < recordsPerPage && at + 2 < table.size()) doc += table[at + 1] + "\r\n";
    }
    doc += table.back() + "\r\n       page foot\r\n^^\r\n";
  }
  return doc;
}

TEST(MoxitabMemory, CsvOfALongDocumentTakesAtMostTwiceItsSize) {
  testing_support::ScratchDir dir;
  // The numbers never fill their column: a record on a new page is not
  // taken for the rest of the one above it.
  std::string csv = "记录编号,品名,产地,单价,备注\r\n";
  for (int i = 1; i <= 60000; ++i)
    csv += std::to_string(i) + ",货品" + std::to_string(i % 113) + ",上海," + std::to_string(i % 1000) +
           ".25,\"第 " + std::to_string(i) + " 件, 已到\"\r\n";
  WriteFile("records.csv", csv);
  ToolResult table = RunTool({"table", "--line-type", "3", "records.csv"});
  ASSERT_EQ(table.status, 0) << table.err;
  WriteFile("tiny.txt", RunTool({"table", "--line-type", "3"}, "a,b\r\n").out);
  const long fixedKb = PeakOfCsv("tiny.txt", nullptr);

  struct Case {
    const char* what;
    std::string doc;
  } cases[] = {
      {"one table", table.out},
      {"a report of 40 records a page", AsReport(Lines(table.out), 40)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile("long.txt", c.doc);
    std::string back;
    const long peakKb = PeakOfCsv("long.txt", &back);
    EXPECT_EQ(FirstDifference(back, csv), "");
    const long docKb = static_cast<long>(c.doc.size() / 1024);
    std::printf("%s: %ld KiB at peak for a %ld KiB document, %ld KiB for a tiny one\n", c.what, peakKb, docKb,
                fixedKb);
    // A sanitized build reads the records back all the same, but its
    // memory is the sanitizer's.
#if !defined(__SANITIZE_ADDRESS__)
    EXPECT_LE(peakKb, fixedKb + 2 * docKb)
        << "a " << docKb << " KiB document; " << fixedKb << " KiB for a tiny one";
#endif
  }
}

}  // namespace
}  // namespace moxitab_test
