// moxi.exe on a real terminal: a print job typed through the dialog, and the
// bytes that reach the file or the printer device.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/files.h"
#include "common/linetypes.h"
#include "common/text.h"
#include "tests/harness/pdf_tools.h"
#include "tests/harness/scratch.h"
#include "tests/harness/tmux.h"

using testing_support::ReadFile;
using testing_support::ScratchDir;
using testing_support::TmuxSession;
using testing_support::WriteFile;

namespace {

// The rulings of line type 3, the editor's shipped line type.
std::string R(int role) { return common::RoleChar(common::LoadLineType(3), role); }

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// A ruled table with a title: number and name columns, one row per item.
std::vector<std::string> GeneratedTable(int rows) {
  const std::string h = R(common::kHorizontal), v = R(common::kVertical);
  std::vector<std::string> lines = {"Items ^B" + common::Gb("清单") + "^E"};
  lines.push_back(R(common::kTopLeft) + Repeat(h, 3) + R(common::kTopT) + Repeat(h, 6) +
                  R(common::kTopRight));
  for (int i = 1; i <= rows; ++i) {
    std::string n = std::to_string(i);
    n.resize(6, ' ');
    std::string name = "item" + std::to_string(i);
    name.resize(12, ' ');
    lines.push_back(v + n + v + name + v);
  }
  lines.push_back(R(common::kBottomLeft) + Repeat(h, 3) + R(common::kBottomT) + Repeat(h, 6) +
                  R(common::kBottomRight));
  return lines;
}

std::string Document(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\r\n";
  return out;
}

class TerminalPrint : public ::testing::Test {
 protected:
  void StartEditor(const std::vector<std::string>& env = {}) {
    ASSERT_TRUE(testing_support::TmuxAvailable()) << "tmux is needed for the terminal tests";
    TmuxSession::Options o;
    o.dir = dir_.path();
    o.env = env;
    tmux_ = std::make_unique<TmuxSession>(std::vector<std::string>{std::string(SUITE_DIR) + "/moxi.exe"}, o);
    ASSERT_TRUE(tmux_->started());
    ASSERT_TRUE(tmux_->WaitFor("请输入文件名")) << tmux_->ScreenText();
    tmux_->SendText("doc.txt");
    tmux_->SendKeys({"Enter"});
  }
  // Sends an answer once its question is on the screen.
  void Answer(const std::string& question, const std::string& text, bool enter = true) {
    ASSERT_TRUE(tmux_->WaitFor(question)) << tmux_->ScreenText();
    if (!text.empty()) tmux_->SendText(text);
    if (enter) tmux_->SendKeys({"Enter"});
  }

  // Prints the 25-line generated table into a file through the dialog, ten
  // lines to a page with page numbers from column 20; an empty margin or gap
  // takes the default. Returns once the document is back.
  void PrintTableIntoFile(const std::string& margin, const std::string& gap, const std::string& file) {
    WriteFile(dir_ / "doc.txt", Document(GeneratedTable(22)));
    ASSERT_NO_FATAL_FAILURE(StartEditor());
    ASSERT_TRUE(tmux_->WaitForRow(1, "Items")) << tmux_->ScreenText();

    tmux_->SendKeys({"C-p"});
    ASSERT_NO_FATAL_FAILURE(Answer("2-----普通打印", "1", false));
    ASSERT_NO_FATAL_FAILURE(Answer("左边空白 =", margin));
    ASSERT_NO_FATAL_FAILURE(Answer("页长 =", "10"));
    ASSERT_NO_FATAL_FAILURE(Answer("页间空白 =", gap));
    ASSERT_NO_FATAL_FAILURE(Answer("起始页号", "1"));
    ASSERT_NO_FATAL_FAILURE(Answer("页号起始列 =", "20"));
    ASSERT_NO_FATAL_FAILURE(Answer("F----打印到文件", "F", false));
    ASSERT_NO_FATAL_FAILURE(Answer("请输入文件名=", file));
    // The document comes back when the job is done.
    ASSERT_TRUE(tmux_->WaitForRow(1, "Items ^B")) << tmux_->ScreenText();
  }

  ScratchDir dir_;
  std::unique_ptr<TmuxSession> tmux_;
};

}  // namespace

