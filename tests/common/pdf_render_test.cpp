// PDF pages: the shapes of the rulings, and documents read back with the
// poppler tools (pages, text, fonts, pixels).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "common/cjk_font.h"
#include "common/failures.h"
#include "common/linetypes.h"
#include "common/pdf_output.h"
#include "common/pdf_render.h"
#include "common/ruling_shapes.h"
#include "common/text.h"
#include "tests/harness/env_setting.h"
#include "tests/harness/pdf_tools.h"
#include "tests/harness/scratch.h"

using common::Gb;
using common::PrintedPage;
using common::RulingShape;
using common::Weight;
using testing_support::EnvSetting;
using testing_support::ReadFile;
using testing_support::ScratchDir;
using testing_support::WriteFile;

namespace {

// Repeats whole strings, not single bytes, so a two-byte ruling character stays intact.
std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// A ruled table in line type t: a title, two columns, the given body rows.
PrintedPage Table(int t, int rows) {
  const std::string lt = common::LoadLineType(t);
  auto R = [&](int role) { return common::RoleChar(lt, role); };
  const std::string h = R(common::kHorizontal), v = R(common::kVertical);
  PrintedPage page = {Gb("第") + std::to_string(t) + Gb("种表格")};
  page.push_back(R(common::kTopLeft) + Repeat(h, 3) + R(common::kTopT) + Repeat(h, 5) + R(common::kTopRight));
  for (int i = 1; i <= rows; ++i) {
    std::string n = std::to_string(i);
    // Six bytes match the three two-byte horizontals above this column. The second column holds 4
    // bytes of Chinese, 4 of "item" and 2 for the number, which is ten bytes or five horizontals.
    // Each line is thus 22 bytes long and the verticals line up, as long as the row number has at
    // most two digits.
    n.resize(6, ' ');
    page.push_back(v + n + v + Gb("张三") + "item" + std::to_string(i) + std::string(i < 10 ? 1 : 0, ' ') + v);
  }
  page.push_back(R(common::kBottomLeft) + Repeat(h, 3) + R(common::kBottomT) + Repeat(h, 5) +
                 R(common::kBottomRight));
  return page;
}

std::string Write(const std::string& name, const std::vector<PrintedPage>& pages,
                  const common::Paper& paper = common::Paper()) {
  // Callers create a ScratchDir first and pass a bare file name; the name comes back so that it
  // can go straight to the PDF tools.
  WriteFile(name, common::RenderPdf(pages, paper));
  return name;
}

}  // namespace

TEST(RulingShapes, EveryLineTypeDrawsItsRolesWithItsWeights) {
  struct Case {
    int type;
    Weight horizontal, vertical;
  };
  const Case cases[] = {{1, Weight::kLight, Weight::kHeavy},  {2, Weight::kLight, Weight::kDouble},
                        {3, Weight::kLight, Weight::kLight},  {4, Weight::kHeavy, Weight::kHeavy},
                        {5, Weight::kHeavy, Weight::kLight}};
  for (const Case& c : cases) {
    const std::string lt = common::LoadLineType(c.type);
    // Role 0 is left out because it stands for no ruling character.
    for (int role = 1; role <= 11; ++role) {
      std::string ch = common::RoleChar(lt, role);
      // Where char is signed, a byte such as 0xA9 would be negative without the cast and would
      // match no table entry.
      auto shape = common::RulingShapeOf(static_cast<unsigned char>(ch[0]), static_cast<unsigned char>(ch[1]));
      ASSERT_TRUE(shape) << "type " << c.type << " role " << role;
      common::Arms arms = common::ArmsOf(role);
      // An arm the role lacks must be kNone, and the others take the weight of their direction.
      // For the left T of type 1, ┠, this asks for heavy up and down, light right and nothing on
      // the left.
      auto want = [](bool arm, Weight w) { return arm ? w : Weight::kNone; };
      EXPECT_EQ(shape->up, want(arms.up, c.vertical)) << "type " << c.type << " role " << role;
      EXPECT_EQ(shape->down, want(arms.down, c.vertical)) << "type " << c.type << " role " << role;
      EXPECT_EQ(shape->left, want(arms.left, c.horizontal)) << "type " << c.type << " role " << role;
      EXPECT_EQ(shape->right, want(arms.right, c.horizontal)) << "type " << c.type << " role " << role;
    }
  }
}

