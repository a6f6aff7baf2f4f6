// veld.exe on a real terminal (tmux): the questions of the sample-table
// generator answered with keys, and the last screen left readable at the end.
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/harness/scratch.h"
#include "tests/harness/tmux.h"
#include "tests/veld/support.h"

namespace veld_test {
namespace {

using testing_support::ReadFile;
using testing_support::ScratchDir;
using testing_support::TmuxSession;
using testing_support::WriteFile;

// veld.exe in the scratch directory on the sales example, its parameter file
// asking for the sample table to be generated.
std::unique_ptr<TmuxSession> StartOnSalesExample(const ScratchDir& dir) {
  WriteSalesDbf();
  WriteFile("veld", "sales\r\n/S=sales.tab/O=out.txt/Y=1989/M=2/D=24\r\n");
  TmuxSession::Options options;
  options.dir = dir.path();
  options.rows = 30;
  options.env = {"LANG=C.UTF-8", "LC_ALL=C.UTF-8"};
  return std::make_unique<TmuxSession>(std::vector<std::string>{std::string(SUITE_DIR) + "/veld.exe"}, options);
}

TEST(VeldTerminal, GeneratesTheTableFromKeysAndLeavesTheLastScreen) {
  ASSERT_TRUE(testing_support::TmuxAvailable()) << "tmux is needed for the terminal tests";
  ScratchDir dir;
  std::unique_ptr<TmuxSession> session = StartOnSalesExample(dir);
  TmuxSession& t = *session;
  ASSERT_TRUE(t.started());
  ASSERT_TRUE(t.WaitFor("报表中要 序号(记录号) 栏否?")) << t.ScreenText();
  t.SendText("y");
  ASSERT_TRUE(t.WaitFor("印《NAME》否? ( N--不要 )")) << t.ScreenText();
  t.SendText("y");
  ASSERT_TRUE(t.WaitFor("请输表中宽度: 默认=8?")) << t.ScreenText();
  t.SendKeys({"Enter"});
  t.SendText("yy");
  ASSERT_TRUE(t.WaitFor("印《CITY》否? ( N--不要 )Y")) << t.ScreenText();
  t.SendKeys({"Enter"});
  ASSERT_TRUE(t.WaitFor("请输入报表的标题：?")) << t.ScreenText();
  t.SendKeys({"Enter"});
  ASSERT_TRUE(t.WaitFor("继续输出报表吗 ? (Y/N)")) << t.ScreenText();
  t.SendText("y");
  ASSERT_EQ(t.WaitExit(), std::optional<int>(0)) << t.ScreenText();
  EXPECT_TRUE(t.WaitFor("对另一数据库输出报表时，请先易掉参数表文件 VELD")) << t.ScreenText();
  EXPECT_EQ(ReadFile("SALES.TAB"), SalesSampleTable());
  EXPECT_NE(ReadFile("OUT.TXT").find(G("┃ 2  ┃李四    ┃  100.00┃上海    ┃")), std::string::npos);
}

// One-key answers given with Chinese characters take the whole character:
// the answers that follow are read as typed, and so is the title.
TEST(VeldTerminal, OneKeyAnswersTakeAWholeChineseCharacter) {
  ASSERT_TRUE(testing_support::TmuxAvailable()) << "tmux is needed for the terminal tests";
  ScratchDir dir;
  std::unique_ptr<TmuxSession> session = StartOnSalesExample(dir);
  TmuxSession& t = *session;
  ASSERT_TRUE(t.started());
  ASSERT_TRUE(t.WaitFor("报表中要 序号(记录号) 栏否?", 15000)) << t.ScreenText();
  t.SendText("是");
  ASSERT_TRUE(t.WaitFor("印《NAME》否? ( N--不要 )", 15000)) << t.ScreenText();
  t.SendText("中");
  ASSERT_TRUE(t.WaitFor("请输表中宽度: 默认=8?", 15000)) << t.ScreenText();
  t.SendKeys({"Enter"});
  t.SendText("是中");
  ASSERT_TRUE(t.WaitFor("印《CITY》否? ( N--不要 )Y", 15000)) << t.ScreenText();
  t.SendKeys({"Enter"});
  ASSERT_TRUE(t.WaitFor("请输入报表的标题：?", 15000)) << t.ScreenText();
  t.SendText("销售表");
  t.SendKeys({"Enter"});
  ASSERT_TRUE(t.WaitFor("继续输出报表吗 ? (Y/N)", 15000)) << t.ScreenText();
  t.SendText("否");  // not Y: no report
  ASSERT_EQ(t.WaitExit(15000), std::optional<int>(0)) << t.ScreenText();
  std::string table = ReadFile("SALES.TAB");
  // The same table as with letters typed, but for the title typed here.
  std::string expected = SalesSampleTable();
  size_t titleEnd = expected.find("\r\n");
  size_t gotEnd = table.find("\r\n");
  ASSERT_NE(gotEnd, std::string::npos) << table;
  EXPECT_NE(table.substr(0, gotEnd).find(G("销售表")), std::string::npos) << table;
  EXPECT_EQ(table.substr(gotEnd), expected.substr(titleEnd));
  EXPECT_NE(access("OUT.TXT", F_OK), 0);
}

}  // namespace
}  // namespace veld_test
