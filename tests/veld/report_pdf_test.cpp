// veld.exe with /O= naming a PDF: the pages of the same report as a text
// file, their text, the font, the ruled table's strokes; the spooler job of
// MOXI_PRINT_FORMAT=pdf; a machine without a Chinese font.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "common/files.h"
#include "common/text.h"
#include "tests/harness/env_setting.h"
#include "tests/harness/pdf_tools.h"
#include "tests/harness/scratch.h"
#include "tests/veld/process.h"
#include "tests/veld/support.h"

namespace veld_test {
namespace {

using testing_support::ReadFile;
using testing_support::ScratchDir;
using testing_support::WriteFile;

std::string Name(int i) { return std::string("N") + (i < 10 ? "0" : "") + std::to_string(i); }

// 30 records; the title carries a printer code.
void WriteReportFiles(const std::string& options) {
  std::vector<DbfRecord> records;
  for (int i = 1; i <= 30; ++i) records.push_back({{Name(i), std::to_string(i * 10), G("北京")}});
  WriteFile("sales.dbf", MakeDbf(SalesFields(), records));
  WriteFile("sales.tab", "^B" + SalesSampleTable());
  WriteFile("veld", "sales\r\n" + options + "/PL=20/Y=1989/M=2/D=24\r\n");
}

size_t Count(const std::string& hay, const std::string& needle) {
  size_t n = 0;
  for (size_t at = hay.find(needle); at != std::string::npos; at = hay.find(needle, at + 1)) ++n;
  return n;
}

TEST(VeldPdf, AnUnknownPaperIsSaidAtTheEnd) {
  ScratchDir dir;
  testing_support::EnvSetting paper("MOXI_PAPER", "A7");
  WriteReportFiles("/S=sales.tab/O=report.pdf");
  ProcessResult r = RunVeld("");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("MOXI_PAPER=A7 is no paper (A3 A4 A5 B5 letter legal, -landscape): A4 used"),
            std::string::npos)
      << r.out;
  EXPECT_NE(testing_support::RunTool({"pdfinfo", "REPORT.PDF"}).find("595.276 x 841.89"), std::string::npos);
}

TEST(VeldPdf, ReportIntoAPdfHasThePagesOfTheTextReport) {
  ScratchDir dir;
  WriteReportFiles("/S=sales.tab/O=report.txt");
  ProcessResult r = RunVeld("");
  ASSERT_EQ(r.status, 0) << r.out;
  WriteReportFiles("/S=sales.tab/O=report.pdf");
  r = RunVeld("");
  ASSERT_EQ(r.status, 0) << r.out;

  const std::string text = ReadFile("REPORT.TXT");
  const int textPages = static_cast<int>(Count(text, "^^\r\n")) + 1;
  ASSERT_GT(textPages, 2);
  EXPECT_EQ(testing_support::PdfPageCount("REPORT.PDF"), textPages);
  std::vector<std::string> pages = testing_support::PdfPageTexts("REPORT.PDF");
  ASSERT_EQ(static_cast<int>(pages.size()), textPages);
  for (int page = 1; page <= textPages; ++page) {
    const std::string& p = pages[page - 1];
    EXPECT_NE(p.find("第 " + std::to_string(page) + " 页"), std::string::npos) << p;
    EXPECT_NE(p.find("1989年2月24日"), std::string::npos) << p;
    EXPECT_EQ(p.find("^^"), std::string::npos) << p;  // a new page, no page mark
    for (int i = 1; i <= 30; ++i) {
      int onPage = 1 + static_cast<int>(Count(text.substr(0, text.find(Name(i))), "^^\r\n"));
      EXPECT_EQ(p.find(Name(i)) != std::string::npos, onPage == page) << Name(i) << " on page " << page << ":\n" << p;
    }
  }
  EXPECT_NE(pages[0].find("sales.dbf 数据库报表"), std::string::npos) << pages[0];
  EXPECT_EQ(text.rfind("^B   ", 0), 0u);                  // a text file keeps the code ...
  EXPECT_EQ(pages[0].find("^B"), std::string::npos);      // ... a PDF leaves it out
  EXPECT_NE(pages.back().find("-- 完 --"), std::string::npos);
  EXPECT_NE(testing_support::PdfFonts("REPORT.PDF").find("CID TrueType"), std::string::npos);

  // The five verticals of the table run unbroken through head, records and
  // separator lines (rows of 12 points at 300 dpi: 50 pixels).
  testing_support::GreyImage image = testing_support::RenderPdfPage("REPORT.PDF", 1, 300);
  EXPECT_EQ(testing_support::DarkColumnGroups(image, 12 * 50).size(), 5u);
}

TEST(VeldPdf, SpoolerJobOfMoxiPrintFormatIsOnePdfWithoutPauses) {
  ScratchDir dir;
  WriteReportFiles("/S=sales.tab/O=PRN/PM=1");
  WriteFile("lp", "#!/bin/sh\nn=$(ls -d job* 2>/dev/null | wc -l)\nmkdir job$n\n"
                  "printf '%s\\n' \"$@\" > job$n/args\ncat > job$n/input\n");
  chmod("lp", 0755);
  // The program's environment is this one with the settings added.
  const std::string path = getenv("PATH") ? getenv("PATH") : "";
  setenv("PATH", (dir.path() + ":/usr/bin:/bin").c_str(), 1);
  ProcessResult r = RunVeld("", {"MOXI_PRINT_FORMAT=pdf", "MOXI_PRN="});
  setenv("PATH", path.c_str(), 1);
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(r.out.find("Hand the paper"), std::string::npos) << r.out;
  EXPECT_FALSE(common::FileExists("job1/input"));
  EXPECT_EQ(ReadFile("job0/args"), "-t\nsales.dbf\n");  // titled by the data file
  EXPECT_EQ(ReadFile("job0/input").rfind("%PDF-", 0), 0u);
  EXPECT_GT(testing_support::PdfPageCount("job0/input"), 2);
}

TEST(VeldPdf, NoChineseFontEndsTheRunAsADeviceFailure) {
  ScratchDir dir;
  WriteReportFiles("/S=sales.tab/O=report.pdf");
  WriteFile("fonts.conf", "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
                          "<fontconfig><cachedir>" + dir.path() + "/cache</cachedir></fontconfig>\n");
  ProcessResult r = RunVeld("", {"FONTCONFIG_FILE=" + dir.path() + "/fonts.conf"});
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_NE(r.err.find("文件或设备出错  File or device failure:\nno font with Chinese characters"), std::string::npos)
      << r.err;
  EXPECT_FALSE(common::FileExists("REPORT.PDF"));
}

}  // namespace
}  // namespace veld_test