TEST(RulingShapes, OtherBoxCharactersAndNonRulings) {
  // ╀ (A9E4): up heavy, the other arms light; a mixed corner ┞ (A9C2).
  auto cross = common::RulingShapeOf(0xA9, 0xE4);
  ASSERT_TRUE(cross);
  EXPECT_EQ(cross->up, Weight::kHeavy);
  EXPECT_EQ(cross->down, Weight::kLight);
  EXPECT_EQ(cross->left, Weight::kLight);
  EXPECT_EQ(cross->right, Weight::kLight);
  auto t = common::RulingShapeOf(0xA9, 0xC2);
  ASSERT_TRUE(t);
  EXPECT_EQ(t->up, Weight::kHeavy);
  EXPECT_EQ(t->right, Weight::kLight);
  EXPECT_EQ(t->down, Weight::kLight);
  EXPECT_EQ(t->left, Weight::kNone);
  // Dashed lines keep their glyphs; a Greek letter outside type 2, a Chinese
  // character and the byte pairs beyond row 09's box characters are text.
  for (auto [a, b] : {std::pair{0xA9, 0xA8}, {0xA9, 0xAF}, {0xA6, 0xA1}, {0xD6, 0xD0}, {0xA9, 0xF0}})
    EXPECT_FALSE(common::RulingShapeOf(a, b)) << std::hex << a << b;
}

TEST(RulingShapes, ArmsOfNeighbouringCellsMeetEdgeToEdge) {
  const common::StrokeWidths widths = common::StrokeWidthsFor(12);
  const RulingShape vertical{Weight::kHeavy, Weight::kNone, Weight::kHeavy, Weight::kNone};
  // Offsets such as 36.3 have no exact binary form, so the exact comparisons below hold only if
  // both cells arrive at the same double for the edge they share. A tiny difference could show as
  // a hairline gap between rows.
  auto upper = common::RulingRects(vertical, 36 + 7 * 0.1, 36 + 0.3, 12, 12, widths);
  auto lower = common::RulingRects(vertical, 36 + 7 * 0.1, 36 + 0.3 + 12, 12, 12, widths);
  ASSERT_EQ(upper.size(), 2u);
  ASSERT_EQ(lower.size(), 2u);
  EXPECT_EQ(upper[1].y + upper[1].h, lower[0].y);  // down arm ends where the next up arm starts
  EXPECT_EQ(upper[1].x, lower[0].x);
  EXPECT_EQ(upper[1].w, lower[0].w);
  // A corner closes: its horizontal arm starts at the vertical stroke's outer edge.
  const RulingShape corner{Weight::kNone, Weight::kLight, Weight::kHeavy, Weight::kNone};
  auto rects = common::RulingRects(corner, 0, 0, 12, 12, widths);
  ASSERT_EQ(rects.size(), 2u);
  EXPECT_DOUBLE_EQ(rects[1].x, rects[0].x);
  // y grows downwards, so the vertical stroke must start no lower than the top of the horizontal
  // one; otherwise the corner would have a notch.
  EXPECT_LE(rects[0].y, rects[1].y);
}

