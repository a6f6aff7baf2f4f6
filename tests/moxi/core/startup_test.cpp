// The start-up screen, the settings taken from the block, the keyboard.
#include <gtest/gtest.h>

#include "common/linetypes.h"
#include "tests/moxi/core/editor_fixture.h"

namespace core_test {
namespace {

TEST(CoreStartUp, ScreenRowsStandWhereTheyBelong) {
  testing_support::ScratchDir dir;
  std::string settings = Settings();
  common::WriteText(settings, common::kVersionDate, "11-05-2024");
  // Num Lock, Scroll Lock and left Shift down before start.
  EXPECT_EQ(moxi::test::StartAtPrompt(settings, 0x20 | 0x10 | 0x02), Outcome::InputEnded);

  const std::string row1 = RowBytes(1), row5 = RowBytes(5), row6 = RowBytes(6), row9 = RowBytes(9);
  EXPECT_EQ(row1.find(Gb("欢迎您使用中文字表编辑软件")), 25u);
  EXPECT_EQ(row5.find(Gb("编辑时请及时用 F2 键存盘, Ctrl+J 可取得帮助。")), 16u);
  EXPECT_EQ(row6.substr(32, 14), "Ver 11-05-2024");
  EXPECT_EQ(row6.find_first_not_of(' ', 46), std::string::npos);
  EXPECT_EQ(RowText(8), std::string(79, '-'));
  const std::string prompt = Gb("请输入文件名( Please input the filename )? ");
  EXPECT_EQ(row9.find(prompt), 14u);
  EXPECT_EQ(Cursor(), std::make_pair(9, 15 + static_cast<int>(prompt.size())));
  EXPECT_EQ(common::KeyboardFlags(), 0x10 | 0x02);  // only Num Lock went off
}

// The logo is drawn with the line type of the settings: rows 2-4 hold
// only its ruling characters and blanks, the letters from columns 14, 28,
// 42 and 56.
TEST(CoreStartUp, LogoUsesTheLineTypeOfTheSettings) {
  struct Case {
    const char* digit;
    int lineType;
  } cases[] = {{"2", 2}, {"9", 1}, {"3", 3}, {"5", 5}};
  for (const Case& c : cases) {
    testing_support::ScratchDir dir;
    ASSERT_EQ(moxi::test::StartAtPrompt(Settings(23, c.digit)), Outcome::InputEnded);
    const std::string type = common::LoadLineType(c.lineType);
    for (int r = 2; r <= 4; ++r) {
      const std::string row = RowBytes(r);
      EXPECT_EQ(row.substr(0, 13), std::string(13, ' ')) << c.digit;
      for (int col = 14; col <= 80; col += 2) {
        unsigned char a = row[col - 1], b = col < 80 ? row[col] : ' ';
        if (a == ' ') continue;
        EXPECT_NE(common::RoleOf(type, a, b), 0) << "type " << c.digit << " row " << r << " col " << col;
      }
    }
    for (int col : {14, 28, 42, 56}) {
      bool inked = false;
      for (int r = 2; r <= 4; ++r)
        inked |= RowBytes(r).substr(col - 1, 10).find_first_not_of(' ') != std::string::npos;
      EXPECT_TRUE(inked) << "letter at column " << col;
    }
    // Top-left corner of the first letter, in the codes of that line type.
    EXPECT_EQ(RowBytes(2).substr(13, 2), common::RoleChar(type, common::kTopLeft)) << c.digit;
  }
}

TEST(CoreStartUp, SettingsGiveRowsColoursAndLineType) {
  testing_support::ScratchDir dir;
  std::string settings = Settings(15, "4", 3);
  common::WriteRight(settings, common::kTextColour, 6);
  common::WriteRight(settings, common::kBackColour, 1);
  common::WriteRight(settings, common::kBorderColour, 4);
  testing_support::WriteFile("t.txt", Doc({"abc"}));
  ASSERT_EQ(moxi::test::StartForTest("t.txt", settings), Outcome::Idle);
  ASSERT_EQ(moxi::test::RunUntilIdle(), Outcome::Idle);
  EXPECT_EQ(moxi::StatusRow(), 16);
  EXPECT_EQ(RowText(16).substr(0, 14), "t.txt_________");
  EXPECT_EQ(common::ScreenAttr(1, 1), 1 * 16 + 6);   // text colour on background
  EXPECT_EQ(common::ScreenAttr(16, 1), 6 * 16 + 1);  // the status line swaps them
  EXPECT_EQ(common::Screen().border, 4);
  EXPECT_EQ(E().lineType, common::LoadLineType(4));
  EXPECT_EQ(E().videoMode, 3);
}

}  // namespace
}  // namespace core_test
