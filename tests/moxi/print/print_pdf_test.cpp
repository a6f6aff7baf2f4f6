// Ctrl+P and Ctrl+T into a PDF: the same pages as the job gives as text,
// the text of every page, the margin on the grid, the spooler job, and
// failures that leave no PDF behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <optional>
#include <string>
#include <vector>

#include "common/console.h"
#include "common/files.h"
#include "common/linetypes.h"
#include "common/scripted.h"
#include "common/text.h"
#include "moxi/core/screen.h"
#include "moxi/core/state.h"
#include "moxi/core/test_entry.h"
#include "tests/harness/env_setting.h"
#include "tests/harness/pdf_tools.h"
#include "tests/harness/scratch.h"
#include "tests/moxi/print/editor_print_test.h"

using common::Gb;
using moxi::test::Outcome;
using testing_support::EnvSetting;
using testing_support::ReadFile;
using testing_support::WriteFile;

namespace {

constexpr char kCtrlP[] = "\x10";
constexpr char kCtrlT[] = "\x14";

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

std::string Item(int i) { return std::string("i") + (i < 10 ? "0" : "") + std::to_string(i); }

// A ruled table of line type t: number and name columns, items from first.
std::vector<std::string> Table(int t, int first, int rows) {
  const std::string lt = common::LoadLineType(t);
  auto R = [&](int role) { return common::RoleChar(lt, role); };
  const std::string h = R(common::kHorizontal), v = R(common::kVertical);
  std::vector<std::string> lines = {R(common::kTopLeft) + Repeat(h, 3) + R(common::kTopT) + Repeat(h, 6) +
                                    R(common::kTopRight)};
  for (int i = first; i < first + rows; ++i) {
    std::string n = std::to_string(i);
    n.resize(6, ' ');
    lines.push_back(v + n + v + Gb("名称") + Item(i) + "     " + v);
  }
  lines.push_back(R(common::kBottomLeft) + Repeat(h, 3) + R(common::kBottomT) + Repeat(h, 6) +
                  R(common::kBottomRight));
  return lines;
}

// Three tables of three line types under a title with printer codes.
std::vector<std::string> Document() {
  std::vector<std::string> doc = {"Items ^B" + Gb("清单") + "^E ^^", ""};
  int item = 1;
  for (int t : {3, 4, 1}) {
    for (const std::string& l : Table(t, item, 20)) doc.push_back(l);
    doc.push_back("");
    item += 20;
  }
  return doc;
}

std::string CrLf(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\r\n";
  return out;
}

size_t Count(const std::string& hay, const std::string& needle) {
  size_t n = 0;
  for (size_t at = hay.find(needle); at != std::string::npos; at = hay.find(needle, at + 1)) ++n;
  return n;
}

// Leftmost pixel column with ink on a page rendered at 72 dpi (1 pixel per point).
int LeftInk(const std::string& pdf) {
  testing_support::GreyImage image = testing_support::RenderPdfPage(pdf, 1, 72);
  for (int x = 0; x < image.width; ++x)
    for (int y = 0; y < image.height; ++y)
      if (image.pixels[static_cast<size_t>(y) * image.width + x] < 200) return x;
  return -1;
}

class PdfPrint : public print_test::EditorPrintTest {};

}  // namespace

TEST_F(PdfPrint, FixedPagesWithNumbersGiveTheSamePagesAsTheTextJob) {
  const std::vector<std::string> doc = Document();  // 71 lines
  StartWith(CrLf(doc));
  // Margin 3, pages of 30 lines, gap 2, numbers from 1 at column 20.
  const std::string dialog = std::string(kCtrlP) + "1" + "3\r" + "30\r" + "2\r" + "1\r" + "20\r" + "F";
  ASSERT_EQ(Run(dialog + "table.txt\r"), Outcome::Idle);
  ASSERT_EQ(Run(dialog + "table.pdf\r"), Outcome::Idle);
  EXPECT_EQ(common::scripted::RowText(1), "Items ^B清单^E ^^");  // the document is back

  const std::string text = ReadFile(dir_ / "TABLE.TXT");
  const int textPages = static_cast<int>(Count(text, " --\r\n"));
  ASSERT_EQ(textPages, 3);
  EXPECT_EQ(testing_support::PdfPageCount(dir_ / "TABLE.PDF"), textPages);
  std::vector<std::string> pages = testing_support::PdfPageTexts(dir_ / "TABLE.PDF");
  ASSERT_EQ(pages.size(), 3u);
  // Each item is on the page the text job put it on, with the page number.
  for (int page = 1; page <= 3; ++page) {
    EXPECT_NE(pages[page - 1].find("-- " + std::to_string(page) + " --"), std::string::npos) << pages[page - 1];
    for (int i = 1; i <= 60; ++i) {
      size_t at = text.find(Item(i));
      int onPage = 1 + static_cast<int>(Count(text.substr(0, at), " --\r\n"));
      EXPECT_EQ(pages[page - 1].find("名称" + Item(i)) != std::string::npos, onPage == page)
          << Item(i) << " on page " << page << ":\n" << pages[page - 1];
    }
  }
  // Printer codes are left out; "^^" prints "^".
  EXPECT_NE(pages[0].find("Items 清单 ^\n"), std::string::npos) << pages[0];
  EXPECT_NE(text.find("\x1bIB"), std::string::npos);
  EXPECT_EQ(ReadFile(dir_ / "TABLE.PDF").find("\x1bIB"), std::string::npos);
}