TEST(PdfRender, PagesTextAndEmbeddedChineseFont) {
  ScratchDir dir;
  std::vector<PrintedPage> pages = {Table(3, 3), {"  page two ^", "", Gb("第 2 页")}};
  pages[0].push_back(Gb("合计: 三项"));
  std::string pdf = Write("two.pdf", pages);
  // rfind with start 0 can match only at the very beginning, so this tests for a prefix.
  EXPECT_EQ(ReadFile(pdf).rfind("%PDF-", 0), 0u);
  EXPECT_EQ(testing_support::PdfPageCount(pdf), 2);
  EXPECT_NE(testing_support::RunTool({"pdfinfo", pdf}).find("595.276 x 841.89 pts (A4)"), std::string::npos);

  std::vector<std::string> text = testing_support::PdfPageTexts(pdf);
  ASSERT_EQ(text.size(), 2u);
  EXPECT_NE(text[0].find("第3种表格"), std::string::npos) << text[0];
  EXPECT_NE(text[0].find("张三item2"), std::string::npos) << text[0];
  EXPECT_NE(text[0].find("合计: 三项"), std::string::npos) << text[0];
  // Text of the second page must not turn up on the first, which shows that the page break falls
  // between the two PrintedPages.
  EXPECT_EQ(text[0].find("page two"), std::string::npos) << text[0];
  EXPECT_NE(text[1].find("page two ^"), std::string::npos) << text[1];
  EXPECT_NE(text[1].find("第 2 页"), std::string::npos) << text[1];

  // The font fontconfig found is in the file, embedded.
  std::string family = common::ChineseFontFamily();
  // Font names inside a PDF are written without spaces, so the family name loses its spaces before
  // it is looked up in the tool's listing.
  std::string squeezed;
  for (char c : family)
    if (c != ' ') squeezed += c;
  std::string fonts = testing_support::PdfFonts(pdf);
  bool embedded = false;
  std::istringstream rows(fonts);
  for (std::string row; std::getline(rows, row);) {
    if (row.find(squeezed) == std::string::npos || row.find("CID") == std::string::npos) continue;
    std::vector<std::string> words;
    std::istringstream w(row);
    for (std::string word; w >> word;) words.push_back(word);
    // Columns are counted from the end because the font type may itself contain spaces, and the
    // object ID is two words. The size test comes first since size() is unsigned and a short row
    // would wrap around.
    embedded = words.size() > 5 && words[words.size() - 5] == "yes";  // emb sub uni object ID
  }
  EXPECT_TRUE(embedded) << fonts;
}

TEST(PdfRender, VerticalRulingsRunThroughEveryRowWithoutAGap) {
  ScratchDir dir;
  const int rows = 12;
  std::vector<PrintedPage> pages;
  // Page numbers follow this order, not the type numbers: widths[0] to widths[4] belong to types
  // 3, 1, 4, 5 and 2, and page 5 is the double type.
  for (int t : {3, 1, 4, 5, 2}) pages.push_back(Table(t, rows));
  std::string pdf = Write("types.pdf", pages);
  ASSERT_EQ(testing_support::PdfPageCount(pdf), 5);
  const int dpi = 300;
  // 12 * 300 / 72 gives 50 pixels a row, so the twelve body rows need a dark run of 600 pixels.
  // Strokes of letters are far shorter and cannot be taken for rulings.
  const int rowPixels = 12 * dpi / 72;  // lines of 12 points
  std::vector<int> widths;
  for (int page = 1; page <= 5; ++page) {
    testing_support::GreyImage image = testing_support::RenderPdfPage(pdf, page, dpi);
    // A vertical ruling is one pixel column dark from the first body row
    // to the last: the strokes of successive rows leave no gap.
    auto groups = testing_support::DarkColumnGroups(image, rows * rowPixels);
    size_t expected = page == 5 ? 6 : 3;  // the double type draws two lines per ruling
    ASSERT_EQ(groups.size(), expected) << "page " << page;
    // Both ends of a group are inclusive, hence the added one.
    widths.push_back(groups[0].second - groups[0].first + 1);
    // The top line joins from the left corner to the right one.
    int longest = 0;
    for (int y = 0; y < image.height; ++y) longest = std::max(longest, testing_support::LongestDarkRowRun(image, y));
    // The table is eleven pairs wide, but the line runs from the middle of the left corner to the
    // middle of the right one, which is ten pairs or 20 cells of 6 points. That is 500 pixels at
    // 300 dpi; one cell of 25 is allowed as slack, so 475 must be dark.
    EXPECT_GE(longest, 20 * 6 * dpi / 72 - 6 * dpi / 72) << "page " << page;  // ten pairs wide
  }
  // Light (types 3, 5) against heavy (types 1, 4) vertical strokes.
  EXPECT_GE(widths[1], 2 * widths[0]);
  EXPECT_GE(widths[2], 2 * widths[0]);
  EXPECT_EQ(widths[3], widths[0]);
  EXPECT_EQ(widths[1], widths[2]);
}

// Pixel columns with ink between pixel rows top and bottom.
std::vector<bool> InkColumns(const testing_support::GreyImage& image, int top, int bottom) {
  std::vector<bool> ink(image.width, false);
  for (int y = top; y < bottom; ++y)
    for (int x = 0; x < image.width; ++x)
      if (image.Dark(x, y)) ink[x] = true;
  return ink;
}

