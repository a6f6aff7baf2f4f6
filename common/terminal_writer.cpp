#include "common/terminal_writer.h"

#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

// curses.h after the system headers: it defines macros with common names.
#include <curses.h>
#include <term.h>

#include "common/gb2312_conversion.h"
#include "common/terminfo.h"

namespace common::term {

namespace {

// A cell whose content on the terminal is not known: it equals nothing.
constexpr wchar_t kUnknownCell = static_cast<wchar_t>(-2);

bool Flag(const char* name) { return tigetflag(name) > 0; }

std::string Param(const std::string& cap, int a) {
  if (cap.empty()) return {};
  const char* s = tiparm(cap.c_str(), a);
  return s ? s : "";
}

std::string Param(const std::string& cap, int a, int b) {
  if (cap.empty()) return {};
  const char* s = tiparm(cap.c_str(), a, b);
  return s ? s : "";
}

// The parameters of an attribute sequence ESC [ ... m, or false when s is
// something else.
bool SgrParams(const std::string& s, std::string* params) {
  if (s.size() < 3 || s[0] != '\x1b' || s[1] != '[' || s.back() != 'm') return false;
  for (size_t i = 2; i + 1 < s.size(); ++i)
    if (!(s[i] == ';' || (s[i] >= '0' && s[i] <= '9'))) return false;
  *params = s.substr(2, s.size() - 3);
  if (params->empty()) *params = "0";
  return true;
}

// Attribute sequences one after another become one sequence.
std::string Merged(const std::vector<std::string>& seqs) {
  std::string out, params;
  for (const std::string& s : seqs) {
    std::string p;
    if (SgrParams(s, &p)) {
      params += (params.empty() ? "" : ";") + p;
      continue;
    }
    if (!params.empty()) out += "\x1b[" + params + "m";
    params.clear();
    out += s;
  }
  if (!params.empty()) out += "\x1b[" + params + "m";
  return out;
}

}  // namespace

Writer::Writer(int fd) : fd_(fd) {
  bce_ = Flag("bce");
  am_ = Flag("am");
  xenl_ = Flag("xenl");
  cup_ = TerminfoString("cup");
  csr_ = TerminfoString("csr");
  ind_ = TerminfoString("ind");
  ri_ = TerminfoString("ri");
  indn_ = TerminfoString("indn");
  rin_ = TerminfoString("rin");
  el_ = TerminfoString("el");
  ed_ = TerminfoString("ed");
  clear_ = TerminfoString("clear");
  sc_ = TerminfoString("sc");
  rc_ = TerminfoString("rc");
  sgr0_ = TerminfoString("sgr0");
  bold_ = TerminfoString("bold");
  rev_ = TerminfoString("rev");
  setaf_ = TerminfoString("setaf");
  setab_ = TerminfoString("setab");
  op_ = TerminfoString("op");
  civis_ = TerminfoString("civis");
  cnorm_ = TerminfoString("cnorm");
  cvvis_ = TerminfoString("cvvis");
  cuf_ = TerminfoString("cuf");
  cuf1_ = TerminfoString("cuf1");
  hpa_ = TerminfoString("hpa");
  if (Flag("AX") && Param(setaf_, 1) == "\x1b[31m" && Param(setab_, 1) == "\x1b[41m") {
    defaultFg_ = "\x1b[39m";
    defaultBg_ = "\x1b[49m";
  }
  // A line feed also returns the carriage where the tty adds it.
  termios t{};
  if (tcgetattr(fd_, &t) == 0) crlf_ = (t.c_oflag & OPOST) && (t.c_oflag & ONLCR);
}

void Writer::SetGrid(int rows, int cols, int terminalCols) {
  terminalCols_ = terminalCols;
  if (rows == rows_ && cols == cols_) return;
  rows_ = rows;
  cols_ = cols;
  shown_.assign(static_cast<size_t>(rows), WireRow(static_cast<size_t>(cols)));
  asDrawn_.assign(static_cast<size_t>(rows), 0);
  valid_ = false;
}

void Writer::Unsettle(int first, int last) {
  for (int r = std::max(first, 0); r <= last && r < static_cast<int>(asDrawn_.size()); ++r)
    asDrawn_[static_cast<size_t>(r)] = 0;
}

int Writer::BlankColour(const Look& l) { return l.reverse ? 100 + l.fg : l.bg; }

bool Writer::SameLook(const WireCell& a, const WireCell& b) {
  if (a.ch != b.ch || a.wide != b.wide) return false;
  if (a.ch == L' ') return BlankColour(a.look) == BlankColour(b.look);
  return a.look == b.look;
}

// The terminal's erase gives blanks of the default background, and of the
// current one where it has background-colour erase.
bool Writer::Erases(const Look& blank) const {
  if (el_.empty() || blank.reverse) return false;
  return blank.bg == kDefault || bce_;
}

void Writer::SetLook(const Look& want) {
  if (lookKnown_ && look_ == want) return;
  std::vector<std::string> seqs;
  bool reset = !lookKnown_ || (look_.bold && !want.bold) || (look_.reverse && !want.reverse);
  Look cur = reset ? Look{} : look_;
  // The terminal's own colour of one side alone (ECMA-48 39 and 49, where
  // the description says the terminal has them), else both through op.
  if (!reset && !defaultFg_.empty()) {
    if (want.fg == kDefault && cur.fg != kDefault) {
      seqs.push_back(defaultFg_);
      cur.fg = kDefault;
    }
    if (want.bg == kDefault && cur.bg != kDefault) {
      seqs.push_back(defaultBg_);
      cur.bg = kDefault;
    }
  }
  bool toDefault = (want.fg == kDefault && cur.fg != kDefault) || (want.bg == kDefault && cur.bg != kDefault);
  if (toDefault && op_.empty()) {
    reset = true;
    cur = Look{};
    seqs.clear();
  }
  if (reset) seqs.push_back(sgr0_);
  if (want.bold && !cur.bold) seqs.push_back(bold_);
  if (want.reverse && !cur.reverse) seqs.push_back(rev_);
  if (!reset && toDefault) {
    seqs.push_back(op_);
    cur.fg = cur.bg = kDefault;
  }
  if (want.fg != cur.fg) seqs.push_back(Param(setaf_, want.fg));
  if (want.bg != cur.bg) seqs.push_back(Param(setab_, want.bg));
  out_ += Merged(seqs);
  look_ = want;
  lookKnown_ = true;
}

// A blank shows only its background: the foreground stays as it is.
void Writer::SetLookForBlank(const Look& want) {
  if (lookKnown_ && !look_.bold && BlankColour(look_) == BlankColour(want)) return;
  SetLook(want);
}

void Writer::MoveTo(int r, int c) {
  if (r == curRow_ && c == curCol_) return;
  std::string best = Param(cup_, r, c);
  auto consider = [&](const std::string& s) {
    if (!s.empty() && s.size() < best.size()) best = s;
  };
  if (curRow_ == r && curCol_ >= 0) {
    if (c == 0) consider("\r");
    if (c > curCol_) {
      consider(c - curCol_ == 1 && !cuf1_.empty() ? cuf1_ : Param(cuf_, c - curCol_));
      if (c > 0 && !cuf_.empty()) consider("\r" + Param(cuf_, c));
    }
    if (c == curCol_ - 1) consider("\b");
    consider(Param(hpa_, c));
  } else if (curRow_ >= 0 && r == curRow_ + 1 && r < height_ && curCol_ >= 0) {
    // A line feed above the last row moves down without scrolling.
    if (c == 0) consider(crlf_ ? "\n" : "\r\n");
    if (c == curCol_ && !crlf_) consider("\n");
  }
  out_ += best;
  curRow_ = r;
  curCol_ = c;
}

void Writer::PutCell(int r, int c, const WireCell& cell) {
  // The bottom-right cell of a terminal that scrolls when it is written.
  if (am_ && !xenl_ && r == height_ - 1 && c + (cell.wide ? 1 : 0) >= terminalCols_ - 1) {
    shown_[r][c] = cell;
    return;
  }
  MoveTo(r, c);
  if (cell.ch == L' ')
    SetLookForBlank(cell.look);
  else
    SetLook(cell.look);
  AppendUtf8(static_cast<char32_t>(cell.ch), &out_);
  shown_[r][c] = WireCell{cell.ch, cell.wide, look_};
  curCol_ += cell.wide ? 2 : 1;
  if (cell.wide && c + 1 < cols_) shown_[r][c + 1] = WireCell{0, false, look_};
  // In the last column the terminal waits to wrap: where the cursor is
  // then differs between terminals.
  if (curCol_ >= terminalCols_) curRow_ = curCol_ = -1;
}

void Writer::ClearAll() {
  SetLook(Erases(clearLook_) ? clearLook_ : Look{});
  out_ += clear_;
  curRow_ = curCol_ = 0;  // the clear capability homes the cursor
  for (WireRow& row : shown_) row.assign(static_cast<size_t>(cols_), WireCell{L' ', false, look_});
  Unsettle(0, rows_ - 1);
  valid_ = true;
  cleared_ = true;
}

void Writer::ScrollBand(bool up, int n, int first, int last, const Look& fill) {
  if (!valid_ || n <= 0 || first < 0 || last >= height_ || first + n > last || csr_.empty()) return;
  if (up ? ind_.empty() : ri_.empty()) return;
  // Rows the terminal cannot erase in the fill colour are written anyway,
  // whatever it fills them with.
  const bool erases = Erases(fill);
  if (erases) SetLook(Look{lookKnown_ && !look_.bold && !look_.reverse ? look_.fg : kDefault, fill.bg});
  const bool whole = first == 0 && last == height_ - 1;
  // Setting the region moves the cursor; it is saved and put back where
  // the terminal can, as the next row is drawn where it was.
  const bool keep = !whole && curRow_ >= 0 && curCol_ >= 0 && !sc_.empty() && !rc_.empty();
  const int savedRow = curRow_, savedCol = curCol_;
  if (keep) out_ += sc_;
  if (!whole) {
    out_ += Param(csr_, first, last);
    curRow_ = curCol_ = -1;
  }
  if (keep) {
    out_ += rc_;
    curRow_ = savedRow;
    curCol_ = savedCol;
  }
  const std::string& many = up ? indn_ : rin_;
  MoveTo(up ? last : first, 0);
  if (n > 1 && !many.empty()) {
    out_ += Param(many, n);
  } else {
    for (int i = 0; i < n; ++i) out_ += up ? ind_ : ri_;
  }
  curRow_ = curCol_ = -1;
  if (!whole) {
    out_ += Param(csr_, 0, height_ - 1);
    if (keep) {
      out_ += rc_;
      curRow_ = savedRow;
      curCol_ = savedCol;
    }
  }
  WireRow blank(static_cast<size_t>(cols_), WireCell{erases ? L' ' : kUnknownCell, false, look_});
  Unsettle(first, last);
  if (up) {
    for (int r = first; r <= last - n; ++r) shown_[r] = shown_[r + n];
    for (int r = last - n + 1; r <= last; ++r) shown_[r] = blank;
  } else {
    for (int r = last; r >= first + n; --r) shown_[r] = shown_[r - n];
    for (int r = first; r < first + n; ++r) shown_[r] = blank;
  }
}

void Writer::DrawRow(int r, const WireRow& want) {
  if (r < 0 || r >= height_ || r >= rows_ || static_cast<int>(want.size()) != cols_) return;
  if (!valid_) ClearAll();
  WireRow& have = shown_[r];
  asDrawn_[static_cast<size_t>(r)] = 1;  // once the changes below are written
  std::vector<char>& changed = changed_;
  changed.assign(static_cast<size_t>(cols_), 0);
  for (int c = 0; c < cols_; ++c) changed[c] = !SameLook(want[c], have[c]);
  // A wide character is drawn and replaced as a whole.
  for (int pass = 0; pass < 2; ++pass) {
    for (int c = 0; c < cols_; ++c) {
      if (!changed[c]) continue;
      const WireRow* both[2] = {&want, &have};
      for (const WireRow* t : both) {
        if ((*t)[c].ch == 0 && c > 0) changed[c - 1] = true;
        if ((*t)[c].wide && c + 1 < cols_) changed[c + 1] = true;
      }
    }
  }
  int last = cols_ - 1;
  while (last >= 0 && !changed[last]) --last;
  if (last < 0) return;

  // Blanks up to the end of the row are erased where that is shorter.
  int tail = cols_;
  const WireCell& end = want[cols_ - 1];
  while (tail > 0 && want[tail - 1].ch == L' ' && BlankColour(want[tail - 1].look) == BlankColour(end.look)) --tail;
  int eraseFrom = -1;
  // Erasing to the end of the row clears what lies right of the grid too:
  // nothing but blanks is there.
  if (tail < cols_ && Erases(end.look)) {
    int first = tail;
    while (first <= last && !changed[first]) ++first;
    if (first <= last && last - first + 1 > static_cast<int>(el_.size())) eraseFrom = first;
  }

  const int stop = eraseFrom >= 0 ? eraseFrom : cols_;
  for (int c = 0; c < stop; ++c) {
    if (!changed[c] || want[c].ch == 0) continue;
    // A short run of unchanged single-column text is written again where
    // that is shorter than moving over it.
    if (curRow_ == r && curCol_ >= 0 && curCol_ < c && c - curCol_ <= 3 && lookKnown_) {
      bool same = true;
      for (int k = curCol_; k < c && same; ++k) {
        const WireCell& w = want[k];
        same = w.ch != 0 && !w.wide && w.ch < 0x80 &&
               (w.look == look_ || (w.ch == L' ' && !look_.bold && BlankColour(w.look) == BlankColour(look_)));
      }
      if (same) {
        for (int k = curCol_; k < c; ++k) out_.push_back(static_cast<char>(want[k].ch));
        curCol_ = c;
      }
    }
    PutCell(r, c, want[c]);
    if (want[c].wide) ++c;
  }
  if (eraseFrom >= 0) {
    MoveTo(r, eraseFrom);
    SetLook(Look{lookKnown_ && !look_.bold && !look_.reverse ? look_.fg : kDefault, end.look.bg});
    out_ += el_;
    for (int c = eraseFrom; c < cols_; ++c) have[c] = WireCell{L' ', false, look_};
  }
}

void Writer::BlankFrom(int r, const Look& look) {
  if (!valid_ || r < 0 || r >= rows_ || r >= height_ || ed_.empty() || !Erases(look)) return;
  const WireCell blank{L' ', false, look};
  int differ = 0;
  for (int row = r; row < rows_ && row < height_; ++row) {
    for (const WireCell& cell : shown_[row]) {
      if (!SameLook(cell, blank)) {
        ++differ;
        break;
      }
    }
  }
  if (differ < 2) return;
  SetLook(Look{lookKnown_ && !look_.bold && !look_.reverse ? look_.fg : kDefault, look.bg});
  // From the first or second row the whole screen is cleared (the cursor
  // goes home), and the first row is written again.
  if (r <= 1 && !clear_.empty()) {
    r = 0;
    out_ += clear_;
    curRow_ = curCol_ = 0;
  } else {
    MoveTo(r, 0);
    out_ += ed_;
  }
  for (int row = r; row < rows_; ++row) shown_[row].assign(static_cast<size_t>(cols_), WireCell{L' ', false, look_});
  Unsettle(r, rows_ - 1);
}

void Writer::ShowMessage(std::wstring_view text, int width) {
  SetLook(Look{});
  out_ += clear_;
  AppendWithin(text, width);
  valid_ = false;
}

void Writer::TextAt(int r, std::wstring_view text, int width, const Look& look) {
  MoveTo(r, 0);
  SetLook(look);
  AppendWithin(text, width);
}

// As much of text as fits in width columns; where the cursor ends is not known.
void Writer::AppendWithin(std::wstring_view text, int width) {
  int used = 0;
  for (wchar_t wc : text) {
    int w = wcwidth(wc);
    if (w < 0) w = 1;
    if (used + w > width) break;
    AppendUtf8(static_cast<char32_t>(wc), &out_);
    used += w;
  }
  curRow_ = curCol_ = -1;
}

void Writer::PlaceCursor(int r, int c, int visibility) {
  if (r >= 0 && c >= 0) MoveTo(r, c);
  if (visibility == visibility_) return;
  const std::string& cap = visibility == 0 ? civis_ : visibility == 2 && !cvvis_.empty() ? cvvis_ : cnorm_;
  out_ += cap;
  visibility_ = visibility;
}

void Writer::PutRaw(std::string_view bytes) { out_ += bytes; }

void Writer::Flush() {
  std::string_view s = out_;
  while (!s.empty()) {
    ssize_t n = write(fd_, s.data(), s.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    s.remove_prefix(static_cast<size_t>(n));
    sent_ += n;
  }
  out_.clear();
}

void Writer::Leave() {
  if (!lookKnown_ || !(look_ == Look{})) out_ += sgr0_;
  if (visibility_ != 1) out_ += cnorm_;
  lookKnown_ = false;
  visibility_ = -1;
  Flush();
}

}  // namespace common::term
