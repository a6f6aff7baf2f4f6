#include "moxi/core/screen.h"

#include <algorithm>
#include <string>

#include "common/console.h"
#include "moxi/core/lines.h"

namespace moxi {

int CursorRow() { return common::CursorRow(); }
int CursorCol() { return common::CursorCol(); }
int CursorLine() { return CursorDocPos().line; }
int CursorPos() { return CursorDocPos().byte; }
DocPos CursorDocPos() { return ToDocument(ScreenPos{common::CursorRow(), common::CursorCol()}); }
void PutCursor(int row, int col) { common::Locate(row, col); }
int StatusRow() { return E().displayRows + 1; }
CursorMark MarkCursor() { return {common::CursorRow(), common::CursorCol()}; }

void NormalColours() { common::SetColour(E().textColour, E().backColour); }
void StatusColours() { common::SetColour(E().backColour, E().textColour); }
// The masks keep the background to 3 bits and the text colour to 4, so background 1 with text 2
// gives 18.
unsigned char FillAttr() {
  return static_cast<unsigned char>((E().backColour & 7) * 16 + (E().textColour & 15));
}

Bytes VisiblePart(std::string_view line, int* startCol) {
  const int H = E().horizOffset;
  *startCol = 1;
  if (H <= 0) return Bytes(line.substr(0, TextColumns()));
  if (static_cast<int>(line.size()) <= H) return Bytes();
  if (!common::IsSecondByte(line, H + 1)) return Bytes(line.substr(H, TextColumns()));
  // Byte H+1 is the second half of a character that the window edge cuts.
  *startCol = 2;
  return Bytes(line.substr(H + 1, TextColumns() - 1));
}

namespace {

int LastWindowRow() {
  return std::min(E().displayRows, E().lineCount - E().topOffset);
}

// Row bytes for all 78 text columns of line n.
Bytes FullRow(int n) {
  int start;
  Bytes part = n <= E().lineCount ? VisiblePart(LineView(n), &start) : Bytes();
  if (part.empty()) start = 1;
  Bytes row(start - 1, ' ');
  row += part;
  row.resize(TextColumns(), ' ');
  return row;
}

}  // namespace

void RedrawScreen() {
  CursorMark mark = MarkCursor();
  NormalColours();
  common::Cls();
  for (int r = 1; r <= LastWindowRow(); ++r) {
    int n = r + E().topOffset;
    int start;
    Bytes part = VisiblePart(LineView(n), &start);
    if (!part.empty()) {
      PutCursor(r, start);
      common::Print(part);
    }
    if (InBlock(n)) {
      PutCursor(r, MarkerColumn());
      PutBlockMarker('<');
    }
  }
  PutCursor(mark.row, mark.col);
  ShowStatusLine();
}

void RedrawScreenAt(CursorMark mark) {
  // The cursor must be placed first, because RedrawScreen restores the position it finds on entry.
  PutCursor(mark.row, mark.col);
  RedrawScreen();
}

void RedrawLine(int n) {
  CursorMark mark = MarkCursor();
  NormalColours();
  PutCursor(mark.row, 1);
  common::Print(FullRow(n));
  common::Print(" ");
  PutCursor(mark.row, MarkerColumn());
  PutBlockMarker(InBlock(n) ? '<' : ' ');
  PutCursor(mark.row, mark.col);
}

void DrawWindowRow(int r) {
  CursorMark mark = MarkCursor();
  PutCursor(r, 1);
  RedrawLine(r + E().topOffset);
  PutCursor(mark.row, mark.col);
}

void DrawRestOfRow(int n, int col) {
  if (col <= 1) {
    RedrawLine(n);
    return;
  }
  if (col > TextColumns()) return;
  CursorMark mark = MarkCursor();
  int pos = col + E().horizOffset;
  const Bytes& line = Line(n);
  Bytes rest = static_cast<int>(line.size()) >= pos ? line.substr(pos - 1, TextColumns() - col + 1)
                                                    : Bytes();
  rest.resize(TextColumns() - col + 1, ' ');
  NormalColours();
  PutCursor(mark.row, col);
  common::Print(rest);
  PutCursor(mark.row, mark.col);
}

void BlankColumns(int first, int last) {
  first = std::max(first, 1);
  last = std::min(last, TextColumns());
  if (first > last) return;
  CursorMark mark = MarkCursor();
  NormalColours();
  PutCursor(mark.row, first);
  common::Print(Bytes(last - first + 1, ' '));
  PutCursor(mark.row, mark.col);
}

Bytes NameField() {
  // A document saved in UTF-8, GBK or GB18030 says so at the end of the
  // field, after at least one "_".
  const Bytes mark(common::EncodingMark(E().format.encoding));
  const int room = kNameFieldWidth - (mark.empty() ? 0 : static_cast<int>(mark.size()) + 1);
  Bytes field = common::CutPairSafe(E().fileName, room);
  field.resize(kNameFieldWidth - mark.size(), '_');
  return field + mark;
}

namespace {

// Right of the designed fields, in a terminal wider than 80 columns: the
// document's line count and encoding in status colours from column 81,
// blanks after them up to the column before the last (the last one of the
// bottom row would scroll the screen). The cursor is left where it ends.
void ShowStatusExtras() {
  const int first = common::kScreenCols + 1, width = W().columns - first;
  if (width <= 0) return;
  Bytes info = " " + std::to_string(E().lineCount) + " lines  " + std::string(common::EncodingName(E().format.encoding)) + " ";
  if (static_cast<int>(info.size()) > width) info.clear();
  PutCursor(StatusRow(), first);
  StatusColours();
  common::Print(info);
  NormalColours();
  common::Print(Bytes(static_cast<size_t>(width) - info.size(), ' '));
}

}  // namespace

void ShowStatusLine() {
  CursorMark mark = MarkCursor();
  PutCursor(StatusRow(), 1);
  common::ShowCursor(true);
  StatusColours();
  common::Print(NameField() + "_Line_________Col_________" + E().modeTexts);
  ShowStatusExtras();
  NormalColours();
  PutCursor(mark.row, mark.col);
}

void UpdateModeTexts() {
  Editor& e = E();
  // The replacements below rely on fixed offsets and swap texts of equal length, so the labels
  // between them keep their places.
  e.modeTexts.resize(39, '_');
  e.modeTexts.replace(0, 7, e.insertMode ? "Ins ON " : "Ins OFF");
  e.modeTexts.replace(17, 3, e.lcpMode ? "ON " : "OFF");
  e.modeTexts.replace(31, 3, e.drawMode ? "ON " : "OFF");
  if (e.insertMode)
    common::SetCursorShape(4, 7);
  else
    common::SetCursorShape(7, 7);
}

namespace {

// A number in at most room characters: as it is, or rounded to thousands
// ("k"), millions ("M") or thousands of millions ("G").
std::string Shortened(long value, size_t room) {
  std::string text = std::to_string(value);
  for (const auto& [unit, suffix] : {std::pair{1000L, 'k'}, {1000000L, 'M'}, {1000000000L, 'G'}}) {
    if (text.size() <= room) break;
    text = std::to_string((value + unit / 2) / unit) + suffix;
  }
  return text;
}

// " " + the number + its trailing blanks, within a field of width columns:
// numbers that leave room keep all of them, longer ones fewer, and one
// that does not fit at all is shortened.
Bytes NumberField(long value, int width, int trailing) {
  Bytes field = " " + Shortened(value, static_cast<size_t>(width - 1));
  field.append(static_cast<size_t>(std::min(trailing, width - static_cast<int>(field.size()))), ' ');
  return field;
}

}  // namespace

void ShowPosition() {
  CursorMark mark = MarkCursor();
  const int line = CursorLine(), pos = CursorPos();
  StatusColours();
  // The fields end before "Col" (column 29) and before the mode texts
  // (column 41).
  PutCursor(StatusRow(), 20);
  common::Print(NumberField(line, 9, 2));
  PutCursor(StatusRow(), 32);
  common::Print(NumberField(pos, 9, 1));
  ShowStatusExtras();
  NormalColours();
  PutCursor(mark.row, mark.col);
}

void ScrollWindow(int function, int rows, int firstRow, int lastRow) {
  // The BIOS call's registers hold rows and columns up to 256; a larger
  // screen scrolls the same band directly.
  if (lastRow <= 256 && W().columns <= 256) {
    common::INT10(static_cast<uint16_t>((function << 8) | (rows & 0xFF)),
                  static_cast<uint16_t>(FillAttr() << 8),
                  static_cast<uint16_t>((firstRow - 1) << 8),
                  static_cast<uint16_t>(((lastRow - 1) << 8) | (W().columns - 1)));
    return;
  }
  common::ScrollBand(function == kScrollUp, rows, firstRow, lastRow, 1, W().columns, FillAttr());
}

void PutBlockMarker(char ch) {
  CursorMark mark = MarkCursor();
  // The last two rows: ordinary output in the last column would scroll.
  if (mark.row < common::Screen().textAreaRows()) {
    NormalColours();
    common::Print(std::string(1, ch));
  } else {
    common::INT10(static_cast<uint16_t>(0x0A00 | static_cast<unsigned char>(ch)), FillAttr(), 1,
                  0);
  }
  PutCursor(mark.row, mark.col);
}

void MarkRow(int r) {
  CursorMark mark = MarkCursor();
  PutCursor(r, MarkerColumn());
  PutBlockMarker(InBlock(r + E().topOffset) ? '<' : ' ');
  PutCursor(mark.row, mark.col);
}

void ApplyVideoMode() {
  Editor& e = E();
  ApplyWindow();
  e.videoAX = static_cast<unsigned short>(e.videoMode & 0xFF);
  e.videoBX = static_cast<unsigned short>(((e.backColour & 7) * 16 + (e.textColour & 15)) * 256);
  e.videoCX = 0;
  e.videoDX = 442;
  common::INT10(e.videoAX, e.videoBX, e.videoCX, e.videoDX);
  PutCursor(1, 1);
  common::SetColour(e.textColour, e.backColour, e.borderColour);
  common::Cls();
}

}  // namespace moxi
