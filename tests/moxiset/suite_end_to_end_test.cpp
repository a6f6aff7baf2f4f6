// The three built programs meeting through their files: a scripted
// moxiset.exe run sets up a printer and copies the editor's display
// settings, then the copied moxi.exe and veld.exe print and show with them.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "common/blocks.h"
#include "common/linetypes.h"
#include "common/text.h"
#include "moxiset/program_blocks.h"
#include "tests/harness/scratch.h"
#include "tests/harness/tmux.h"

extern char** environ;

namespace {

using common::Gb;
using testing_support::ReadFile;
using testing_support::ScratchDir;
using testing_support::TmuxSession;
using testing_support::WriteFile;

// The editor's settings before moxiset runs: line type 2, text colour 6
// (brown), background 1 (blue), border 3 and a date of its own, all unlike
// the report printer's shipped "1", " 7", " 0", " 6" and "02-24-1989".
constexpr char kLineType = '2';
constexpr char kColours[] = " 6 1 3";
constexpr char kDate[] = "07-15-2024";
// Brown and blue in the terminal's numbering of colours.
constexpr int kTermFg = 3, kTermBg = 4;

// New definition "EPSON" whose "B" is ESC "W1"; every other letter empty.
constexpr char kSetupScript[] = "\nEPSON\nB27\nW\n1\n\n\n";

struct RunResult {
  int status = -1;
  bool timedOut = false;
  std::string out;  // stdout and stderr
};

// Runs program in dir as a pipe would: stdin from input, the environment
// of the test plus env, stdout and stderr collected.
RunResult RunInPipe(const ScratchDir& dir, const std::string& program, const std::string& input,
                    const std::vector<std::string>& env = {}) {
  WriteFile(dir / ".stdin", input);
  std::vector<std::string> vars;
  for (char** e = environ; *e; ++e) vars.push_back(*e);
  vars.insert(vars.end(), env.begin(), env.end());
  std::vector<char*> envp;
  for (std::string& v : vars) envp.push_back(v.data());
  envp.push_back(nullptr);
  const std::string path = dir / program;

  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.path().c_str()) != 0) _exit(126);
    int in = open(".stdin", O_RDONLY);
    int out = open(".stdout", O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (in < 0 || out < 0) _exit(126);
    dup2(in, 0);
    dup2(out, 1);
    dup2(out, 2);
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    execve(path.c_str(), argv, envp.data());
    _exit(127);
  }
  RunResult r;
  int status = 0;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  for (;;) {
    pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (std::chrono::steady_clock::now() >= deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      r.timedOut = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  r.out = ReadFile(dir / ".stdout");
  return r;
}

// The 0-based offset of the block with this marker in a program file.
long BlockAt(const std::string& file, std::string_view marker) {
  std::optional<common::BlockHit> hit = common::FindBlock(file, 210, marker);
  return hit ? hit->blockOffset : -1;
}

// The rulings of the editor's line type as set above.
std::string R(int role) { return common::RoleChar(common::LoadLineType(kLineType - '0'), role); }

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// The sales table: record number, NAME, AMOUNT, CITY (4, 8, 8, 8 bytes).
const int kCellChars[] = {2, 4, 4, 4};

std::string Border(int left, int join, int right) {
  std::string s = R(left);
  for (int i = 0; i < 4; ++i) s += (i ? R(join) : "") + Repeat(R(common::kHorizontal), kCellChars[i]);
  return s + R(right);
}

std::string Cells(const std::vector<std::string>& cells) {
  std::string s = R(common::kVertical);
  for (const std::string& c : cells) s += c + R(common::kVertical);
  return s;
}

std::string CrLf(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\r\n";
  return out;
}

const std::string kTitle = Gb("         sales.dbf 数据库报表         ");

// The sample table that veld.exe generates for sales.dbf with every field
// at its default width and no title, with headPrefix and headSuffix put
// around the drawn part of the column-title line.
std::string SampleTable(const std::string& headPrefix = "", const std::string& headSuffix = "") {
  return CrLf({
      kTitle + "&title",
      std::string(38, ' ') + "&title",
      Border(common::kTopLeft, common::kTopT, common::kTopRight) + "&head",
      headPrefix + Cells({Gb("序号"), "  NAME  ", " AMOUNT ", "  CITY  "}) + headSuffix + "&head",
      Border(common::kLeftT, common::kCross, common::kRightT) + "&head &inter",
      Cells({"*0  ", "*1      ", "*2      ", "*3      "}) + "&field",
      Cells({"    ", "        ", "        ", "        "}) + "&spaceline",
      Border(common::kBottomLeft, common::kBottomT, common::kBottomRight) + "&bottom",
      " *#" + std::string(27, ' ') + "*^" + std::string(6, ' ') + "&bottom",
      std::string(15, ' ') + Gb("-- 完 --") + std::string(15, ' ') + "&end",
  });
}

void PutWord(std::string& b, size_t at, unsigned v) {
  b[at] = static_cast<char>(v & 0xFF);
  b[at + 1] = static_cast<char>(v >> 8);
}

// A dBASE III file: NAME C 8, AMOUNT N 8, CITY C 8, two records.
std::string SalesDbf() {
  struct Field {
    const char* name;
    char type;
    int length;
  } fields[] = {{"NAME", 'C', 8}, {"AMOUNT", 'N', 8}, {"CITY", 'C', 8}};
  const std::vector<std::vector<std::string>> records = {{Gb("张三"), "12.50", Gb("北京")},
                                                         {Gb("李四"), "100.00", Gb("上海")}};
  std::string b(32, '\0');
  b[0] = 3;
  b[1] = 89;
  b[2] = 2;
  b[3] = 24;
  PutWord(b, 4, static_cast<unsigned>(records.size()));
  PutWord(b, 8, 32 + 32 * 3 + 1);
  PutWord(b, 10, 1 + 8 + 8 + 8);
  for (const Field& f : fields) {
    std::string d(32, '\0');
    d.replace(0, std::strlen(f.name), f.name);
    d[11] = f.type;
    d[16] = static_cast<char>(f.length);
    b += d;
  }
  b += '\r';
  for (const std::vector<std::string>& r : records) {
    b += ' ';
    for (int i = 0; i < 3; ++i) {
      std::string pad(static_cast<size_t>(fields[i].length) - r[i].size(), ' ');
      b += fields[i].type == 'N' ? pad + r[i] : r[i] + pad;
    }
  }
  return b + '\x1a';
}

// Foreground and background of every visible character of a screen
// captured with its escape sequences (tmux: SGR 30-37, 90-97, 38;5;n and
// their background forms; 39, 49 and 0 back to the default, -1 here).
struct Colours {
  int fg, bg;
  bool operator==(const Colours&) const = default;
};

std::vector<Colours> VisibleColours(const std::vector<std::string>& rows) {
  std::vector<Colours> seen;
  Colours now{-1, -1};
  for (const std::string& row : rows) {
    for (size_t i = 0; i < row.size(); ++i) {
      if (row[i] == '\x1b' && i + 1 < row.size() && row[i + 1] == '[') {
        size_t end = row.find('m', i);
        if (end == std::string::npos) break;
        std::vector<int> codes;
        std::string params = row.substr(i + 2, end - i - 2);
        size_t at = 0;
        do {
          size_t semi = params.find(';', at);
          std::string p = params.substr(at, semi == std::string::npos ? std::string::npos : semi - at);
          codes.push_back(p.empty() ? 0 : std::stoi(p));
          at = semi == std::string::npos ? std::string::npos : semi + 1;
        } while (at != std::string::npos);
        for (size_t k = 0; k < codes.size(); ++k) {
          int c = codes[k];
          if (c == 0) now = {-1, -1};
          else if (c >= 30 && c <= 37) now.fg = c - 30;
          else if (c >= 90 && c <= 97) now.fg = c - 90 + 8;
          else if (c == 39) now.fg = -1;
          else if (c >= 40 && c <= 47) now.bg = c - 40;
          else if (c >= 100 && c <= 107) now.bg = c - 100 + 8;
          else if (c == 49) now.bg = -1;
          else if ((c == 38 || c == 48) && k + 2 < codes.size() && codes[k + 1] == 5) {
            (c == 38 ? now.fg : now.bg) = codes[k + 2];
            k += 2;
          }
        }
        i = end;
        continue;
      }
      if (row[i] != ' ') seen.push_back(now);
    }
  }
  return seen;
}

class SuiteEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* p : {"moxi.exe", "veld.exe", "moxiset.exe"}) testing_support::CopyProgram(p, dir_.path());

    // The editor's own settings are changed first, as its settings dialog
    // would leave them.
    std::string moxi = ReadFile(dir_ / "moxi.exe");
    const long at = BlockAt(moxi, moxiset::kSettingsMarker);
    ASSERT_GE(at, 0) << "moxi.exe carries no settings block";
    moxi[at + 24] = kLineType;
    moxi.replace(at + 29, 10, kDate);
    moxi.replace(at + 40, 6, kColours);
    WriteFile(dir_ / "moxi.exe", moxi);
    moxiSettings_ = moxi.substr(at, 59);

    const std::string veld = ReadFile(dir_ / "veld.exe");
    const long veldAt = BlockAt(veld, moxiset::kSettingsMarker);
    ASSERT_GE(veldAt, 0) << "veld.exe carries no settings block";
    veldSettingsBefore_ = veld.substr(veldAt, 59);

    RunResult r = RunInPipe(dir_, "moxiset.exe", kSetupScript);
    ASSERT_FALSE(r.timedOut) << r.out;
    ASSERT_EQ(r.status, 0) << r.out;
  }

  std::unique_ptr<TmuxSession> Start(const std::string& program, const std::vector<std::string>& env = {}) {
    TmuxSession::Options o;
    o.dir = dir_.path();
    o.env = env;
    return std::make_unique<TmuxSession>(std::vector<std::string>{dir_ / program}, o);
  }

  ScratchDir dir_;
  std::string moxiSettings_, veldSettingsBefore_;
};

