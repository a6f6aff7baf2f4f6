// Shift+F7: display lines, video mode, line type and the three colours,
// in force at once and saved into moxi.exe for the next start.
#include <string>

#include "common/blocks.h"
#include "common/console.h"
#include "common/linetypes.h"
#include "common/number.h"
#include "moxi/commands.h"
#include "moxi/core/keys.h"
#include "moxi/core/screen.h"
#include "moxi/core/state.h"
#include "moxi/settings/settings_save.h"

namespace moxi {

namespace {

using common::Gb;

constexpr int kFewestLines = 10, kMostLines = 25;
constexpr int kModeForTenLines = 6;
// The video mode is kept in two characters of the settings block.
constexpr long kLargestMode = 99;

// Prompt and "? " on the cursor's row; the answer is read there and the
// next question goes on the row below.
Bytes AskText(const Bytes& prompt) {
  common::Print(prompt + "? ");
  Bytes answer = common::InputLine(255);
  common::EndLine();
  return answer;
}

long AskWholeNumber(const Bytes& prompt) {
  common::Print(prompt + "? ");
  long answer = common::RoundToInt(common::InputNumber());
  common::EndLine();
  return answer;
}

void AskVideoMode(Editor& e) {
  Bytes answer = AskText(Gb("显示方式 Screen mode (3,18,...):"));
  long mode = common::ReadInteger(answer);
  if ((mode > 0 && mode <= kLargestMode) || answer == "0") e.videoMode = static_cast<int>(mode);
}

void AskLineType(Editor& e) {
  // After "2、" stands the cross of line type 2 (A6E6), which has no
  // character of its own outside the display system.
  Bytes prompt = Gb("制表线型 Line-type (1、╂  2、") + "\xA6\xE6" +
                 Gb("(06区)  3、┼  4、╋  5、┿):");
  long n = AskWholeNumber(prompt);
  // Any other answer goes back to the line type the program started with.
  e.lineTypeNumber = n >= 1 && n <= 5
                         ? static_cast<int>(n)
                         : static_cast<int>(common::FieldNumber(e.settings, common::kLineType));
  e.lineType = common::LoadLineType(e.lineTypeNumber);
  common::Screen().lineTypeTwo = common::IsLineTypeTwo(e.lineType);
}

// One colour step: each digit key sets the colour and shows it at once.
void ChooseColour(Editor& e, int step, int& colour) {
  for (;;) {
    common::SetColour(e.textColour, e.backColour, e.borderColour);
    common::Cls();
    PutCursor(9, 20);
    common::Print(Gb("数字键选颜色,其它键定型") + std::to_string(step));
    std::string key = WaitEditorAnswer();
    if (key.size() != 1 || key[0] < '0' || key[0] > '9') return;
    colour = key[0] - '0';
  }
}

// Runs the questions; false when the display-lines answer ends the dialog.
bool RunDialog(Editor& e) {
  NormalColours();
  common::Cls();
  Bytes lines = AskText(Gb("屏幕行数 Display lines(10-25):"));
  if (lines.size() >= 4) return false;
  long count = common::ReadInteger(lines);
  if (count < kFewestLines || count > kMostLines) return false;

  if (count == kFewestLines) e.videoMode = kModeForTenLines;
  else AskVideoMode(e);
  AskLineType(e);

  e.settingsRows = static_cast<int>(count) - 1;
  ApplyVideoMode();

  ChooseColour(e, 1, e.textColour);
  ChooseColour(e, 2, e.backColour);
  ChooseColour(e, 3, e.borderColour);
  NormalColours();

  SaveSettingsToProgram(CurrentSettings());
  return true;
}

}  // namespace

void CmdSettings() {
  Editor& e = E();
  CursorMark mark = MarkCursor();
  RunDialog(e);
  // Keep the cursor's document line when its row left the window.
  if (mark.row >= e.displayRows) {
    e.topOffset += mark.row - 3;
    mark.row = 3;
  }
  RedrawScreenAt(mark);
}

}  // namespace moxi
