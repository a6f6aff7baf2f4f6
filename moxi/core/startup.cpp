/*
 * Brings the program from its settings text to a loaded document. StartUp first turns the settings
 * into working values, because setting the video mode and drawing the logo read the colours, the
 * mode and the line type from them. The file name then comes from the caller or from the question
 * on the start-up screen. Loading runs in a loop that goes back to that question when the file is
 * refused, and AfterLoad runs only once a document is in place.
 */
#include "moxi/core/startup.h"

#include <algorithm>
#include <string>

#include "common/blocks.h"
#include "common/console.h"
#include "common/linetypes.h"
#include "moxi/core/document.h"
#include "moxi/core/journal.h"
#include "moxi/core/screen.h"
#include "moxi/core/state.h"

namespace moxi {

namespace {

using common::Gb;

// The four letters of the logo, three rows of five drawing cells each:
// role digits 1-9, h horizontal, v vertical, blank.
const char* const kLogo[4][3] = {
    {"1h2h3", "v v v", "v   v"},  // M
    {"1hhh3", "v   v", "7hhh9"},  // O
    {"h3 1h", "  5  ", "h9 7h"},  // X
    {" h2h ", "  v  ", " h8h "},  // I
};
// Five cells of two columns make a letter 10 wide, so starts 14 apart leave a gap of 4.
const int kLogoColumns[4] = {14, 28, 42, 56};

Bytes LogoRow(const char* shape) {
  Bytes out;
  for (const char* p = shape; *p; ++p) {
    int role = 0;
    if (*p >= '1' && *p <= '9') role = *p - '0';
    if (*p == 'h') role = common::kHorizontal;
    if (*p == 'v') role = common::kVertical;
    // An unmatched character keeps role 0 and gives two blanks, so the cells after it stay in
    // line.
    out += role ? common::RoleChar(E().lineType, role) : Bytes("  ");
  }
  return out;
}

void PrintAt(int row, int col, const Bytes& text) {
  PutCursor(row, col);
  common::Print(text);
}

}  // namespace

void TakeSettings() {
  Editor& e = E();
  const Bytes& s = e.settings;
  e.lineTypeNumber = static_cast<int>(common::FieldNumber(s, common::kLineType));
  e.lineType = common::LoadLineType(e.lineTypeNumber);
  common::Screen().lineTypeTwo = common::IsLineTypeTwo(e.lineType);
  e.backColour = static_cast<int>(common::FieldNumber(s, common::kBackColour));
  e.videoMode = static_cast<int>(common::FieldNumber(s, common::kVideoMode));
  e.copyDistance = 1;
  e.modified = false;
  e.textColour = static_cast<int>(common::FieldNumber(s, common::kTextColour));
  e.borderColour = static_cast<int>(common::FieldNumber(s, common::kBorderColour));
  // The window needs 9-24 rows with the status line below; a patched block
  // outside that range gets the nearest size that fits the screen.
  e.settingsRows = std::clamp(static_cast<int>(common::FieldNumber(s, common::kDisplayRows)), 9, 24);
  e.displayRows = e.settingsRows;
}

void DrawStartScreen() {
  PrintAt(1, 26, Gb("欢迎您使用中文字表编辑软件"));
  for (int row = 0; row < 3; ++row)
    for (int letter = 0; letter < 4; ++letter)
      PrintAt(2 + row, kLogoColumns[letter], LogoRow(kLogo[letter][row]));
  PrintAt(5, 17, Gb("编辑时请及时用 F2 键存盘, Ctrl+J 可取得帮助。"));
  PrintAt(6, 33, "Ver " + common::FieldText(E().settings, common::kVersionDate));
  PrintAt(7, 23, Gb("中文字表编辑  moxi 开发组 敬赠"));
  PrintAt(8, 1, Bytes(79, '-'));
  // The question is printed last, so the cursor ends right behind it, where the name is then
  // typed.
  PrintAt(9, 15, E().promptName + "( " + E().promptNameEnglish + " )" + "? ");
}

void StartUp(const std::optional<std::string>& fileName) {
  Editor& e = E();
  common::KeyboardFlags() &= 0xDF;  // Num Lock off
  InstallResizeHandling();
  common::UseMouse();
  TakeSettings();
  ApplyVideoMode();
  // A name given on the command line opens that file at once.
  if (!fileName) DrawStartScreen();
  // The stops stand 12 columns apart from column 1: 1, 13, 25, up to 589 for k = 50.
  for (int k = 1; k <= kTabStopCount; ++k) e.tabStops[k - 1] = 12 * k - 11;
  e.fileName = fileName ? *fileName : common::InputLine(255);
  LoadFirstDocument();
  AfterLoad();
}

void LoadFirstDocument() {
  Editor& e = E();
  for (;;) {
    try {
      LoadDocument();
      return;
    } catch (const CannotOpen& c) {
      EndCannotOpen(c.name);
    } catch (const OpenElsewhere&) {
      NormalColours();
      common::Cls();
      DrawStartScreen();
      e.fileName = common::InputLine(255);
    } catch (const NotConvertible& refused) {
      NormalColours();
      common::Cls();
      DrawStartScreen();
      // Marked before the two reason lines are printed, as PrintAt moves the cursor away from the
      // question.
      CursorMark prompt = MarkCursor();
      PrintAt(11, 1, RefusalText(refused));
      PrintAt(12, 1, RefusalGloss(refused));
      PutCursor(prompt.row, prompt.col);
      e.fileName = common::InputLine(255);
    }
  }
}

}  // namespace moxi