TEST_F(SuiteEndToEnd, EditorPrintsTheNewCodeOfCaretB) {
  ASSERT_TRUE(testing_support::TmuxAvailable()) << "tmux is needed for the terminal tests";
  // ^B with the new code, ^b the same letter, ^Z now without a code
  // (the shipped editor sends SUB for it and ESC "IB" for B).
  WriteFile(dir_ / "doc.txt", CrLf({"Bold ^B" + Gb("粗体") + "^Z end^b", "plain"}));
  std::unique_ptr<TmuxSession> t = Start("moxi.exe", {"MOXI_PRN=" + (dir_ / "printer.out")});
  ASSERT_TRUE(t->started());
  ASSERT_TRUE(t->WaitFor("请输入文件名")) << t->ScreenText();
  t->SendText("doc.txt");
  t->SendKeys({"Enter"});
  ASSERT_TRUE(t->WaitForRow(1, "Bold ^B")) << t->ScreenText();

  t->SendKeys({"C-p"});
  ASSERT_TRUE(t->WaitFor("2-----普通打印")) << t->ScreenText();
  t->SendText("2");
  ASSERT_TRUE(t->WaitFor("左边空白 =")) << t->ScreenText();
  t->SendKeys({"Enter"});
  ASSERT_TRUE(t->WaitFor("其它键输出到打印机")) << t->ScreenText();
  t->SendText("P");
  // The document comes back once the job is done and the device closed.
  ASSERT_TRUE(t->WaitForRow(1, "Bold ^B")) << t->ScreenText();
  ASSERT_TRUE(t->WaitForRow(2, "plain")) << t->ScreenText();

  EXPECT_EQ(ReadFile(dir_ / "printer.out"), "Bold \x1bW1" + Gb("粗体") + " end\x1bW1\r\nplain\r\n");
  t->SendKeys({"C-q"});
  EXPECT_EQ(t->WaitExit(), std::optional<int>(0)) << t->ScreenText();
}