TEST_F(TerminalPrint, TableWithPageNumbersIntoAFile) {
  ASSERT_NO_FATAL_FAILURE(PrintTableIntoFile("3", "2", "table.out"));
  const std::vector<std::string> table = GeneratedTable(22);

  std::string expected;
  const std::string pageNumberBlanks(20 + 3 - 1, ' ');
  for (size_t first = 0, page = 1; first < table.size(); first += 10, ++page) {
    if (first > 0) expected += "\r\n\r\n";
    for (size_t k = first; k < first + 10; ++k) {
      if (k >= table.size()) {
        expected += "\r\n";
        continue;
      }
      std::string line = table[k];
      if (k == 0) line = "Items \x1bIB" + common::Gb("清单");
      expected += "  " + line + "\r\n";
    }
    expected += "\r\n" + pageNumberBlanks + "-- " + std::to_string(page) + " --\r\n";
  }
  EXPECT_EQ(ReadFile(dir_ / "TABLE.OUT"), expected);
}

TEST_F(TerminalPrint, TableIntoAPdfThroughTheDialog) {
  ASSERT_NO_FATAL_FAILURE(PrintTableIntoFile("", "", "table.pdf"));

  const std::string pdf = dir_ / "TABLE.PDF";
  ASSERT_TRUE(common::FileExists(pdf));
  EXPECT_EQ(testing_support::PdfPageCount(pdf), 3);
  std::vector<std::string> pages = testing_support::PdfPageTexts(pdf);
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_NE(pages[0].find("Items 清单"), std::string::npos) << pages[0];
  EXPECT_NE(pages[0].find("item8\n"), std::string::npos) << pages[0];
  EXPECT_NE(pages[1].find("item9\n"), std::string::npos) << pages[1];
  EXPECT_NE(pages[2].find("item22"), std::string::npos) << pages[2];
  for (int page = 1; page <= 3; ++page)
    EXPECT_NE(pages[page - 1].find("-- " + std::to_string(page) + " --"), std::string::npos) << pages[page - 1];
}

TEST_F(TerminalPrint, BlockWithCellsToThePrinterDevice) {
  const std::string v = R(common::kVertical);
  const std::vector<std::string> doc = {
      common::Gb("姓名: ") + "^1      " + common::Gb("金额: ") + "^2      ^A",
      "No. ^3  ^%",
      v + common::Gb("王小明") + v + "1234.50" + v + "7" + v,
  };
  WriteFile(dir_ / "doc.txt", Document(doc));
  StartEditor({"MOXI_PRN=" + (dir_ / "printer.out")});
  ASSERT_TRUE(tmux_->WaitForRow(2, "No. ^3")) << tmux_->ScreenText();

  // Lines 1-2 as the block, then the cursor onto the table row.
  tmux_->SendKeys({"F8", "Down", "F8", "Down"});
  ASSERT_TRUE(tmux_->WaitUntil([](const std::vector<std::string>& rows) {
    return rows.size() > 2 && !rows[0].empty() && rows[0].back() == '<' && !rows[1].empty() &&
           rows[1].back() == '<';
  })) << tmux_->ScreenText();
  tmux_->SendKeys({"C-t"});
  Answer("打印所定义的行块-----请接通打印机", "2", false);
  Answer("左边空白 =", "");
  Answer("其它键输出到打印机", "P", false);
  ASSERT_TRUE(tmux_->WaitForRow(2, "No. ^3")) << tmux_->ScreenText();

  const std::string codeA = "aaaaaaayyn\x0b" "1\x0b";
  EXPECT_EQ(ReadFile(dir_ / "printer.out"),
            common::Gb("姓名: 王小明") + "  " + common::Gb("金额: ") + "1234.50 " + codeA + "\r\n" +
                "No. 7 ^%\r\n");
}

