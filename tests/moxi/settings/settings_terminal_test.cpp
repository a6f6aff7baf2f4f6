// The built moxi.exe on a real terminal (tmux): Shift+F7 saved into the
// program file and seen at the next start; Ctrl+J through the shipped
// help file and back.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "common/blocks.h"
#include "common/linetypes.h"
#include "common/text.h"
#include "moxi/core/embedded_blocks.h"
#include "moxi/settings/help_file.h"
#include "moxi/settings/settings_save.h"
#include "tests/harness/scratch.h"
#include "tests/harness/tmux.h"

using testing_support::ReadFile;
using testing_support::ScratchDir;
using testing_support::TmuxSession;
using testing_support::WriteFile;

namespace {

std::string Document() {
  std::string doc;
  for (int i = 1; i <= 30; ++i) doc += "line " + std::to_string(i) + "\r\n";
  return doc;
}

// Starts the copy of moxi.exe in the current directory on doc.txt.
void StartOnDocument(TmuxSession& t) {
  ASSERT_TRUE(t.started());
  ASSERT_TRUE(t.WaitForRow(9, "Please input the filename")) << t.ScreenText();
  t.SendText("doc.txt");
  t.SendKeys({"Enter"});
  ASSERT_TRUE(t.WaitForRow(1, "line 1")) << t.ScreenText();
}

void Answer(TmuxSession& t, const std::string& question, const std::string& text) {
  ASSERT_TRUE(t.WaitFor(question)) << t.ScreenText();
  if (!text.empty()) t.SendText(text);
  t.SendKeys({"Enter"});
}

// The ruling of role r in line type n, as the terminal shows its first glyph.
std::string Ruling(int type, int role) {
  return common::Utf8(common::RoleChar(common::LoadLineType(type), role));
}

TEST(SettingsTerminal, SavedSettingsAreThereAtTheNextStart) {
  ASSERT_TRUE(testing_support::TmuxAvailable()) << "tmux is needed for the terminal tests";
  ScratchDir dir;
  testing_support::CopyProgram("moxi.exe", dir.path());
  WriteFile("doc.txt", Document());
  {
    TmuxSession t({dir / "moxi.exe"});
    StartOnDocument(t);
    t.SendKeys({"S-F7"});
    Answer(t, "Display lines(10-25):?", "24");
    Answer(t, "Screen mode (3,18,...):?", "");
    Answer(t, "Line-type", "4");
    ASSERT_TRUE(t.WaitFor("其它键定型1")) << t.ScreenText();
    t.SendText("6");
    t.SendKeys({"Enter"});
    ASSERT_TRUE(t.WaitFor("其它键定型2")) << t.ScreenText();
    t.SendText("1");
    t.SendKeys({"Enter"});
    ASSERT_TRUE(t.WaitFor("其它键定型3")) << t.ScreenText();
    t.SendKeys({"Enter"});
    // 23 display rows: the status line on row 24.
    ASSERT_TRUE(t.WaitForRow(24, "doc.txt________Line")) << t.ScreenText();
    EXPECT_EQ(t.Row(1), "line 1");
    t.SendKeys({"C-q"});
    ASSERT_EQ(t.WaitExit(), std::optional<int>(0)) << t.ScreenText();
  }

  // The program file now holds the values.
  const std::string file = ReadFile("moxi.exe");
  const std::string marker = common::LoadEmbedded(moxi_settings_block, common::kMarkerSize);
  const size_t at = file.find(marker);
  ASSERT_NE(at, std::string::npos);
  const std::string block = file.substr(at, common::kSettingsSize);
  EXPECT_EQ(common::FieldText(block, common::kDisplayRows), "23");
  EXPECT_EQ(common::FieldText(block, common::kLineType), "4");
  EXPECT_EQ(common::FieldText(block, common::kVersionDate), moxi::TodayDate());
  EXPECT_EQ(block.substr(40, 6), " 6 1 7");

  TmuxSession again({dir / "moxi.exe"});
  ASSERT_TRUE(again.started());
  ASSERT_TRUE(again.WaitForRow(9, "Please input the filename")) << again.ScreenText();
  EXPECT_NE(again.Row(6).find("Ver " + moxi::TodayDate()), std::string::npos) << again.ScreenText();
  // The logo in the heavy rulings of line type 4, none of type 3 left.
  const std::string logo = again.Row(2) + again.Row(3) + again.Row(4);
  for (int role : {common::kTopLeft, common::kTopT, common::kTopRight, common::kVertical})
    EXPECT_NE(logo.find(Ruling(4, role)), std::string::npos) << role << "\n" << again.ScreenText();
  EXPECT_EQ(logo.find(Ruling(3, common::kTopLeft)), std::string::npos) << again.ScreenText();
  EXPECT_EQ(logo.find(Ruling(3, common::kVertical)), std::string::npos) << again.ScreenText();
}

// A line of the page that the terminal shows as it stands: ASCII and
// characters of the double-width rows only, long enough to be its own.
std::string PlainLine(const moxi::HelpPage& page) {
  for (const common::Bytes& line : page.lines) {
    common::Bytes text = common::TrimRight(common::TrimLeft(line));
    bool plain = text.size() >= 8;
    for (size_t i = 0; plain && i < text.size(); ++i) {
      unsigned char c = static_cast<unsigned char>(text[i]);
      if (c >= 161) {
        plain = c >= 0xB0 && i + 1 < text.size();
        ++i;
      } else {
        plain = c >= 32 && c < 127;
      }
    }
    if (plain) return common::Utf8(text);
  }
  return {};
}

TEST(HelpTerminal, FollowsADigitLinkAndComesBack) {
  ASSERT_TRUE(testing_support::TmuxAvailable()) << "tmux is needed for the terminal tests";
  ScratchDir dir;
  testing_support::CopyProgram("moxi.exe", dir.path());
  testing_support::CopyProgram("moxi.ovl", dir.path());
  const std::string doc = Document();
  WriteFile("doc.txt", doc);

  // The first page and the first digit link that leads elsewhere.
  const std::string ovl = ReadFile("moxi.ovl");
  std::optional<moxi::HelpPage> first = moxi::ParseHelpPage(ovl, 1);
  ASSERT_TRUE(first);
  int digit = 0;
  std::optional<moxi::HelpPage> linked;
  for (int d = 1; d <= 9 && !linked; ++d) {
    int link = first->digitLinks[d - 1];
    if (link > 1 && moxi::NextHelpStep(ovl, *first, '0' + d).move == moxi::HelpMove::kShow) {
      digit = d;
      linked = moxi::ParseHelpPage(ovl, link);
    }
  }
  ASSERT_TRUE(linked) << "the first help page links to no other page";
  const std::string firstText = PlainLine(*first), linkedText = PlainLine(*linked);
  ASSERT_FALSE(firstText.empty());
  ASSERT_FALSE(linkedText.empty());

  TmuxSession t({dir / "moxi.exe"});
  StartOnDocument(t);
  ASSERT_TRUE(t.WaitForRow(24, "doc.txt________Line 1")) << t.ScreenText();
  const std::vector<std::string> before = t.Capture();

  t.SendKeys({"C-j"});
  ASSERT_TRUE(t.WaitFor(firstText)) << t.ScreenText();
  EXPECT_EQ(t.Row(11), std::string(79, '-'));
  EXPECT_EQ(t.Row(12), "line 12");
  t.SendText(std::to_string(digit));
  ASSERT_TRUE(t.WaitFor(linkedText)) << t.ScreenText();
  t.SendText("0");
  ASSERT_TRUE(t.WaitForRow(1, "line 1")) << t.ScreenText();
  ASSERT_TRUE(t.WaitUntil([&](const std::vector<std::string>& rows) { return rows == before; }))
      << t.ScreenText();
  // Unmodified: Ctrl+Q ends at once, and the file is as it was.
  t.SendKeys({"C-q"});
  ASSERT_EQ(t.WaitExit(), std::optional<int>(0)) << t.ScreenText();
  EXPECT_EQ(ReadFile("doc.txt"), doc);
}

}  // namespace