TEST_F(SuiteEndToEnd, ReportPrinterSendsTheNewCodeFromAHeadLine) {
  WriteFile(dir_ / "sales.dbf", SalesDbf());
  // The generated table, reworked: printer codes around the column titles.
  WriteFile(dir_ / "sales.tab", SampleTable("^B", "^Z"));
  WriteFile(dir_ / "veld", "sales\r\n/S=sales.tab/PM=0/Y=1989/M=2/D=24\r\n");
  RunResult r = RunInPipe(dir_, "veld.exe", "", {"MOXI_PRN=" + (dir_ / "printer.out")});
  ASSERT_FALSE(r.timedOut) << r.out;
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("输出报表 PRN 的任务"), std::string::npos) << r.out;

  const std::string inter = Border(common::kLeftT, common::kCross, common::kRightT);
  EXPECT_EQ(ReadFile(dir_ / "printer.out"),
            CrLf({
                kTitle,
                std::string(38, ' '),
                Border(common::kTopLeft, common::kTopT, common::kTopRight),
                "\x1bW1" + Cells({Gb("序号"), "  NAME  ", " AMOUNT ", "  CITY  "}),
                inter,
                Cells({" 1  ", Gb("张三    "), "   12.50", Gb("北京    ")}),
                inter,
                Cells({" 2  ", Gb("李四    "), "  100.00", Gb("上海    ")}),
                Border(common::kBottomLeft, common::kBottomT, common::kBottomRight),
                Gb(" 1989年2月24日                第 1 页 "),
                std::string(15, ' ') + Gb("-- 完 --") + std::string(15, ' '),
            }));
}

