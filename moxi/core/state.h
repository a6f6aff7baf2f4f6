// The one editor state of moxi. Every command is a function of it: the
// settings taken at start, the document, the view, the modes and the
// values that the later commands keep for the whole run.
//
// The cursor is not kept here: it lives on the screen (common::CursorRow,
// common::CursorCol) and the main loop reads it back after every command.
#pragma once
#include <array>
#include <chrono>
#include <deque>
#include <string>
#include <vector>

#include "common/document_encoding.h"
#include "common/text.h"
#include "moxi/core/history.h"
#include "moxi/core/journal.h"
#include "moxi/core/line_store.h"
#include "moxi/core/window.h"

namespace moxi {

using common::Bytes;

constexpr int kViewStep = 20;         // horizontal offsets are multiples of it
constexpr int kTabStopCount = 50;
constexpr int kNameFieldWidth = 14;   // file name field of the status line

struct Editor {
  // --- taken at start from the embedded blocks (never changed in memory)
  Bytes settings;      // 59 bytes
  Bytes printerCodes;  // 215 bytes

  // Junction number N (0-12) -> role of the ruling drawn for that arm set,
  // two characters per N, blank where one arm or none gives two blanks.
  std::string junctionTable = " 5 4 8 7 611 9   2 110   3";

  // --- screen settings (the settings dialog may change them for the run)
  int settingsRows = 23;  // display rows as the settings give them (for 80 x 25)
  // The window on the terminal; displayRows is its document rows (the
  // status line is the row below), as every command reads them.
  Window window;
  int displayRows = 23;
  bool resizePending = false;  // the terminal was resized while a command ran
  bool inMainWait = false;     // the main loop waits for a key
  int lineTypeNumber = 3;
  Bytes lineType;  // 22 bytes: the current line type, roles 1-11
  int videoMode = 18;
  int textColour = 2, backColour = 0, borderColour = 7;
  unsigned short videoAX = 0, videoBX = 0, videoCX = 0, videoDX = 442;

  // --- kept for the whole run
  std::array<int, kTabStopCount> tabStops{};
  int pageNumberColumn = 36, leftMargin = 1, pageLength = 58, pageGap = 1;
  int blockFileLines = 0;  // lines in moxi.blk; 0 = nothing to insert
  int copyDistance = 1;
  Bytes lastSearch;

  // --- reset by every document load
  int reflowWidth = 76;
  int blockFirst = 0, blockCount = 0;        // line block (0, 0 = none)
  int blockFirstCol = 0, blockLastCol = 0;   // block columns
  bool blockHighlight = false;               // F4 shows it until the next key

  // --- the document
  // The lines; written only through ReplaceLines and the calls built on
  // it (moxi/core/lines.h), which keep lineCount equal to their number.
  LineStore lines;
  int lineCount = 1;
  int previousLineCount = 0;
  bool modified = false;
  std::string fileName;  // the full name the document was read from
  // How the file was written: every save (under any name) writes it so.
  common::DocumentFormat format;

  // --- modes and the view
  bool drawMode = false, insertMode = true, lcpMode = false;
  Bytes deletedLine;  // the line last deleted with F10
  int topOffset = 0;  // document line on screen row r is r + topOffset
  int horizOffset = 0;  // multiple of 20; screen column c shows byte c + it

  Bytes promptName = common::Gb("请输入文件名");
  Bytes promptNameEnglish = "Please input the filename";
  Bytes modeTexts = "Ins ON_______Lcp OFF______Draw OFF_____";

  // --- the F1 trap and keys taken from the keyboard ahead of their time
  bool f1Armed = false;
  bool statusNotice = false;  // a failure notice covers the status line until the next key
  struct HeldKey {
    std::string text;
    std::chrono::steady_clock::time_point readAt;  // from the terminal
  };
  std::deque<HeldKey> heldKeys;
  // When the key taken last was read from the terminal.
  std::chrono::steady_clock::time_point keyReadAt;
  // The key that the main loop carries out over and over, and since when:
  // presses of it read before then were typed ahead, not repeated.
  std::string runKey;
  std::chrono::steady_clock::time_point runSince;

  // --- undo and redo, and the journal that keeps unsaved changes on disk
  History history;
  JournalState journal;

  // One line (UTF-8) printed to the terminal after the screen is gone.
  std::string endNotice;
};

// The program-wide state.
Editor& E();
// A fresh state (as before start-up); tests call it between runs.
void ResetEditor();

// Line n of the document (1-based); an empty line beyond its ends. The
// reference stays valid while the command runs and line n is not removed.
const Bytes& Line(int n);
// Line n as it is now, without making a string of it (for reading through
// many lines); valid until the next change.
std::string_view LineView(int n);

}  // namespace moxi
