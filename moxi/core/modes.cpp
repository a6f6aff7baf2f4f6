// The mode toggles: they flip a flag and show the mode texts.
#include "moxi/commands.h"
#include "moxi/core/screen.h"

namespace moxi {

namespace {

void ShowModes() {
  UpdateModeTexts();
  ShowStatusLine();
}

}  // namespace

void CmdToggleInsert() {
  E().insertMode = !E().insertMode;
  ShowModes();
}

void CmdToggleLcp() {
  E().lcpMode = !E().lcpMode;
  ShowModes();
}

void CmdToggleDraw() {
  E().drawMode = !E().drawMode;
  E().lcpMode = true;
  ShowModes();
}

}  // namespace moxi
