// One function per command of the key table, each a function of the editor
// state (moxi/core/state.h). The key table (moxi/core/key_table.cpp)
// dispatches every key to one of these. Commands leave the cursor on the
// screen where it belongs and return; the main loop reads it back.
//
// Every command is defined in a file of its own subsystem.
#pragma once
#include <string_view>

#include "common/text.h"

namespace moxi {

// ---- editor core (moxi/core) -------------------------------------------
// Typing: one byte, or the two bytes of a GB2312 character.
void TypeCharacter(const common::Bytes& typed);
// A paste (GB2312, lines ended by LF): literal text at the cursor.
void PasteText(std::string_view text);
void CmdBackspace();          // Backspace (8)
void CmdEnter();              // Enter (13)
void CmdDelete();             // Del (scan 83)
void CmdUp();                 // Up (72)
void CmdDown();               // Down (80)
void CmdLeft();               // Left (75)
void CmdRight();              // Right (77)
void CmdHome();               // Home (71)
void CmdEnd();                // End (79)
void CmdPageUp();             // PgUp (73)
void CmdPageDown();           // PgDn (81)
void CmdViewLeft();           // Ctrl+Left (115): view 40 columns left
void CmdViewRight();          // Ctrl+Right (116): view 40 columns right
void CmdToggleInsert();       // Ins (82)
void CmdToggleLcp();          // Ctrl+F (6), Ctrl+Ins (146)
void CmdToggleDraw();         // Ctrl+D (4), Ctrl+keypad 5 (143); Lcp on too
void CmdSaveAndEnd();         // F1, Shift+F1, and the F1 trap
void CmdSave();               // F2
void CmdQuit();               // Ctrl+Q
void CmdSaveAsAndEditAnother();  // Shift+F2
void CmdDeleteToEnd();        // F9
void CmdBlankToCursor();      // Shift+F9
void CmdDeleteToCursor();     // Ctrl+Backspace (127)
void CmdDeleteLine();         // F10
void CmdRestoreLine();        // Shift+F10
void CmdWindowTop();          // Ctrl+Home (119)
void CmdWindowBottom();       // Ctrl+End (117)
void CmdDocumentStart();      // Ctrl+PgUp (132), Ctrl+Up (141)
void CmdDocumentEnd();        // Ctrl+PgDn (118), Ctrl+Down (145)
void CmdAutoScroll();         // Ctrl+G (7)
void CmdNothing();            // Ctrl+R, Ctrl+W and the unused scan codes

// ---- table tools (moxi/table) -------------------------------------------
void CmdCalculate();          // Ctrl+C (3)
void CmdTab();                // Tab (9)
void CmdBackTab();            // Shift+Tab (scan 15)
void CmdInsertRuledLine();    // Ctrl+N (14)
void CmdSumColumn();          // Ctrl+S (19)
void CmdClearTabStop();       // Ctrl+U (21)
void CmdSetTabStop();         // Ctrl+V (22)
void CmdColumnWider();        // F6 (64)
void CmdColumnNarrower();     // Shift+F6 (89)
void CmdTableGenerator();     // Shift+F8 (91)
// Draw mode: every scan code >= 69 comes here first while draw mode is on.
// Returns true when it took the key (the ordinary dispatch then skips it).
bool DrawModeKey(int scan);
// Lcp mode hooks of the typing commands (called only while Lcp mode is on).
// Protection of rulings before a character is typed: true when the
// character is refused (the hook has moved the cursor and sounded the alert).
bool LcpRefuseTyping(const common::Bytes& typed);
// Insertion inside a cell (insert mode, cursor within the line, the typed
// text already on the screen): true when the hook updated the line and the
// row; false lets the plain insertion run.
bool LcpInsertInCell(const common::Bytes& typed);
// Del inside a cell (the cursor within the line): true when the hook took
// the key (it also takes it on a ruling, deleting nothing).
bool LcpDeleteInCell();
// Enter cell-wise (an empty line is already appended when the cursor was on
// the last line): true when the hook moved the cursor.
bool LcpEnter();

// ---- text tools (moxi/text) ---------------------------------------------
void CmdReflow();             // Ctrl+A (1)
void CmdBlockStart();         // Ctrl+B (2)
void CmdBlockEnd();           // Ctrl+E (5)
void CmdMoveColumnBlock();    // Ctrl+K (11)
void CmdMoveLineBlock();      // Ctrl+L (12)
void CmdOverlayColumnBlock(); // Ctrl+O (15)
void CmdCentre();             // Ctrl+X (24)
void CmdCopyColumnBlock();    // Ctrl+Z (26)
void CmdReferenceCopy();      // F3 (61)
void CmdShowBlock();          // F4 (62)
void CmdSearch();             // F5 (63)
void CmdCopyBlock();          // F7 (65)
void CmdMarkBlock();          // F8 (66)
void CmdReferenceCopyRest();  // Shift+F3 (86)
void CmdCopyDistance();       // Shift+F4 (87)
void CmdDeleteBlock();        // Shift+F5 (88)
// Shift+F2 writes a marked line block here before another file is loaded.
void WriteBlockFile();
// The main loop ends the F4 highlight at the next key (then clears the flag).
void EndBlockHighlight();

// ---- printing (moxi/print) ----------------------------------------------
void CmdPrintFromCursor();    // Ctrl+P (16)
void CmdPrintBlock();         // Ctrl+T (20)

// ---- settings and help (moxi/settings) ----------------------------------
void CmdHelp();               // Ctrl+J (10)
void CmdSettings();           // Shift+F7 (90)

}  // namespace moxi