TEST(PdfRender, QuotesStandNextToTheTextTheyEnclose) {
  ScratchDir dir;
  // Cells 0-1 and 6-7 hold the quotes, cells 2-5 the quoted characters.
  std::string pdf = Write("quotes.pdf", {{Gb("“引号”")}});
  const int dpi = 288;  // 4 pixels a point: cells of 24 x 48 pixels
  testing_support::GreyImage image = testing_support::RenderPdfPage(pdf, 1, dpi);
  // The page margin is 36 points, so the first cell starts at pixel 144 both across and down, and
  // the first text line covers pixel rows 144 to 191.
  const int left = 36 * 4, cell = 24;
  std::vector<bool> ink = InkColumns(image, 36 * 4, 36 * 4 + 48);
  auto inkIn = [&](int fromCell, int toCell) {
    for (int x = left + fromCell * cell; x < left + toCell * cell; ++x)
      if (ink[x]) return true;
    return false;
  };
  // Both quotes must have left ink somewhere, or the two checks for empty halves would also pass
  // on a blank page.
  ASSERT_TRUE(inkIn(0, 2) && inkIn(6, 8));
  EXPECT_FALSE(inkIn(0, 1)) << "the opening quote stands in the right half of its cells";
  EXPECT_FALSE(inkIn(7, 8)) << "the closing quote stands in the left half of its cells";
}

TEST(PdfRender, ADoubleDashIsOneUnbrokenLine) {
  ScratchDir dir;
  // The first line puts the dashes alone in cells 2 to 5 for the pixel check. The second sets them
  // between words, to show that they can still be read back as text although they are drawn as one
  // line.
  std::string pdf = Write("dash.pdf", {{"  " + Gb("——") + "  ", Gb("破折号——省略号")}});
  EXPECT_NE(testing_support::PdfPageTexts(pdf).at(0).find("破折号——省略号"), std::string::npos);
  const int dpi = 288;  // 4 pixels a point: cells of 24 x 48 pixels
  testing_support::GreyImage image = testing_support::RenderPdfPage(pdf, 1, dpi);
  int longest = 0;
  for (int y = 36 * 4; y < 36 * 4 + 48; ++y) longest = std::max(longest, testing_support::LongestDarkRowRun(image, y));
  // Four cells are 96 pixels and 8 of them, two points, are slack. A single dash fills at most 48,
  // so 88 can be reached only when both join.
  EXPECT_GE(longest, 4 * 24 - 8) << "the two dashes fill their four cells";
}

// Sheet sizes of a PDF as pdfinfo gives them, one "W x H" per page.
std::vector<std::string> SheetSizes(const std::string& pdf) {
  std::string info = testing_support::RunTool({"pdfinfo", "-f", "1", "-l", "999", pdf});
  std::vector<std::string> sizes;
  const std::regex page(R"(Page +\d+ size: +(.*) pts)");
  for (std::sregex_iterator m(info.begin(), info.end(), page), end; m != end; ++m)
    sizes.push_back((*m)[1]);
  return sizes;
}

PrintedPage Rows(int n, int width) {
  PrintedPage page;
  for (int i = 1; i <= n; ++i) {
    std::string row = "row " + std::to_string(i);
    row.resize(std::max<size_t>(row.size(), width), '.');
    page.push_back(row);
  }
  return page;
}

