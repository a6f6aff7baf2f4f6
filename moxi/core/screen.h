// The document window and the status line: the line table mapped onto
// the screen through the top and horizontal offsets.
#pragma once
#include "moxi/core/state.h"

namespace moxi {

// --- the cursor (it lives on the screen) ----------------------------------
int CursorRow();            // screen row of the cursor
int CursorCol();            // screen column of the cursor
int CursorLine();           // document line: row + top offset
int CursorPos();            // document position: column + horizontal offset
DocPos CursorDocPos();      // both
void PutCursor(int row, int col);
int StatusRow();            // display rows + 1

struct CursorMark {
  int row, col;
};
CursorMark MarkCursor();

// --- colours --------------------------------------------------------------
void NormalColours();       // text colour on background colour
void StatusColours();       // swapped: the status line and its notices
unsigned char FillAttr();   // background * 16 + text colour

// --- drawing --------------------------------------------------------------
// Clears the screen, draws the window and the block markers, then the
// status line; the cursor stays where the caller put it.
void RedrawScreen();
// Puts the cursor at mark, then RedrawScreen (for commands that used the
// whole screen for a dialogue).
void RedrawScreenAt(CursorMark mark);
// Draws line n on the cursor's row over all 78 text columns, with the
// block marker (or a blank) in column 80; the cursor stays.
void RedrawLine(int n);
// Draws screen row r of the window (its line, or blanks past the end).
void DrawWindowRow(int r);
// Rewrites the cursor row from screen column col to 78 with the bytes of
// line n from document position col + horizontal offset, blanks after its
// end; the cursor stays.
void DrawRestOfRow(int n, int col);
// Blanks the cursor row from screen column first to last; cursor stays.
void BlankColumns(int first, int last);
// The bytes of a line that screen column 1 onwards shows (78 at most),
// and the screen column they start in (2 when the window edge cuts a
// double-byte character, which then shows as a blank in column 1).
Bytes VisiblePart(std::string_view line, int* startCol);

// --- status line ----------------------------------------------------------
void ShowStatusLine();
// Rebuilds the mode texts from the modes and sets the cursor shape; the
// caller then calls ShowStatusLine.
void UpdateModeTexts();
// The line and column numbers written before every key.
void ShowPosition();
// "file name" + "_" up to 14 columns.
Bytes NameField();

// --- the BIOS video service -----------------------------------------------
// AH = 6 (up) or 7 (down), AL = rows, rows first..last, columns 1-80.
void ScrollWindow(int function, int rows, int firstRow, int lastRow);
constexpr int kScrollUp = 6, kScrollDown = 7;
// "<" or a blank at the cursor (column 80 of a window row); rows 24 and 25
// are written through INT10 so that the screen does not scroll.
void PutBlockMarker(char ch);
// The marker of window row r for its line.
void MarkRow(int r);
// Video mode set with the video registers and the colours (start-up; the
// settings dialog after a change).
void ApplyVideoMode();

}  // namespace moxi