TEST_F(TerminalPrint, PageBreaksHandThePagesToThePrinterDevice) {
  std::string doc;
  for (int i = 1; i <= 14; ++i) doc += "line " + std::to_string(i) + "\r\n";
  WriteFile(dir_ / "doc.txt", doc);
  StartEditor({"MOXI_PRN=" + (dir_ / "printer.out")});
  ASSERT_TRUE(tmux_->WaitForRow(1, "line 1")) << tmux_->ScreenText();

  // Pages of 6 lines, a pause between pages, no page numbers, to PRN.
  tmux_->SendKeys({"C-p"});
  Answer("2-----普通打印", "1", false);
  Answer("左边空白 =", "");
  Answer("页长 =", "6");
  Answer("页间空白 =", "");
  Answer("起始页号", "");
  Answer("其它键输出到打印机", "P", false);
  ASSERT_TRUE(tmux_->WaitFor("请你注意换纸分页.....")) << tmux_->ScreenText();
  ASSERT_TRUE(tmux_->WaitForRow(24, "正在打印第 1 页 (共 3 页)")) << tmux_->ScreenText();
  std::string page1;
  for (int i = 1; i <= 6; ++i) page1 += "line " + std::to_string(i) + "\r\n";
  EXPECT_EQ(ReadFile(dir_ / "printer.out"), page1);

  // The device is opened anew at every page break: while the printer path
  // is renamed away, page 2 still goes where it was opened, and the next
  // break creates the path again for page 3.
  ASSERT_EQ(std::rename((dir_ / "printer.out").c_str(), (dir_ / "first.out").c_str()), 0);
  tmux_->SendText("c");
  ASSERT_TRUE(tmux_->WaitForRow(24, "正在打印第 2 页 (共 3 页)")) << tmux_->ScreenText();
  ASSERT_TRUE(tmux_->WaitUntil([&](const std::vector<std::string>&) {
    return testing_support::ReadFile(dir_ / "first.out").size() > page1.size() &&
           common::FileExists(dir_ / "printer.out");
  })) << tmux_->ScreenText();
  EXPECT_EQ(ReadFile(dir_ / "printer.out"), "");
  tmux_->SendText("C");

  // After the last page the document is back as it was.
  ASSERT_TRUE(tmux_->WaitForRow(1, "line 1")) << tmux_->ScreenText();
  ASSERT_TRUE(tmux_->WaitForRow(24, "doc.txt________Line 1  _____Col 1")) << tmux_->ScreenText();
  EXPECT_EQ(tmux_->Row(14), "line 14");
  EXPECT_EQ(tmux_->Cursor(), std::make_pair(1, 1));
  EXPECT_EQ(ReadFile(dir_ / "first.out"), doc.substr(0, doc.find("line 13")));
  EXPECT_EQ(ReadFile(dir_ / "printer.out"), "line 13\r\nline 14\r\n");
  EXPECT_EQ(ReadFile(dir_ / "doc.txt"), doc);
}

namespace {

// The editor on doc.txt under /usr/bin/time: after the document is up,
// work is done, then the editor is left; its peak memory in KiB.
long PeakKbOfSession(const ScratchDir& dir, const std::function<void(TmuxSession&)>& work) {
  TmuxSession::Options o;
  o.dir = dir.path();
  // A sanitizer build keeps freed memory aside for a while: here it is
  // taken back at once, so that the figure is the program's own.
  o.env = {"ASAN_OPTIONS=detect_leaks=0:quarantine_size_mb=0"};
  TmuxSession t({"/usr/bin/time", "-f", "%M", "-o", "peak.txt", std::string(SUITE_DIR) + "/moxi.exe", "doc.txt"}, o);
  EXPECT_TRUE(t.WaitForRow(1, "0000001 ", 30000)) << t.ScreenText();
  work(t);
  t.SendKeys({"C-q"});  // the document is as it was read: no question
  EXPECT_EQ(t.WaitExit(30000), std::optional<int>(0)) << t.ScreenText();
  const std::string peak = ReadFile(dir / "peak.txt");
  return peak.empty() ? -1 : std::atol(peak.c_str());
}

// Ctrl+P with fixed pages and every answer as it stands, into file; done
// once the editor is back and done(rows) holds.
void PrintToFile(TmuxSession& t, const std::string& file,
                 const std::function<bool()>& done) {
  t.SendKeys({"C-p"});
  ASSERT_TRUE(t.WaitFor("2-----普通打印")) << t.ScreenText();
  t.SendText("1");
  for (int i = 0; i < 4; ++i) t.SendKeys({"Enter"});
  ASSERT_TRUE(t.WaitFor("F----打印到文件")) << t.ScreenText();
  t.SendText("F");
  ASSERT_TRUE(t.WaitFor("请输入文件名=")) << t.ScreenText();
  t.SendText(file);
  t.SendKeys({"Enter"});
  ASSERT_TRUE(t.WaitUntil(
      [&](const std::vector<std::string>& rows) {
        return rows[0].rfind("0000001 ", 0) == 0 && rows[23].find("正在打印") == std::string::npos && done();
      },
      300000))
      << t.ScreenText();
}

// A document of numbered lines of the given size.
std::string NumberedLines(size_t size, const std::string& text) {
  std::string doc;
  char line[96];
  for (int n = 1; doc.size() < size; ++n) {
    std::snprintf(line, sizeof line, "%07d %s\r\n", n, text.c_str());
    doc += line;
  }
  return doc;
}

}  // namespace

