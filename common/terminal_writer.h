// What goes out to the terminal: the rows that changed, in as few bytes as
// the terminal's own description allows. It keeps the picture the terminal
// shows, moves the cursor the cheapest way, changes attributes only where
// they differ, lets the terminal erase and scroll where that gives the
// same picture, and leaves the attributes as they are after each update.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "common/console.h"

namespace common::term {

// How a cell looks: colours 0-7 (0-15 for the foreground where the
// terminal has sixteen), kDefault for the terminal's own colour.
constexpr int kDefault = -1;
struct Look {
  int fg = kDefault, bg = kDefault;
  bool bold = false, reverse = false;
  bool operator==(const Look&) const = default;
};

struct WireCell {
  wchar_t ch = L' ';  // 0 in the right column of a wide character
  bool wide = false;
  Look look;
};
using WireRow = std::vector<WireCell>;  // one cell per column of the grid

class Writer {
 public:
  // Reads the capabilities of the terminal curses has set up; writes to fd.
  explicit Writer(int fd);

  // The picture on the terminal is not known (start, resize, a message
  // written around the writer): the next rows are drawn on a cleared screen.
  void Invalidate() { valid_ = false; }
  bool Valid() const { return valid_; }
  // Rows of the terminal that can be drawn (its height).
  void SetHeight(int rows) { height_ = rows; }
  // The grid of rows x cols cells that DrawRow fills, at the top left of a
  // terminal terminalCols wide; a new grid is drawn on a cleared screen.
  void SetGrid(int rows, int cols, int terminalCols);
  int GridCols() const { return cols_; }
  // The blank that most of the screen holds: a cleared terminal is
  // cleared to it where the terminal can.
  void SetClearLook(const Look& blank) { clearLook_ = blank; }
  // True once after the terminal was cleared (rows the writer does not
  // keep, below its grid, must then be written again).
  bool TakeCleared() {
    bool c = cleared_;
    cleared_ = false;
    return c;
  }

  // Rows first..last (0-based) move up (or down) by n, the vacated rows
  // blank in fill: the terminal scrolls them where it can.
  void ScrollBand(bool up, int n, int first, int last, const Look& fill);
  // Row r (0-based) is to show row.
  void DrawRow(int r, const WireRow& row);
  // Row r shows what the last DrawRow of it asked for, and nothing has
  // moved or erased it since: drawing the same row again sends nothing.
  bool RowAsDrawn(int r) const {
    return valid_ && r >= 0 && r < static_cast<int>(asDrawn_.size()) && asDrawn_[static_cast<size_t>(r)];
  }
  // Rows from r to the last are to be blank in look: erased at once where
  // the terminal can and more than one of them shows something else.
  void BlankFrom(int r, const Look& look);
  // Clears the terminal and writes one line of text at its top (the
  // request to enlarge it); the picture is unknown afterwards.
  void ShowMessage(std::wstring_view text, int width);
  // Text at the start of terminal row r, outside the grid the writer keeps.
  void TextAt(int r, std::wstring_view text, int width, const Look& look);
  // The cursor at the end of the update: 0 hidden, 1 normal, 2 very visible.
  void PlaceCursor(int r, int c, int visibility);
  // Bytes of a capability the caller needs (a cursor shape), in order.
  void PutRaw(std::string_view bytes);
  // Sends what was collected in one write.
  void Flush();
  // Normal attributes and a visible cursor, for leaving the screen.
  void Leave();

  // Bytes sent so far (for tests and measurements).
  long long BytesSent() const { return sent_; }

 private:
  bool Erases(const Look& blank) const;
  static int BlankColour(const Look& l);
  static bool SameLook(const WireCell& a, const WireCell& b);
  void SetLook(const Look& want);
  void SetLookForBlank(const Look& want);
  void MoveTo(int r, int c);
  void PutCell(int r, int c, const WireCell& cell);
  void ClearAll();
  void AppendWithin(std::wstring_view text, int width);
  void Unsettle(int first, int last);

  int fd_;
  std::string out_;
  long long sent_ = 0;
  int rows_ = kScreenRows, cols_ = kScreenCols, terminalCols_ = kScreenCols;
  std::vector<WireRow> shown_ = std::vector<WireRow>(kScreenRows, WireRow(kScreenCols));
  std::vector<char> asDrawn_ = std::vector<char>(kScreenRows, 0);  // see RowAsDrawn
  std::vector<char> changed_;  // DrawRow's columns to write
  bool valid_ = false, cleared_ = false;
  Look clearLook_;
  int height_ = kScreenRows;
  // The terminal's state as far as it is known.
  int curRow_ = -1, curCol_ = -1;  // -1: unknown
  Look look_;
  bool lookKnown_ = false;
  int visibility_ = -1;
  // Capabilities.
  bool bce_ = false, am_ = false, xenl_ = false, crlf_ = false;
  std::string cup_, csr_, sc_, rc_, ind_, ri_, indn_, rin_, el_, clear_, sgr0_, bold_, rev_, setaf_, setab_, op_;
  std::string ed_, civis_, cnorm_, cvvis_, cuf_, cuf1_, hpa_, defaultFg_, defaultBg_;
};

}  // namespace common::term