// Each printed page that does not fit is fitted on its own; nothing is cut off.
TEST(PdfRender, PagesThatDoNotFitAreBrokenTurnedOrMadeSmallerEachOnItsOwn) {
  ScratchDir dir;
  const std::string A4 = "595.276 x 841.89", turned = "841.89 x 595.276";
  PrintedPage veryWide = Rows(3, 10);
  veryWide[1] = std::string(400, '-') + "END";
  const struct {
    const char* what;
    std::vector<PrintedPage> pages;
    std::vector<std::string> sheets;
    const char* notice;
  } cases[] = {
      {"a long page is broken at the paper's height, the text kept its size", {Rows(200, 40)},
       {A4, A4, A4, A4}, "PDF: 1 page broken at the paper's height to fit the paper"},
      {"a wide page is turned, the pages around it are not", {Rows(3, 10), Rows(3, 120), Rows(3, 10)},
       {A4, turned, A4}, "PDF: 1 page turned to landscape to fit the paper"},
      {"a page a little too long is made a little smaller", {Rows(70, 40)}, {A4},
       "PDF: 1 page made smaller (to 92%) to fit the paper"},
      {"a page too wide even turned is cut into strips", {veryWide}, {turned, turned},
       "PDF: 1 page made smaller (to 60%), 1 page turned to landscape, 1 page cut into strips of "
       "columns to fit the paper"},
      {"pages that fit are left alone", {Rows(64, 87)}, {A4}, ""},
  };
  for (const auto& c : cases) {
    common::PdfFit fit;
    WriteFile("fit.pdf", common::RenderPdf(c.pages, common::Paper(), "", false, &fit));
    EXPECT_EQ(SheetSizes("fit.pdf"), c.sheets) << c.what;
    EXPECT_EQ(fit.Notice(), c.notice) << c.what;
    // Every row is on some sheet, in order.
    std::string text;
    for (const std::string& t : testing_support::PdfPageTexts("fit.pdf")) text += t;
    size_t at = 0;
    for (const PrintedPage& page : c.pages)
      for (const std::string& line : page) {
        const std::string row = line.substr(0, line.find('.'));
        if (row.rfind("row ", 0) != 0) continue;
        at = text.find(row + (line.size() > row.size() ? "." : ""), at);
        ASSERT_NE(at, std::string::npos) << c.what << ": " << row;
      }
  }
  // The long page: 64 lines a sheet, as the nominal size gives on A4.
  WriteFile("long.pdf", common::RenderPdf({Rows(200, 40)}, common::Paper()));
  const std::vector<std::string> sheets = testing_support::PdfPageTexts("long.pdf");
  EXPECT_NE(sheets.at(0).find("row 64."), std::string::npos);
  EXPECT_EQ(sheets.at(0).find("row 65."), std::string::npos);
  EXPECT_EQ(sheets.at(1).find("row 65."), sheets.at(1).find("row"));
  // The strips: the rule's end is on the second one.
  WriteFile("wide.pdf", common::RenderPdf({veryWide}, common::Paper()));
  EXPECT_NE(testing_support::PdfPageTexts("wide.pdf").at(1).find("-END"), std::string::npos);
}

TEST(PdfRender, PaperSizes) {
  EXPECT_EQ(common::PaperNamed("a4")->width, 595.276);
  // Landscape swaps the sides, so the height here is the short side of A3, which equals the long
  // side of A4.
  EXPECT_EQ(common::PaperNamed("A3-landscape")->height, 841.89);
  EXPECT_EQ(common::PaperNamed("Letter")->height, 792);
  EXPECT_FALSE(common::PaperNamed("A4x"));
  EXPECT_FALSE(common::PaperNamed("-landscape"));
  ScratchDir dir;
  EnvSetting paper("MOXI_PAPER", "letter-landscape");
  std::string pdf = Write("letter.pdf", {{"x"}}, common::PaperFromEnvironment());
  EXPECT_NE(testing_support::RunTool({"pdfinfo", pdf}).find("792 x 612 pts"), std::string::npos);
}

TEST(PdfOutput, DestinationsThatGetAPdf) {
  ScratchDir dir;
  // Each variable that the test later changes with setenv is declared here first, so values from
  // the surrounding environment do not decide the results.
  EnvSetting format("MOXI_PRINT_FORMAT", nullptr), prn("MOXI_PRN", nullptr), lpt2("MOXI_LPT2", nullptr);
  for (const char* name : {"OUT.PDF", "out.pdf", "A/B.Pdf"}) EXPECT_TRUE(common::IsPdfDestination(name)) << name;
  // The extension must be exactly PDF, and a printer name such as LPT1.PDF stays a printer
  // whatever its extension.
  for (const char* name : {"OUT.PDFX", "PDF", "OUT.TXT", "PRN", "LPT1.PDF"})
    EXPECT_FALSE(common::IsPdfDestination(name)) << name;
  setenv("MOXI_PRINT_FORMAT", "pdf", 1);
  EXPECT_TRUE(common::IsPdfDestination("PRN"));
  EXPECT_TRUE(common::IsPdfDestination("LPT1.PDF"));
  setenv("MOXI_LPT2", (dir / "lpt2").c_str(), 1);
  EXPECT_FALSE(common::IsPdfDestination("LPT2"));  // a device path takes the raw bytes
  EXPECT_TRUE(common::IsPdfDestination("LPT3"));
  setenv("MOXI_PRN", (dir / "prn").c_str(), 1);
  // LPT3 has no path of its own and falls back on MOXI_PRN, so it now takes raw bytes too.
  EXPECT_FALSE(common::IsPdfDestination("LPT3"));
  setenv("MOXI_PRINT_FORMAT", "raw", 1);
  // With the path gone, the raw format alone must be enough to turn PRN away from PDF.
  unsetenv("MOXI_PRN");
  EXPECT_FALSE(common::IsPdfDestination("PRN"));
}