TEST_F(SuiteEndToEnd, ReportPrinterStartsWithTheEditorsColoursLineTypeAndDate) {
  ASSERT_TRUE(testing_support::TmuxAvailable()) << "tmux is needed for the terminal tests";
  // On disk: positions 11-56 as the editor has them, 57-59 its own.
  const std::string veld = ReadFile(dir_ / "veld.exe");
  const long at = BlockAt(veld, moxiset::kSettingsMarker);
  ASSERT_GE(at, 0);
  const std::string block = veld.substr(at, 59);
  EXPECT_EQ(block.substr(10, 46), moxiSettings_.substr(10, 46));
  EXPECT_EQ(block.substr(56), veldSettingsBefore_.substr(56));
  EXPECT_EQ(block[24], kLineType);
  EXPECT_EQ(block.substr(40, 6), kColours);

  // On the terminal: every character in the editor's colours, and a
  // sample table generated in the editor's line type.
  WriteFile(dir_ / "sales.dbf", SalesDbf());
  WriteFile(dir_ / "veld", "sales\r\n/S=sales.tab\r\n");
  std::unique_ptr<TmuxSession> t = Start("veld.exe");
  ASSERT_TRUE(t->started());
  ASSERT_TRUE(t->WaitFor("序号(记录号) 栏否?")) << t->ScreenText();
  const std::vector<Colours> colours = VisibleColours(t->Capture(true));
  ASSERT_FALSE(colours.empty());
  for (const Colours& c : colours) {
    if (c == Colours{kTermFg, kTermBg}) continue;
    ADD_FAILURE() << "a character in fg " << c.fg << " bg " << c.bg << "\n" << t->ScreenText();
    break;
  }

  t->SendText("y");
  for (const char* field : {"印《NAME》否?", "印《AMOUNT》否?", "印《CITY》否?"}) {
    ASSERT_TRUE(t->WaitFor(field)) << t->ScreenText();
    t->SendText("y");
    if (std::string(field) != "印《AMOUNT》否?") {
      ASSERT_TRUE(t->WaitUntil([&](const std::vector<std::string>& rows) {
        for (const std::string& row : rows)
          if (row.find(field) != std::string::npos && row.find("默认=8?") != std::string::npos) return true;
        return false;
      })) << t->ScreenText();
      t->SendKeys({"Enter"});
    }
  }
  ASSERT_TRUE(t->WaitFor("请输入报表的标题：?")) << t->ScreenText();
  t->SendKeys({"Enter"});
  ASSERT_TRUE(t->WaitFor("继续输出报表吗 ? (Y/N)")) << t->ScreenText();
  t->SendText("n");
  EXPECT_EQ(t->WaitExit(), std::optional<int>(0)) << t->ScreenText();
  EXPECT_EQ(ReadFile(dir_ / "SALES.TAB"), SampleTable());

  // The banner of a printing run shows the editor's version date.
  RunResult r = RunInPipe(dir_, "veld.exe", "", {"MOXI_PRN=" + (dir_ / "printer.out")});
  ASSERT_FALSE(r.timedOut) << r.out;
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find(std::string("VELD.EXE (Ver ") + kDate + ")"), std::string::npos) << r.out;
}

}  // namespace
