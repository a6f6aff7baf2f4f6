/*
 * Holds one program-wide console state, and builds drawing, scrolling, key waits and typed answers
 * on it. Drawing changes the model's cells, and the presenter sees them at Refresh or just before
 * input is read. Keys come through NextKey; PollKey and WaitKey then drop unwanted mouse reports
 * and let Checked turn the break or interrupt key into an exception. InitConsole resets the
 * settings, so handlers and special keys must be set after it. ShutdownConsole finishes the
 * presenter first and prints the collected errors after it.
 */
#include "common/console.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "common/failures.h"
#include "common/keys.h"
#include "common/number.h"
#include "common/presenter.h"
#include "common/text.h"

namespace common {

namespace {

struct Console {
  ScreenModel model;
  std::unique_ptr<Presenter> presenter;
  ConsoleKind kind = ConsoleKind::Scripted;
  bool printLastScreen = false;
  int interruptScan = 0;  // an extended key that interrupts every key wait
  bool breakEndsInput = false;
  std::string errors;  // UTF-8 lines for standard error
  // A key read ahead by WaitWholeKey that was not the second half of a
  // character, with its read time; read again before the presenter's.
  std::optional<std::pair<std::string, std::chrono::steady_clock::time_point>> ahead;
  std::chrono::steady_clock::time_point keyReadAt;
  void (*resizeHandler)() = nullptr;
  bool mouseKeys = false;
};

Console& C() {
  static Console console;
  return console;
}

// Without a presenter, before InitConsole or after ShutdownConsole, the first use creates a
// scripted one, so callers need no null check.
Presenter& P() {
  if (!C().presenter) {
    C().presenter = MakeScriptedPresenter();
    C().kind = ConsoleKind::Scripted;
  }
  return *C().presenter;
}

// Clearing the dirty flag after saving keeps a row from entering the transcript twice; rows not
// written since then are skipped.
void Keep(ScreenModel& m, int r) {
  if (!m.recordTranscript || !m.dirty[r - 1]) return;
  std::string row;
  for (int c = 1; c <= m.cols; ++c) row.push_back(static_cast<char>(m.at(r, c).ch));
  m.scrolledOut += TrimRight(row) + "\n";
  m.dirty[r - 1] = false;
}

void ClearRow(ScreenModel& m, int r, int c1, int c2, unsigned char fill) {
  for (int c = c1; c <= c2; ++c) m.at(r, c) = Cell{' ', fill};
  m.dirty[r - 1] = true;
}

void ScrollRows(ScreenModel& m, bool up, int n, int r1, int r2, int c1, int c2,
                unsigned char fill) {
  if (r1 < 1) r1 = 1;
  if (r2 > m.rows) r2 = m.rows;
  if (c1 < 1) c1 = 1;
  if (c2 > m.cols) c2 = m.cols;
  if (r1 > r2 || c1 > c2) return;
  int height = r2 - r1 + 1;
  // A count of zero, or one larger than the band, becomes the full height: both copy loops then do
  // nothing and the whole band is cleared.
  if (n <= 0 || n > height) n = height;
  bool whole = c1 == 1 && c2 == m.cols;
  constexpr size_t kKeptScrolls = 8;
  // A scroll by the full height is not noted, since no row survives it to be moved.
  if (whole && n < height && m.bandScrolls.size() < kKeptScrolls) m.bandScrolls.push_back({up, n, r1, r2, fill});
  if (up) {
    // Rows go to the transcript only when they leave through the top of the screen at full width;
    // they must be saved before the copying below overwrites them.
    if (whole && r1 == 1)
      for (int r = 1; r < 1 + n; ++r) Keep(m, r);
    for (int r = r1; r <= r2 - n; ++r) {
      for (int c = c1; c <= c2; ++c) m.at(r, c) = m.at(r + n, c);
      // In a full-width scroll the flag moves with its row, so text already saved is not saved
      // again. A narrower scroll mixes old and new cells in a row, which therefore counts as
      // written.
      m.dirty[r - 1] = whole ? m.dirty[r + n - 1] : true;
    }
    for (int r = r2 - n + 1; r <= r2; ++r) ClearRow(m, r, c1, c2, fill);
  } else {
    // Going from the bottom up reads each source row before it is overwritten; the upward scroll
    // runs the other way for the same reason.
    for (int r = r2; r >= r1 + n; --r) {
      for (int c = c1; c <= c2; ++c) m.at(r, c) = m.at(r - n, c);
      m.dirty[r - 1] = true;
    }
    for (int r = r1; r < r1 + n; ++r) ClearRow(m, r, c1, c2, fill);
  }
}

// Teletype line feed: below the text area the screen moves up a row.
void LineFeed(ScreenModel& m) {
  // On a 25-row screen a line feed on row 24 scrolls rows 1 to 24 and leaves row 25 alone, while
  // one on row 25 scrolls the whole screen.
  int bottom = m.row > m.textAreaRows() ? m.rows : m.textAreaRows();
  if (m.row >= bottom) {
    ScrollRows(m, true, 1, 1, bottom, 1, m.cols, m.attr());
    m.row = bottom;
    ++m.scrolls;
  } else {
    ++m.row;
  }
}

int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

}  // namespace

void InitConsole(ConsoleKind kind, bool requireTerminal, bool printLastScreenAtEnd) {
  // An earlier presenter must finish with its own model and errors before both are reset below.
  ShutdownConsole();
  Console& c = C();
  c.model = ScreenModel();
  c.printLastScreen = printLastScreenAtEnd;
  c.interruptScan = 0;
  c.breakEndsInput = false;
  c.errors.clear();
  c.ahead.reset();
  c.resizeHandler = nullptr;
  c.mouseKeys = false;
  if (kind == ConsoleKind::Auto) {
    bool tty = isatty(0) && isatty(1);
    if (!tty && requireTerminal) {
      std::fputs("This program needs a terminal: run it in a terminal window.\n", stderr);
      std::exit(1);
    }
    kind = tty ? ConsoleKind::Terminal : ConsoleKind::Stream;
  }
  c.kind = kind;
  switch (kind) {
    case ConsoleKind::Terminal: c.presenter = MakeTerminalPresenter(printLastScreenAtEnd); break;
    case ConsoleKind::Stream:
      c.presenter = MakeStreamPresenter();
      c.model.recordTranscript = true;
      break;
    default: c.presenter = MakeScriptedPresenter(); break;
  }
}

void ShutdownConsole() {
  Console& c = C();
  if (c.presenter) {
    // Taking the presenter out of the shared state first means that a repeated call finds none and
    // does nothing.
    std::unique_ptr<Presenter> p = std::move(c.presenter);
    p->Finish(c.model, c.printLastScreen);
    if (!c.errors.empty() && c.kind != ConsoleKind::Scripted) {
      // Flushing standard output first keeps the errors below the last screen when both streams go
      // to the same place.
      std::fflush(stdout);
      std::fputs(c.errors.c_str(), stderr);
      std::fflush(stderr);
    }
  }
}

void ReportError(std::string_view gb) {
  std::string text = Utf8(gb);
  if (text.empty() || text.back() != '\n') text += '\n';
  C().errors += text;
}

std::string ReportedErrors() { return C().errors; }

ConsoleKind CurrentConsoleKind() { return C().kind; }
ScreenModel& Screen() { return C().model; }

TerminalSize TerminalSizeNow() { return P().Size(); }

void SetScreenSize(int rows, int cols) {
  ScreenModel& m = C().model;
  rows = Clamp(rows, 1, 1000);
  cols = Clamp(cols, 1, 1000);
  if (rows == m.rows && cols == m.cols) return;
  // New cells take the current colours. The clamping above limits the product to 1,000,000, which
  // fits in an int.
  std::vector<Cell> cells(static_cast<size_t>(rows * cols), Cell{' ', m.attr()});
  for (int r = 1; r <= rows && r <= m.rows; ++r)
    for (int c = 1; c <= cols && c <= m.cols; ++c) cells[static_cast<size_t>((r - 1) * cols + c - 1)] = m.at(r, c);
  m.cells = std::move(cells);
  m.rows = rows;
  m.cols = cols;
  // Every row counts as written after a resize, and the noted band scrolls are dropped because
  // their row numbers belong to the old size.
  m.dirty.assign(static_cast<size_t>(rows), 1);
  m.bandScrolls.clear();
  m.row = Clamp(m.row, 1, rows);
  m.col = Clamp(m.col, 1, cols);
}

void SetResizeHandler(void (*handler)()) { C().resizeHandler = handler; }

void NotifyResized() {
  if (C().resizeHandler) C().resizeHandler();
}

void UseMouse() {
  const char* v = std::getenv("MOXI_MOUSE");
  if (v != nullptr && std::string(v) == "0") return;
  P().ReportMouse(true);
}

void SetMouseKeys(bool on) { C().mouseKeys = on; }

void Locate(int row, int col) {
  ScreenModel& m = C().model;
  m.row = Clamp(row, 1, m.rows);
  m.col = Clamp(col, 1, m.cols);
}

int CursorRow() { return C().model.row; }
int CursorCol() { return C().model.col; }
void ShowCursor(bool visible) { C().model.cursorVisible = visible; }

void SetCursorShape(int startLine, int endLine) {
  C().model.cursorStart = startLine;
  C().model.cursorEnd = endLine;
}

void SetColour(int fg, int bg) {
  // The masks keep attr() within one byte with its top bit clear: foreground 14 on background 1
  // gives 1 * 16 + 14 = 30.
  C().model.fg = fg & 15;
  C().model.bg = bg & 7;
}

void SetColour(int fg, int bg, int border) {
  SetColour(fg, bg);
  C().model.border = border & 15;
}

void Cls() {
  ScreenModel& m = C().model;
  // The old text has to reach the transcript before the next loop blanks it.
  for (int r = 1; r <= m.rows; ++r) Keep(m, r);
  for (int r = 1; r <= m.rows; ++r) ClearRow(m, r, 1, m.cols, m.attr());
  m.row = m.col = 1;
}

void Print(std::string_view bytes) {
  ScreenModel& m = C().model;
  for (char ch : bytes) {
    m.at(m.row, m.col) = Cell{static_cast<unsigned char>(ch), m.attr()};
    m.dirty[m.row - 1] = true;
    // The wrap comes as soon as the last column is filled. PrintLine with exactly 80 bytes from
    // column 1 of an 80-column screen therefore leaves an empty row: Print has already moved down
    // once when EndLine moves down again.
    if (++m.col > m.cols) {
      m.col = 1;
      LineFeed(m);
    }
  }
}

void EndLine() {
  ScreenModel& m = C().model;
  m.col = 1;
  LineFeed(m);
}

void PrintLine(std::string_view bytes) {
  Print(bytes);
  EndLine();
}

void ScrollBand(bool up, int n, int firstRow, int lastRow, int firstCol, int lastCol,
                unsigned char fill) {
  ScrollRows(C().model, up, n, firstRow, lastRow, firstCol, lastCol, fill);
}

void PutCharAttr(unsigned char ch, unsigned char attr, int count) {
  ScreenModel& m = C().model;
  // The run stops at the right edge instead of wrapping.
  for (int i = 0; i < count && m.col + i <= m.cols; ++i) m.at(m.row, m.col + i) = Cell{ch, attr};
  m.dirty[m.row - 1] = true;
}

unsigned char ScreenByte(int row, int col) {
  const ScreenModel& m = C().model;
  if (row < 1 || row > m.rows || col < 1 || col > m.cols) return ' ';
  return m.at(row, col).ch;
}

unsigned char ScreenAttr(int row, int col) {
  const ScreenModel& m = C().model;
  if (row < 1 || row > m.rows || col < 1 || col > m.cols) return 0;
  return m.at(row, col).attr;
}

void INT10(uint16_t ax, uint16_t bx, uint16_t cx, uint16_t dx) {
  ScreenModel& m = C().model;
  int ah = ax >> 8, al = ax & 0xFF;
  switch (ah) {
    case 0x00:
      for (int r = 1; r <= m.rows; ++r) Keep(m, r);
      // A mode set clears with attribute 0x07, whatever the current colours are, unlike Cls.
      for (int r = 1; r <= m.rows; ++r) ClearRow(m, r, 1, m.cols, 0x07);
      m.row = m.col = 1;
      break;
    case 0x06:
    case 0x07:
      // The high bytes of cx and dx are rows and the low bytes columns, counted from 0. So cx =
      // 0x0100 and dx = 0x184F mean rows 2 to 25, columns 1 to 80.
      ScrollRows(m, ah == 0x06, al, (cx >> 8) + 1, (dx >> 8) + 1, (cx & 0xFF) + 1,
                 (dx & 0xFF) + 1, static_cast<unsigned char>(bx >> 8));
      break;
    case 0x0A:
      PutCharAttr(static_cast<unsigned char>(al), static_cast<unsigned char>(bx & 0xFF), cx);
      break;
    default: break;
  }
}

unsigned char& KeyboardFlags() { return C().model.keyboardFlags; }
void Beep() { P().Bell(); }
void Refresh() { P().Update(C().model); }

namespace {

std::string Checked(std::string key) {
  if (C().breakEndsInput && key == "\x03") throw InputEnded{};
  int scan = C().interruptScan;
  if (scan != 0 && key.size() == 2 && key[0] == '\0' && static_cast<unsigned char>(key[1]) == scan)
    throw F1Interrupt{};
  return key;
}

}  // namespace

void SetInterruptKey(int scan) { C().interruptScan = scan; }
void SetBreakKeyEndsInput(bool on) { C().breakEndsInput = on; }

namespace {

// The next key from the presenter (or the one read ahead), noting when it
// was read.
std::optional<std::string> NextKey(int waitMs) {
  Console& c = C();
  if (c.ahead) {
    auto [key, readAt] = std::move(*c.ahead);
    c.ahead.reset();
    c.keyReadAt = readAt;
    return key;
  }
  Presenter& p = P();
  // The screen is brought up to date before the wait, so that a question just printed is visible
  // while its answer is awaited.
  p.Update(c.model);
  std::optional<std::string> key = p.ReadKey(c.model, waitMs);
  if (key) {
    c.keyReadAt = p.LastKeyReadAt();
    // A presenter that reports no read time leaves the zero time point; the present moment then
    // stands in for it.
    if (c.keyReadAt == std::chrono::steady_clock::time_point{})
      c.keyReadAt = std::chrono::steady_clock::now();
  }
  return key;
}

// A mouse report while no one takes them: as if it had not come.
bool DroppedMouseKey(const std::string& key) {
  keys::MouseEvent e;
  return !C().mouseKeys && keys::ParseMouse(key, &e);
}

}  // namespace

std::string PollKey(int waitMs) {
  // The deadline is fixed once, so dropped mouse reports do not lengthen the wait.
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs < 0 ? 0 : waitMs);
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    std::optional<std::string> key = NextKey(left.count() > 0 ? static_cast<int>(left.count()) : 0);
    if (!key) return std::string();
    if (!DroppedMouseKey(*key)) return Checked(*key);
  }
}