TEST(PdfOutput, LinesAndPageEndsMakeThePages) {
  ScratchDir dir;
  WriteFile("OUT.PDF", "old");
  {
    auto out = common::OpenPrintOutput("OUT.PDF");
    ASSERT_TRUE(out->Paged());
    EXPECT_FALSE(out->IsDevice());
    // The line is cut in the middle of a word, so the output must hold back the unfinished part
    // and join it to the next Write; the text check below looks for "first line" in one piece.
    out->Write("first li");
    out->Write("ne\r\nsecond\r\n");
    out->EndPage();
    out->Write("third\r\nlast without an end");
    out->EndPage();  // nothing follows: no empty page
    EXPECT_EQ(ReadFile("OUT.PDF"), "old");  // nothing is written before the end
    out->Close();
  }
  EXPECT_EQ(testing_support::PdfPageCount("OUT.PDF"), 2);
  std::vector<std::string> text = testing_support::PdfPageTexts("OUT.PDF");
  ASSERT_EQ(text.size(), 2u);
  EXPECT_NE(text[0].find("first line\nsecond"), std::string::npos) << text[0];
  EXPECT_NE(text[1].find("third\nlast without an end"), std::string::npos) << text[1];
}

TEST(PdfOutput, FailuresLeaveNoPdfBehind) {
  ScratchDir dir;
  // A folder that does not exist: the job fails as it starts.
  EXPECT_THROW(
      {
        auto out = common::OpenPrintOutput("NOWHERE/OUT.PDF");
        out->Write("x\r\n");
        out->Close();
      },
      common::FileError);
  EXPECT_FALSE(common::FileExists("NOWHERE"));
  // A full disk (a file size limit): the old file stays, no temporary is left.
  WriteFile("OUT.PDF", "old");
  struct rlimit old;
  getrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = {1024, old.rlim_max};
  setrlimit(RLIMIT_FSIZE, &small);
  auto out = common::OpenPrintOutput("OUT.PDF");
  out->Write(Gb("中文表格") + "\r\n");
  EXPECT_THROW(out->Close(), common::FileError);
  setrlimit(RLIMIT_FSIZE, &old);
  EXPECT_EQ(ReadFile("OUT.PDF"), "old");
  EXPECT_EQ(system("test $(ls -A | wc -l) -eq 1"), 0) << "temporary file left behind";
  // The disk full half way through a long job, as its pages go out: the
  // page that does not fit fails, and the job dropped leaves the old file.
  setrlimit(RLIMIT_FSIZE, &small);
  {
    auto out = common::OpenPrintOutput("OUT.PDF");
    EXPECT_THROW(
        for (int page = 1; page <= 2000; ++page) {
          for (int row = 0; row < 58; ++row) out->Write(Gb("中文表格") + std::to_string(page * 100 + row) + "\r\n");
          out->EndPage();
        },
        common::FileError);
  }
  setrlimit(RLIMIT_FSIZE, &old);
  EXPECT_EQ(ReadFile("OUT.PDF"), "old");
  EXPECT_EQ(system("test $(ls -A | wc -l) -eq 1"), 0) << "temporary file left behind";
  // A job given up before its end writes nothing.
  {
    auto dropped = common::OpenPrintOutput("NEW.PDF");
    dropped->Write("x\r\n");
  }
  EXPECT_FALSE(common::FileExists("NEW.PDF"));
}
