// The document window on the terminal, and the two kinds of position: a
// document position (line, byte) and a screen position (row, column). The
// window is computed from the terminal's size at start, after a mode set
// and on every resize; at 80 x 25 it is the designed screen.
#pragma once
#include "common/console.h"

namespace moxi {

struct Window {
  int columns = common::kScreenCols;     // screen columns
  int screenRows = common::kScreenRows;  // rows of the screen
  int rows = 23;                         // document rows; the status line is below

  // Document text in columns 1 to textColumns, then one blank column and
  // the block marker in the last column.
  int textColumns() const { return columns - 2; }
  int markerColumn() const { return columns; }
  // While a key is awaited the cursor stands at most here; beyond it the
  // view moves right.
  int lastCursorColumn() const { return columns - 4; }
  int statusRow() const { return rows + 1; }
};

// The window for a terminal of that size. A terminal of at most 25 rows
// has the settings' display rows, a taller one all its rows; narrower than
// 80 columns keeps the 80-column screen (the terminal is asked to grow).
Window WindowFor(common::TerminalSize terminal, int settingsRows);

// The terminal's size as the editor takes it: MOXI_SCREEN=COLSxROWS stands
// for the terminal's own (MOXI_SCREEN=80x25 gives the designed screen in
// any larger terminal).
common::TerminalSize EditorTerminalSize();

// The editor's window now.
const Window& W();
// Computes the window for the terminal now and gives the screen its size.
void ApplyWindow();

inline int TextColumns() { return W().textColumns(); }
inline int MarkerColumn() { return W().markerColumn(); }
inline int LastCursorColumn() { return W().lastCursorColumn(); }

struct ScreenPos {
  int row, col;  // 1-based
};
struct DocPos {
  int line, byte;  // 1-based
};

// Through the top and horizontal offsets.
DocPos ToDocument(ScreenPos p);
ScreenPos ToScreen(DocPos p);

// For the main loop: a resize noticed while a command ran is carried out
// at the start of the next pass; one noticed while the loop waits for a
// key, at once.
void InstallResizeHandling();
void ResizeIfPending();
// While it lives, the main loop is waiting for a key: a resize redraws at
// once and the mouse is taken.
class MainWait {
 public:
  MainWait();
  ~MainWait();
  MainWait(const MainWait&) = delete;
  MainWait& operator=(const MainWait&) = delete;
};

}  // namespace moxi