TEST(TerminalPrintLarge, PrintingALargeDocumentTakesNoCopyOfIt) {
  ASSERT_TRUE(testing_support::TmuxAvailable()) << "tmux is needed for the terminal tests";
  ScratchDir dir;
  const std::string doc = NumberedLines(32u << 20, "a line of a long document to print");
  WriteFile(dir / "doc.txt", doc);
  const long opened = PeakKbOfSession(dir, [](TmuxSession&) {});
  const long printed = PeakKbOfSession(dir, [&](TmuxSession& t) {
    PrintToFile(t, "long.prn", [&] {
      return common::FileLength(dir / "LONG.PRN") == std::optional<long>(static_cast<long>(doc.size()));
    });
  });
  EXPECT_EQ(ReadFile(dir / "LONG.PRN"), doc);
  ASSERT_GT(opened, 0);
  ASSERT_GT(printed, 0);
  std::printf("peak memory: %ld KiB open, %ld KiB open and printed (document %zu KiB)\n", opened, printed,
              doc.size() >> 10);
  EXPECT_LT(printed - opened, static_cast<long>(doc.size() >> 10) / 4);
}

// How much more memory the editor takes at its peak when it prints doc to
// long.pdf than when it only opens it, in KiB.
long PdfPrintRiseKb(const ScratchDir& dir, const std::string& doc) {
  WriteFile(dir / "doc.txt", doc);
  std::remove((dir / "LONG.PDF").c_str());
  const long opened = PeakKbOfSession(dir, [](TmuxSession&) {});
  const long printed = PeakKbOfSession(dir, [&](TmuxSession& t) {
    PrintToFile(t, "long.pdf", [&] { return common::FileExists(dir / "LONG.PDF"); });
  });
  EXPECT_GT(opened, 0);
  EXPECT_GT(printed, 0);
  return printed - opened;
}

TEST(TerminalPrintLarge, PrintingALargeDocumentToPdfHoldsOnePageAtATime) {
  ASSERT_TRUE(testing_support::TmuxAvailable()) << "tmux is needed for the terminal tests";
  ScratchDir dir;
  const std::string text = common::Gb("中文表格") + " a line of a long document to print";
  // What any PDF costs (the fonts, the renderer), seen on a one-page document.
  const long onePage = PdfPrintRiseKb(dir, NumberedLines(1000, text));
  const std::string doc = NumberedLines(8u << 20, text);
  const long long_ = PdfPrintRiseKb(dir, doc);
  const size_t lines = std::count(doc.begin(), doc.end(), '\n');
  // Fixed pages of the default 58 lines, the last one partly filled.
  const int pages = static_cast<int>((lines + 57) / 58);
  EXPECT_EQ(testing_support::PdfPageCount(dir / "LONG.PDF"), pages);
  const std::vector<std::string> texts = testing_support::PdfPageTexts(dir / "LONG.PDF");
  ASSERT_EQ(texts.size(), static_cast<size_t>(pages));
  char last[48];
  std::snprintf(last, sizeof last, "%07zu 中文表格", lines);
  EXPECT_NE(texts.back().find(last), std::string::npos) << texts.back();
  std::printf("printing to PDF took %ld KiB more than opening for one page, %ld KiB for %d pages (%zu KiB)\n",
              onePage, long_, pages, doc.size() >> 10);
  // Thousands of pages cost next to nothing more than one: the PDF's index
  // of its objects, some bytes a page (holding the pages and the PDF took
  // more than twice the document).
  EXPECT_LT(long_ - onePage, 6L << 10);
}
