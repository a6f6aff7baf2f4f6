// PDF files read back with the poppler tools: page count, text page by
// page, fonts, and a page rendered to grey pixels.
#pragma once
#include <string>
#include <vector>

namespace testing_support {

// Standard output of a program run with an argument vector (PATH searched);
// *status gets its exit status (-1 when it could not run).
std::string RunTool(const std::vector<std::string>& argv, int* status = nullptr);

int PdfPageCount(const std::string& pdf);
// pdftotext -layout, one entry per page.
std::vector<std::string> PdfPageTexts(const std::string& pdf);
// The pdffonts table.
std::string PdfFonts(const std::string& pdf);

struct GreyImage {
  int width = 0, height = 0;
  std::vector<unsigned char> pixels;  // rows top to bottom, 0 black .. 255 white
  bool Dark(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x] < 128; }
};
// Page (1-based) of the PDF rendered by pdftoppm at dpi.
GreyImage RenderPdfPage(const std::string& pdf, int page, int dpi);

// Longest run of dark pixels down pixel column x, and along row y.
int LongestDarkColumnRun(const GreyImage& image, int x);
int LongestDarkRowRun(const GreyImage& image, int y);
// Groups of neighbouring pixel columns whose longest dark run reaches
// length: [first, last] column of each group, left to right.
std::vector<std::pair<int, int>> DarkColumnGroups(const GreyImage& image, int length);

}  // namespace testing_support