TEST_F(PdfPrint, PageMarksCellsAndTheLeftMargin) {
  const std::string v = common::RoleChar(common::LoadLineType(3), common::kVertical);
  StartWith("one\r\ntwo^^\r\nthree^^x^^\r\nfour\r\nName ^1    Sum ^2\r\n" + v + Gb("张三") + v + "12" + v +
            "\r\n");
  // Normal printing: the marks end the pages.
  ASSERT_EQ(Run(std::string(kCtrlP) + "2\rFmarks.pdf\r"), Outcome::Idle);
  EXPECT_EQ(testing_support::PdfPageCount(dir_ / "MARKS.PDF"), 3);
  std::vector<std::string> pages = testing_support::PdfPageTexts(dir_ / "MARKS.PDF");
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_NE(pages[0].find("one\ntwo\n"), std::string::npos) << pages[0];
  EXPECT_NE(pages[1].find("threex^"), std::string::npos) << pages[1];
  EXPECT_NE(pages[2].find("four"), std::string::npos) << pages[2];

  // A block printed from the cursor's table row fills in the cells.
  moxi::E().blockFirst = 5;
  moxi::E().blockCount = 1;
  for (int i = 0; i < 5; ++i) moxi::test::PressScan(80);
  ASSERT_EQ(Run(std::string(kCtrlT) + "2\rFcells.pdf\r"), Outcome::Idle);
  const std::string cells = testing_support::PdfPageTexts(dir_ / "CELLS.PDF").at(0);
  EXPECT_NE(cells.find("Name 张三"), std::string::npos) << cells;
  EXPECT_NE(cells.find("Sum 12"), std::string::npos) << cells;

  // The left margin moves the text by whole cells of 6 points.
  ASSERT_EQ(Run(std::string(kCtrlT) + "21\rFm1.pdf\r"), Outcome::Idle);
  ASSERT_EQ(Run(std::string(kCtrlT) + "211\rFm11.pdf\r"), Outcome::Idle);
  int m1 = LeftInk(dir_ / "M1.PDF"), m11 = LeftInk(dir_ / "M11.PDF");
  ASSERT_GT(m1, 0);
  EXPECT_NEAR(m11 - m1, 60, 1);
}

TEST_F(PdfPrint, SpoolerJobIsOnePdfWithoutRawAndWithoutPauses) {
  unsetenv("MOXI_PRN");
  unsetenv("MOXI_LPT1");
  EnvSetting format("MOXI_PRINT_FORMAT", "pdf");
  // The stand-in spooler records its arguments and its input, job by job.
  WriteFile(dir_ / "lp", "#!/bin/sh\nn=$(ls -d job* 2>/dev/null | wc -l)\nmkdir job$n\n"
                         "printf '%s\\n' \"$@\" > job$n/args\ncat > job$n/input\n");
  chmod((dir_ / "lp").c_str(), 0755);
  EnvSetting path("PATH", dir_.path() + ":/usr/bin:/bin");
  std::string doc;
  for (int i = 1; i <= 14; ++i) doc += "line " + std::to_string(i) + "\r\n";
  StartWith(doc);
  // Pages of 6 lines with the pause between pages, to PRN: no pause comes.
  ASSERT_EQ(Run(std::string(kCtrlP) + "1\r6\r1\r\rP"), Outcome::Idle);
  EXPECT_EQ(common::scripted::RowText(1), "line 1");
  EXPECT_FALSE(common::FileExists(dir_ / "job1/input"));  // one job
  EXPECT_EQ(ReadFile(dir_ / "job0/args"), "-t\ndoc.txt\n");  // no "-o raw"
  EXPECT_EQ(ReadFile(dir_ / "job0/input").rfind("%PDF-", 0), 0u);
  EXPECT_EQ(testing_support::PdfPageCount(dir_ / "job0/input"), 3);
  EXPECT_NE(testing_support::PdfPageTexts(dir_ / "job0/input").at(2).find("line 13\nline 14"), std::string::npos);

  // Without the setting the job stays raw, byte for byte.
  unsetenv("MOXI_PRINT_FORMAT");
  ASSERT_EQ(Run(std::string(kCtrlP) + "2\rP"), Outcome::Idle);
  EXPECT_EQ(ReadFile(dir_ / "job1/args"), "-t\ndoc.txt\n-o\nraw\n");
  EXPECT_EQ(ReadFile(dir_ / "job1/input"), doc);
}

