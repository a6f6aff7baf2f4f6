/*
 * Prepares the state and the screen at the start of a run and shows the banner before the report.
 * SetUpScreen has to come first: the sample table's borders, the printer codes in WriteLine and
 * the banner's version text all come from the blocks it loads.
 */
#include "veld/screen.h"

#include "common/blocks.h"
#include "common/console.h"
#include "common/linetypes.h"
#include "veld/embedded_blocks.h"

namespace veld {

using common::Gb;
using common::PrintLine;

void SetUpScreen(State& s) {
  s.settings = common::LoadEmbedded(veld_settings_block, common::kSettingsSize);
  s.codes = common::LoadEmbedded(veld_code_block, common::kCodesSize);
  // Needs the settings block loaded above, which holds the number of the line type.
  s.lineType = common::LoadLineType(static_cast<int>(common::FieldNumber(s.settings, common::kLineType)));
  common::Screen().lineTypeTwo = common::IsLineTypeTwo(s.lineType);
  long mode = common::FieldNumber(s.settings, common::kVideoMode);
  int fg = static_cast<int>(common::FieldNumber(s.settings, common::kTextColour));
  int bg = static_cast<int>(common::FieldNumber(s.settings, common::kBackColour));
  int border = static_cast<int>(common::FieldNumber(s.settings, common::kBorderColour));
  // The colours go in the high byte, background in its upper half: bg 1 and fg 7 give 23 * 256 =
  // 5888.
  common::INT10(static_cast<uint16_t>(mode), static_cast<uint16_t>((bg * 16 + fg) * 256), 0, 442);
  common::Locate(1, 1);
  common::SetColour(fg, bg, border);
  common::Cls();
}

void ShowBanner(const State& s) {
  const Options& o = s.opt;
  PrintLine("");
  PrintLine(Bytes(79, '-'));
  PrintLine(Gb("ＭＯＸＩ的辅助程序 VELD.EXE (Ver ") + common::FieldText(s.settings, common::kVersionDate) +
            Gb(") 在运行中，执行着:"));
  PrintLine(Gb("根据样本表格 ") + o.sample + Gb(" 和数据库 ") + s.data.name + Gb(" 输出报表 ") + o.output +
            Gb(" 的任务。"));
  PrintLine(Gb("若对输出的报表还不满意，可在 MOXI 中修改样本表格 ") + o.sample + Gb(", 然后再执行此程序"));
  PrintLine(Gb("对另一数据库输出报表时，请先易掉参数表文件 VELD"));
  common::Locate(common::CursorRow(), 29);
  PrintLine(Gb("下    次    再    会"));
  common::Locate(common::CursorRow(), 23);
  // The row is left open; a later message sees the cursor beyond column 1 and ends the row first.
  common::Print(Gb("MOXI 字表编辑软件的报表打印程序"));
}

}  // namespace veld
