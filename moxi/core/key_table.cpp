// The key table: every single-byte key code and every scan code of an
// extended key, and the command that owns it.
#include <array>

#include "common/keys.h"
#include "moxi/commands.h"
#include "moxi/core/keys.h"
#include "moxi/core/history.h"
#include "moxi/core/main_loop.h"
#include "moxi/core/mouse.h"
#include "moxi/core/state.h"

namespace moxi {

namespace {

using Command = void (*)();

// Codes 1-31 and 127; every other byte is typed as text.
Command ByteCommand(unsigned char code) {
  switch (code) {
    case 1: return CmdReflow;
    case 2: return CmdBlockStart;
    case 3: return CmdCalculate;
    case 4: return CmdToggleDraw;
    case 5: return CmdBlockEnd;
    case 6: return CmdToggleLcp;
    case 7: return CmdAutoScroll;
    case 8: return CmdBackspace;
    case 9: return CmdTab;
    case 10: return CmdHelp;
    case 11: return CmdMoveColumnBlock;
    case 12: return CmdMoveLineBlock;
    case 13: return CmdEnter;
    case 14: return CmdInsertRuledLine;
    case 15: return CmdOverlayColumnBlock;
    case 16: return CmdPrintFromCursor;
    case 17: return CmdQuit;
    case 18: return CmdNothing;
    case 19: return CmdSumColumn;
    case 20: return CmdPrintBlock;
    case 21: return CmdClearTabStop;
    case 22: return CmdSetTabStop;
    case 23: return CmdNothing;
    case 24: return CmdCentre;
    case 26: return CmdCopyColumnBlock;
    case 127: return CmdDeleteToCursor;
    default: return nullptr;  // 0 is an extended key; 25, 27-126, 128-255 are text
  }
}

// Keys that some terminals keep for themselves or send as another key
// (st sends Ctrl+Home as Home, VTE takes Ctrl+Ins), taken by stand-ins as
// F-keys are by Alt+digits: Alt+T for Ctrl+Home, Alt+I for Ctrl+Ins.
int StandInFor(int scan) {
  switch (scan) {
    case 20: return 119;
    case 23: return 146;
    default: return scan;
  }
}

Command ScanCommand(int scan) {
  switch (scan) {
    case 14: return CmdUndo;  // Alt+Backspace
    case 15: return CmdBackTab;
    case 19: return CmdRedo;  // Alt+R
    case 22: return CmdUndo;  // Alt+U
    case 59: return CmdSaveAndEnd;
    case 60: return CmdSave;
    case 61: return CmdReferenceCopy;
    case 62: return CmdShowBlock;
    case 63: return CmdSearch;
    case 64: return CmdColumnWider;
    case 65: return CmdCopyBlock;
    case 66: return CmdMarkBlock;
    case 67: return CmdDeleteToEnd;
    case 68: return CmdDeleteLine;
    case 71: return CmdHome;
    case 72: return CmdUp;
    case 73: return CmdPageUp;
    case 75: return CmdLeft;
    case 77: return CmdRight;
    case 79: return CmdEnd;
    case 80: return CmdDown;
    case 81: return CmdPageDown;
    case 82: return CmdToggleInsert;
    case 83: return CmdDelete;
    case 84: return CmdSaveAndEnd;
    case 85: return CmdSaveAsAndEditAnother;
    case 86: return CmdReferenceCopyRest;
    case 87: return CmdCopyDistance;
    case 88: return CmdDeleteBlock;
    case 89: return CmdColumnNarrower;
    case 90: return CmdSettings;
    case 91: return CmdTableGenerator;
    case 92: return CmdBlankToCursor;
    case 93: return CmdRestoreLine;
    case 115: return CmdViewLeft;
    case 116: return CmdViewRight;
    case 117: return CmdWindowBottom;
    case 118: return CmdDocumentEnd;
    case 119: return CmdWindowTop;
    case 132: return CmdDocumentStart;
    case 141: return CmdDocumentStart;
    case 143: return CmdToggleDraw;
    case 145: return CmdDocumentEnd;
    case 146: return CmdToggleLcp;
    default: return CmdNothing;
  }
}

}  // namespace

void CmdNothing() {}

void DispatchKey(const std::string& key) {
  if (key.empty() || MouseCommand(key)) return;
  if (common::keys::IsPasteKey(key)) {
    PasteText(common::keys::PastedText(key));
    return;
  }
  if (IsExtended(key)) {
    int scan = StandInFor(ScanOf(key));
    if (E().drawMode && scan >= 69 && DrawModeKey(scan)) return;
    ScanCommand(scan)();
    return;
  }
  unsigned char code = static_cast<unsigned char>(key[0]);
  if (code == 0) return;  // a lone zero byte is no key
  if (code >= 161) {
    // The first half of a GB2312 character: the second must follow.
    std::string second = WaitEditorKey();
    if (second.size() != 1 || static_cast<unsigned char>(second[0]) < 161) return;
    TypeCharacter(key + second);
    return;
  }
  if (Command command = ByteCommand(code)) {
    command();
    return;
  }
  TypeCharacter(key);
}

}  // namespace moxi
