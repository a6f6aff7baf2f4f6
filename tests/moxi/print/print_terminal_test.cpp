// moxi.exe on a real terminal: a print job typed through the dialog, and the
// bytes that reach the file or the printer device.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/linetypes.h"
#include "common/text.h"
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

  ScratchDir dir_;
  std::unique_ptr<TmuxSession> tmux_;
};

}  // namespace

TEST_F(TerminalPrint, TableWithPageNumbersIntoAFile) {
  const std::vector<std::string> table = GeneratedTable(22);  // 25 lines
  WriteFile(dir_ / "doc.txt", Document(table));
  StartEditor();
  ASSERT_TRUE(tmux_->WaitForRow(1, "Items")) << tmux_->ScreenText();

  tmux_->SendKeys({"C-p"});
  Answer("2-----普通打印", "1", false);
  Answer("左边空白 =", "3");
  Answer("页长 =", "10");
  Answer("页间空白 =", "2");
  Answer("起始页号", "1");
  Answer("页号起始列 =", "20");
  Answer("F----打印到文件", "F", false);
  Answer("请输入文件名=", "table.out");
  // The document comes back when the job is done.
  ASSERT_TRUE(tmux_->WaitForRow(1, "Items ^B")) << tmux_->ScreenText();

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
