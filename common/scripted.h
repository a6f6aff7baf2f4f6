// Test access to the scripted console: queue keys, read the grid.
#pragma once
#include <string>
#include <string_view>

namespace common::scripted {

void Start();  // InitConsole(Scripted) with a fresh model and queue
void PushKeys(std::string_view bytes);   // each byte one key
// Keys that count as read waitedMs before the program takes them, as when
// it has fallen behind the keyboard.
void PushKeysWaited(std::string_view bytes, int waitedMs);
void PushText(std::string_view utf8);    // UTF-8 converted to GB2312 bytes
void PushScan(int scan, int waitedMs = 0);  // extended key "\0" + scan
// The size of the terminal the scripted console stands for (80 x 25 at
// Start); PushResize makes it rows x cols when the program reads that far
// in the queue, as a terminal resized between two keys.
void SetTerminalSize(int rows, int cols);
void PushResize(int rows, int cols);
// A mouse report in the queue (taken while the program takes the mouse).
void PushMouse(char kind, int row, int col);
void PushPaste(std::string_view utf8);      // a bracketed paste of the text
int QueuedKeys();
int BellCount();
// Row r as bytes (the screen's width), and as UTF-8 text with trailing blanks trimmed.
std::string RowBytes(int r);
std::string RowText(int r);

}  // namespace common::scripted