TEST_F(PdfPrint, GreekLettersOfProseStayLettersBesideATableOfLineTypeTwo) {
  std::vector<std::string> doc = {Gb("误差 Δ=0.5, μ=3, Σ 项")};
  for (const std::string& l : Table(2, 1, 1)) doc.push_back(l);
  StartWith(CrLf(doc));
  ASSERT_EQ(Run(std::string(kCtrlP) + "2\rFgreek.pdf\r"), Outcome::Idle);
  const std::string text = testing_support::PdfPageTexts(dir_ / "GREEK.PDF").at(0);
  EXPECT_NE(text.find("误差 Δ =0.5, μ =3, Σ 项"), std::string::npos) << text;
  // The table's codes are strokes, not letters in the text.
  EXPECT_NE(text.find("1      名称i01"), std::string::npos) << text;
  for (const char* letter : {"Δ", "Η", "Σ", "Χ", "δ", "μ", "υ"})
    EXPECT_EQ(text.find(letter, text.find('\n')), std::string::npos) << letter << " in\n" << text;
}

TEST_F(PdfPrint, ADocumentWithoutPageMarksIsBrokenAtThePapersHeightAndSaysSo) {
  std::string doc;
  for (int i = 1; i <= 100; ++i) doc += "line " + std::to_string(i) + "\r\n";
  StartWith(doc);
  ASSERT_EQ(Run(std::string(kCtrlP) + "2\rFlong.pdf\r"), Outcome::Idle);
  EXPECT_EQ(common::scripted::RowText(moxi::StatusRow()),
            "PDF: 1 page broken at the paper's height to fit the paper");
  const std::vector<std::string> sheets = testing_support::PdfPageTexts(dir_ / "LONG.PDF");
  ASSERT_EQ(sheets.size(), 2u);
  EXPECT_NE(sheets[0].find("line 64\n"), std::string::npos) << sheets[0];
  EXPECT_NE(sheets[1].find("line 65\n"), std::string::npos) << sheets[1];
  // The next key gives the status line back.
  moxi::test::PressScan(80);
  EXPECT_EQ(common::scripted::RowText(moxi::StatusRow()).find("PDF:"), std::string::npos);
}

TEST_F(PdfPrint, UnknownPaperIsNamedAfterTheJob) {
  EnvSetting paper("MOXI_PAPER", "A7");
  StartWith("line 1\r\n");
  ASSERT_EQ(Run(std::string(kCtrlP) + "2\rFout.pdf\r"), Outcome::Idle);
  EXPECT_EQ(common::scripted::RowText(moxi::StatusRow()),
            "MOXI_PAPER=A7 is no paper (A3 A4 A5 B5 letter legal, -landscape): A4 used");
  EXPECT_NE(testing_support::RunTool({"pdfinfo", dir_ / "OUT.PDF"}).find("595.276 x 841.89 pts"),
            std::string::npos);
}

TEST_F(PdfPrint, FailuresEndThePrintAndLeaveNoPdf) {
  StartWith("line 1\r\n" + Gb("中文") + "\r\n");
  // A folder that does not exist: the failure is named on the status row.
  ASSERT_EQ(Run(std::string(kCtrlP) + "2\rFnowhere/out.pdf\r"), Outcome::Idle);
  EXPECT_NE(common::scripted::RowText(moxi::StatusRow()).find("nowhere/OUT.PDF"),
            std::string::npos);
  EXPECT_EQ(common::scripted::RowText(1), "line 1");
  // The document (and the running editor's journal) alone.
  EXPECT_EQ(system("test $(ls -A | grep -vx '.doc.txt.mxj' | wc -l) -eq 1"), 0) << "something was written";

  // A full disk (a file size limit) while an older PDF is overwritten.
  WriteFile(dir_ / "OLD.PDF", "an older pdf");
  struct rlimit old;
  getrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = {1024, old.rlim_max};
  setrlimit(RLIMIT_FSIZE, &small);
  Outcome outcome = Run(std::string(kCtrlP) + "2\rFold.pdf\ry");
  setrlimit(RLIMIT_FSIZE, &old);
  ASSERT_EQ(outcome, Outcome::Idle);
  EXPECT_EQ(ReadFile(dir_ / "OLD.PDF"), "an older pdf");
  EXPECT_EQ(system("test $(ls -A | grep -vx '.doc.txt.mxj' | wc -l) -eq 2"), 0) << "temporary file left behind";
  EXPECT_EQ(moxi::Line(2), Gb("中文"));
}
