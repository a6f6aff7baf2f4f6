// The virtual DOS text screen (25 x 80 cells of byte + attribute), the key
// input and the dialogue input routines. Feature code talks to the screen
// and keyboard only through these functions; a presenter (terminal,
// stream or scripted) shows the model and supplies the keys.
#pragma once
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace common {

// The designed DOS screen. The editor's screen takes the terminal's size
// (SetScreenSize); every other screen keeps these.
constexpr int kScreenRows = 25;
constexpr int kScreenCols = 80;

struct Cell {
  unsigned char ch = ' ';
  unsigned char attr = 0x07;  // background * 16 + foreground (0-15)
};

struct ScreenModel {
  int rows = kScreenRows, cols = kScreenCols;
  std::vector<Cell> cells = std::vector<Cell>(kScreenRows * kScreenCols);  // row by row
  int row = 1, col = 1;  // cursor, 1-based
  bool cursorVisible = true;
  int cursorStart = 6, cursorEnd = 7;  // shape in scan lines
  int fg = 7, bg = 0, border = 0;
  // The last column of the program's text window (0: none). A first byte
  // standing alone there is a character cut by the window edge: a
  // presenter draws it as a blank, not as a broken character.
  int textEdgeColumn = 0;
  // Line type 2 is the program's current one: its row-06 codes are
  // rulings wherever they stand, not only where they join a ruling.
  bool lineTypeTwo = false;
  unsigned char keyboardFlags = 0;
  // For the stream presenter: rows written since its last flush, and rows
  // that scrolled off the top of the text area before being flushed.
  std::vector<char> dirty = std::vector<char>(kScreenRows, 0);
  std::string scrolledOut;  // finished rows, each ended by '\n', GB2312
  bool recordTranscript = false;  // keep rows that scroll off or are cleared
  long scrolls = 0;  // teletype scrolls so far, so echoes can be found again
  // Whole-width band scrolls since the terminal presenter last drew, so
  // that the terminal can scroll its rows too instead of having them
  // written again. Only the first few are kept: rows that changed in any
  // other way are simply drawn.
  struct BandScroll {
    bool up;
    int n, firstRow, lastRow;
    unsigned char fill;
  };
  std::vector<BandScroll> bandScrolls;

  Cell& at(int r, int c) { return cells[static_cast<size_t>((r - 1) * cols + c - 1)]; }
  const Cell& at(int r, int c) const { return cells[static_cast<size_t>((r - 1) * cols + c - 1)]; }
  // Row r's cols cells.
  const Cell* rowCells(int r) const { return &at(r, 1); }
  // Teletype output scrolls rows 1 to the one above the last.
  int textAreaRows() const { return rows - 1; }
  unsigned char attr() const { return static_cast<unsigned char>(bg * 16 + fg); }
};

enum class ConsoleKind { Auto, Terminal, Stream, Scripted };

// Sets up the one console of this program. Auto picks the terminal when
// stdin and stdout are terminals, else the stream presenter. With
// requireTerminal, a non-terminal start prints one line and exits 1.
// printLastScreenAtEnd: the batch programs leave their last screen
// readable in the normal terminal after the end.
void InitConsole(ConsoleKind kind = ConsoleKind::Auto,
                 bool requireTerminal = false,
                 bool printLastScreenAtEnd = false);
// For the editor: when its terminal hangs up or a signal would end it
// (SIGHUP, SIGTERM, SIGINT, SIGQUIT and every other one whose default is
// to end the program, faults of its own excepted), the terminal is given
// back and input ends (InputEnded at the next key wait) instead of the
// program ending at once, so that unsaved work can still be kept. A
// second such signal before that ends it at once.
void KeepRunningOnHangup();
// The signal that ended input that way; 0 when input ended otherwise.
int SignalThatEndedInput();
// Restores the terminal (or flushes the stream), then prints the error
// messages reported during the run to standard error. Safe to call twice.
void ShutdownConsole();
// An error message (GB2312; "\n" separates its lines) for standard error.
// It is not drawn on the screen: it is printed when the console shuts
// down, below the last screen, so that a script finds it on stderr and
// not mixed into what the program showed.
void ReportError(std::string_view gb);
// The error messages reported since InitConsole, in UTF-8, one per line
// (for tests on the scripted console).
std::string ReportedErrors();
ConsoleKind CurrentConsoleKind();
ScreenModel& Screen();

// --- the terminal's size ---------------------------------------------------
struct TerminalSize {
  int rows = kScreenRows, cols = kScreenCols;
};
// The size of the terminal the screen is shown on (80 x 25 for the stream;
// what a test set for the scripted console).
TerminalSize TerminalSizeNow();
// The screen model becomes rows x cols (at least 1 x 1): what fits stays
// at the top left, new cells are blank, the cursor stays on the screen.
void SetScreenSize(int rows, int cols);
// Called inside a key wait, between two keys, when the terminal has taken
// a new size; nullptr for none.
void SetResizeHandler(void (*handler)());

// --- the mouse ---------------------------------------------------------------
// The terminal is asked to report clicks and the wheel (the SGR form),
// unless MOXI_MOUSE=0 leaves the mouse to the terminal. Mouse reports are
// then keys (MouseKey) while SetMouseKeys is on, and dropped otherwise.
void UseMouse();
void SetMouseKeys(bool on);

// --- screen operations ---------------------------------------------------
void Locate(int row, int col);
int CursorRow();
int CursorCol();
void ShowCursor(bool visible);
void SetCursorShape(int startLine, int endLine);
void SetColour(int fg, int bg);
void SetColour(int fg, int bg, int border);
void Cls();                          // fill with blanks in current colours, cursor 1,1
void Print(std::string_view bytes);  // at cursor, advancing, wrapping, teletype scroll
void EndLine();                      // column 1 of the next row (scrolls on the last row)
void PrintLine(std::string_view bytes);  // Print then EndLine
// Scroll rows firstRow..lastRow, columns firstCol..lastCol up (or down) by
// n rows (n = 0 clears the band), filling with blanks of attribute fill.
void ScrollBand(bool up, int n, int firstRow, int lastRow, int firstCol,
                int lastCol, unsigned char fill);
// Write one byte with an attribute at the cursor; the cursor stays.
void PutCharAttr(unsigned char ch, unsigned char attr, int count = 1);
unsigned char ScreenByte(int row, int col);
unsigned char ScreenAttr(int row, int col);
// The BIOS video functions the programs use: 0 set mode (clears), 6/7
// scroll up/down, 0Ah write character; others do nothing.
void INT10(uint16_t ax, uint16_t bx, uint16_t cx, uint16_t dx);
unsigned char& KeyboardFlags();
void Beep();
void Refresh();  // bring the presenter up to date now

// --- keys ------------------------------------------------------------------
// A key text is one byte, or "\0" + scan code. Empty when no key.
std::string PollKey(int waitMs = 0);  // waits at most waitMs
std::string WaitKey();                // blocks; throws InputEnded at end of input
// One whole keystroke for a one-key question: a double-byte character
// gives both its bytes in one text, so that no half of it is left for the
// next key. Any other key as WaitKey gives it.
std::string WaitWholeKey();
// When the key that PollKey, WaitKey or WaitWholeKey last returned was
// read from the terminal. A key that waited long before the program took
// it means that the program has fallen behind the keyboard.
std::chrono::steady_clock::time_point KeyReadAt();
// While set (a scan code, 0 for none), that extended key throws
// common::F1Interrupt from every key wait, dialogues' typed lines included.
void SetInterruptKey(int scan);
// For the batch programs: Ctrl+C (byte 3) at any key wait ends the input
// (InputEnded), as the break key did, so a user can always leave a run
// without anything being written.
void SetBreakKeyEndsInput(bool on);
// True when a scripted console has no queued key (the editor's main loop
// then returns control to the test).
bool InputIdle();

// A line typed at the cursor with echo and Backspace (a double-byte
// character is erased whole), ended by Enter; the Enter is not echoed as a
// new line. At most maxLen bytes are taken.
std::string InputLine(int maxLen = 255);
// A number typed at the cursor: empty counts as 0, a well-formed number is
// taken, anything else is erased and asked again at the same place.
double InputNumber(int maxLen = 40);
// One key answer: true when the key is the letter given (either case).
bool AnswerIs(const std::string& key, char letter);

}  // namespace common