std::string WaitKey() {
  for (;;) {
    std::optional<std::string> key = NextKey(-1);
    if (!key) return std::string();
    if (!DroppedMouseKey(*key)) return Checked(*key);
  }
}

std::string WaitWholeKey() {
  std::string key = WaitKey();
  if (key.size() != 1 || !IsHighByte(static_cast<unsigned char>(key[0]))) return key;
  std::chrono::steady_clock::time_point readAt = C().keyReadAt;
  // Both bytes of a character come from one keystroke: the second is there.
  std::optional<std::string> second = NextKey(0);
  // This key came straight from NextKey, without the mouse filter or Checked. If it is no second
  // half, it is put back and passes both when the next WaitKey takes it.
  if (second && second->size() == 1 && IsHighByte(static_cast<unsigned char>((*second)[0])))
    key += *second;
  else if (second)
    C().ahead.emplace(*second, C().keyReadAt);
  // Reading the second byte overwrote the time; the character keeps that of its first byte.
  C().keyReadAt = readAt;
  return key;
}

std::chrono::steady_clock::time_point KeyReadAt() { return C().keyReadAt; }

bool InputIdle() { return !C().ahead && P().Idle(); }

std::string InputLine(int maxLen) {
  Presenter& p = P();
  p.Update(C().model);
  // A presenter that can supply a whole line bypasses the key loop; its text is cut to maxLen
  // without splitting a pair.
  if (std::optional<std::string> line = p.ReadLine(C().model)) {
    std::string text = CutPairSafe(*line, maxLen);
    Print(text);
    return text;
  }
  // Where each character's echo went, so that Backspace erases it even
  // after the answer wrapped to the next row (or scrolled the screen).
  struct Echo {
    int row, col, bytes;
    long scrolls;
  };
  std::vector<Echo> echoes;
  ScreenModel& m = C().model;
  std::string text;
  auto echo = [&](const std::string& bytes) {
    // The filler blank goes into neither text nor echoes, so it is not part of the answer and
    // Backspace does not count it.
    if (bytes.size() == 2 && CursorCol() == m.cols) Print(" ");  // a pair never straddles rows
    echoes.push_back({CursorRow(), CursorCol(), static_cast<int>(bytes.size()), m.scrolls});
    text += bytes;
    Print(bytes);
  };
  for (;;) {
    std::string key = WaitKey();
    if (keys::IsPasteKey(key)) {
      // A paste types its first line; a line break in it does not answer.
      const std::string_view pasted = keys::PastedText(key);
      const std::string_view first = pasted.substr(0, pasted.find('\n'));
      for (size_t i = 0; i < first.size(); ++i) {
        const bool pair = IsHighByte(static_cast<unsigned char>(first[i])) && i + 1 < first.size();
        const std::string ch(first.substr(i, pair ? 2 : 1));
        // Together with the loop's own step, this moves past both bytes of a pair.
        i += ch.size() - 1;
        if (static_cast<unsigned char>(ch[0]) < 32 || ch[0] == '\x7f') continue;
        // The first character that does not fit ends the paste, so no later, shorter one slips in
        // after a gap.
        if (static_cast<int>(text.size() + ch.size()) > maxLen) break;
        echo(ch);
      }
      continue;
    }
    if (key.empty() || key[0] == '\0') continue;  // extended keys take no part
    unsigned char c = static_cast<unsigned char>(key[0]);
    if (c == 13) return text;
    if (c == 8) {
      if (echoes.empty()) continue;
      Echo e = echoes.back();
      echoes.pop_back();
      text.resize(text.size() - e.bytes);
      // Each scroll since the echo moved it up one row: written on row 24 at scroll count 3, it
      // stands on row 22 at count 5.
      int row = e.row - static_cast<int>(m.scrolls - e.scrolls);
      // The character has already left the answer; only erasing it on the screen is skipped.
      if (row < 1) continue;  // scrolled out of sight
      Locate(row, e.col);
      PutCharAttr(' ', m.attr(), e.bytes);
      continue;
    }
    if (IsHighByte(c)) {
      std::string second = WaitKey();
      if (second.size() != 1 || !IsHighByte(static_cast<unsigned char>(second[0]))) continue;
      if (static_cast<int>(text.size()) + 2 > maxLen) continue;
      echo(key + second);
      continue;
    }
    if (c < 32 || c == 127) continue;
    if (static_cast<int>(text.size()) + 1 > maxLen) continue;
    echo(key);
  }
}

double InputNumber(int maxLen) {
  int row = CursorRow(), col = CursorCol();
  for (;;) {
    std::string answer = InputLine(maxLen);
    if (IsWellFormedNumber(answer)) return ReadNumber(answer);
    Locate(row, col);
    // One blank per byte covers the refused answer, because each echoed byte takes one cell.
    Print(std::string(answer.size(), ' '));
    Locate(row, col);
  }
}

bool AnswerIs(const std::string& key, char letter) {
  if (key.size() != 1) return false;
  char c = key[0];
  char up = (letter >= 'a' && letter <= 'z') ? static_cast<char>(letter - 32) : letter;
  // For a character that is no letter, both forms are the character itself, so digits compare
  // exactly.
  char low = (up >= 'A' && up <= 'Z') ? static_cast<char>(up + 32) : up;
  return c == up || c == low;
}

}  // namespace common
