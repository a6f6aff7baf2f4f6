// Random key sequences through the whole editor. For each seed a document
// is made up (ASCII and GB2312 text, blank lines, lines near the longest,
// ruled tables in the current and in another line type, sometimes close
// to 1000 lines) and random keys from the whole key table are pressed,
// with answers for the dialogues. After every key (or every dialogue with
// its answers) the screen, the cursor, the status line and the line table
// must agree; after F2 the file must hold the line table.
//
// MONKEY_SEEDS=n runs n seeds from MONKEY_FIRST (1), MONKEY_SEED=s only seed s,
// MONKEY_STEPS=k actions a seed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/files.h"
#include "common/linetypes.h"
#include "moxi/core/document.h"
#include "moxi/core/main_loop.h"
#include "moxi/text/search_text.h"
#include "tests/moxi/core/editor_fixture.h"

namespace {

using core_test::E;
using core_test::Line;
using moxi::test::Outcome;

class Rng {
 public:
  explicit Rng(uint64_t seed) : s_(seed * 0x9E3779B97F4A7C15ull + 12345) {}
  uint64_t Next() {
    uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  int Range(int lo, int hi) { return lo + static_cast<int>(Next() % (hi - lo + 1)); }
  bool Chance(int percent) { return Range(1, 100) <= percent; }
  template <typename T>
  const T& Pick(const std::vector<T>& v) { return v[Next() % v.size()]; }

 private:
  uint64_t s_;
};

std::string Byte(int b) { return std::string(1, static_cast<char>(b)); }
std::string ScanKey(int scan) { return std::string(1, '\0') + Byte(scan); }

// ---- documents --------------------------------------------------------------

std::string GbChar(Rng& r) {
  if (r.Chance(15)) return Byte(0xA1) + Byte(r.Range(0xA1, 0xFE));  // symbols, 全角 blank
  return Byte(r.Range(0xB0, 0xF7)) + Byte(r.Range(0xA1, 0xFE));
}

std::string AsciiWord(Rng& r) {
  static const std::vector<std::string> words = {"abc", "Total", "12", "3.5", "x", "ab",
                                                  "C1+C2", "^^", "^A", "/", "c/", "100"};
  if (r.Chance(50)) return r.Pick(words);
  std::string w;
  for (int i = r.Range(1, 8); i > 0; --i) w += static_cast<char>(r.Range(33, 126));
  return w;
}

// Text of about len bytes, pairs kept whole.
std::string Text(Rng& r, int len, int gbPercent) {
  std::string t;
  while (static_cast<int>(t.size()) < len) {
    if (r.Chance(gbPercent)) t += GbChar(r);
    else if (r.Chance(20)) t += ' ';
    else t += AsciiWord(r);
  }
  while (static_cast<int>(t.size()) > len) {
    // Cut back to a character boundary at or below len.
    size_t i = 0, last = 0;
    while (i < t.size() && static_cast<int>(i) <= len) {
      last = i;
      i += static_cast<unsigned char>(t[i]) >= 161 ? 2 : 1;
    }
    t.resize(static_cast<int>(i) <= len ? i : last);
  }
  return t;
}

void AddTable(Rng& r, int lineType, std::vector<std::string>& out) {
  const std::string lt = common::LoadLineType(lineType);
  auto R = [&](int role) { return common::RoleChar(lt, role); };
  std::vector<int> widths(r.Range(1, 5));
  for (int& w : widths) w = r.Range(1, 6);
  const int rows = r.Range(1, 4), height = r.Range(1, 2);
  auto rule = [&](int left, int joint, int right) {
    std::string s = R(left);
    for (size_t c = 0; c < widths.size(); ++c) {
      for (int i = 0; i < widths[c]; ++i) s += R(common::kHorizontal);
      s += c + 1 < widths.size() ? R(joint) : R(right);
    }
    return s;
  };
  const std::string indent(r.Chance(30) ? r.Range(1, 6) : 0, ' ');
  out.push_back(indent + rule(common::kTopLeft, common::kTopT, common::kTopRight));
  for (int g = 0; g < rows; ++g) {
    for (int h = 0; h < height; ++h) {
      std::string s = R(common::kVertical);
      for (int w : widths) {
        std::string cell = r.Chance(60) ? Text(r, r.Range(0, 2 * w), 40) : std::string();
        cell.resize(2 * w, ' ');
        s += cell + R(common::kVertical);
      }
      out.push_back(indent + s);
    }
    out.push_back(indent + (g + 1 < rows
                                ? rule(common::kLeftT, common::kCross, common::kRightT)
                                : rule(common::kBottomLeft, common::kBottomT, common::kBottomRight)));
  }
}

std::string MakeDocument(Rng& r, int lineType) {
  int target = r.Chance(8)   ? r.Range(950, 1000)
               : r.Chance(3) ? r.Range(1001, 1006)
               : r.Chance(4) ? r.Range(1007, 5000)
                             : r.Range(1, 60);
  std::vector<std::string> lines;
  while (static_cast<int>(lines.size()) < target) {
    int kind = r.Range(0, 9);
    if (kind == 0) lines.push_back("");
    else if (kind == 1) lines.push_back(Text(r, r.Range(1, 70), 0));
    else if (kind == 2) lines.push_back(Text(r, r.Range(2, 90), 100));
    else if (kind <= 4) lines.push_back(Text(r, r.Range(1, 160), 50));
    else if (kind == 5 && r.Chance(40)) lines.push_back(Text(r, r.Range(1480, 3200), 50));
    else if (kind == 6) AddTable(r, lineType, lines);
    else if (kind == 7) AddTable(r, lineType % 5 + 1, lines);
    else if (kind == 8) lines.push_back(Text(r, r.Range(1, 40), 30) + "   ");
    else lines.push_back(Text(r, r.Range(1, 30), 30));
  }
  std::string doc;
  for (const std::string& l : lines) doc += l + "\r\n";
  return doc;
}

int RunEndingAt(const std::string& line, int pos) {  // high bytes ending at pos
  int run = 0;
  for (int i = pos; i >= 1 && static_cast<unsigned char>(line[i - 1]) >= 161; --i) ++run;
  return run;
}

// ---- keys -------------------------------------------------------------------

// One step: keys queued together (a dialogue with its answers) or one after
// the other, each run until the loop waits.
struct Action {
  std::vector<std::string> keys;
  bool together = false;
  bool save = false;  // F2: the file is compared with the line table after it
};

std::string Escape(const std::string& s) {
  std::string out;
  static const char* hex = "0123456789ABCDEF";
  for (unsigned char c : s) {
    if (c >= 32 && c < 127 && c != '\\' && c != '"') {
      out += static_cast<char>(c);
    } else {
      out += "\\x";
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

bool IsF5(const Action& a) { return !a.keys.empty() && a.keys[0] == ScanKey(63); }

std::string Describe(const Action& a) {
  std::string out = a.together ? "{" : "[";
  for (size_t i = 0; i < a.keys.size(); ++i) out += (i ? " " : "") + Escape(a.keys[i]);
  return out + (a.together ? "}" : "]");
}

// Keys that end the program or print to a real printer are never pressed:
// F1, Shift+F1, Shift+F2 and Ctrl+Q; Ctrl+P and Ctrl+T always answer Q or
// print into a file of the scratch directory.
constexpr int kCtrlQ = 17;
bool EndsTheProgram(int scan) { return scan == 59 || scan == 84 || scan == 85; }

class Generator {
 public:
  explicit Generator(uint64_t seed) : r_(seed ^ 0xA5A5) {}

  Action Next() {
    int p = r_.Range(1, 100);
    if (p <= 24) return One(Byte(r_.Range(32, 126)));
    if (p <= 34) return One(r_.Chance(30) ? Ruling() : GbChar(r_));
    if (p <= 36) return Stray();
    if (p <= 58) return One(ScanKey(r_.Pick(movement_)));
    if (p <= 76) return One(r_.Pick(editing_));
    if (p <= 82) return AnyScan();
    if (p <= 88) return AnyByte();
    return Dialogue(r_.Range(0, 13));
  }

 private:
  Action One(const std::string& key) { return Action{{key}}; }

  std::string Ruling() {
    int lt = r_.Chance(70) ? E().lineTypeNumber : r_.Range(1, 5);
    return common::RoleChar(common::LoadLineType(lt), r_.Range(1, 11));
  }

  Action Stray() {
    Action a;
    a.together = true;
    a.keys.push_back(Byte(r_.Range(161, 255)));
    a.keys.push_back(r_.Chance(50) ? Byte(r_.Range(32, 160)) : ScanKey(r_.Pick(movement_)));
    return a;
  }

  Action AnyScan() {
    int scan = r_.Range(1, 150);
    if (EndsTheProgram(scan)) scan = 60;
    if (scan == 63) return Dialogue(0);
    if (scan == 91) return Dialogue(1);
    if (scan == 87) return Dialogue(3);
    if (scan == 90) return Dialogue(5);
    return One(ScanKey(scan));
  }

  Action AnyByte() {
    int b = r_.Range(1, 255);
    switch (b) {
      case 1: return Dialogue(2);
      case 10: return Dialogue(8);
      case 7: return Dialogue(9);
      case 16: return Dialogue(6);
      case 20: return Dialogue(7);
      case kCtrlQ: return One("\x12");
      default: break;
    }
    if (b >= 161) return r_.Chance(70) ? One(Byte(b) + Byte(r_.Range(161, 254))) : Stray();
    return One(Byte(b));
  }

  std::string Digits(int lo, int hi) { return std::to_string(r_.Range(lo, hi)); }

  // An answer line of text for the status-row dialogues.
  std::string Answer() {
    int p = r_.Range(1, 6);
    if (p == 1) return "";
    if (p == 2) return Digits(-20, 2000);
    if (p == 3) return AsciiWord(r_);
    if (p == 4) return GbChar(r_) + GbChar(r_);
    return Digits(0, 130);
  }

  // A piece of the document near the cursor, for searches that find.
  std::string Piece() {
    const int n = r_.Chance(50) ? moxi::CursorLine() : r_.Range(1, E().lineCount);
    const std::string& line = Line(std::min(n, E().lineCount));
    if (line.empty() || r_.Chance(20)) return AsciiWord(r_);
    // Whole characters: a lone lead byte would take the Enter after it
    // as its second half, as typed keys do.
    int from = r_.Range(0, static_cast<int>(line.size()) - 1);
    if (RunEndingAt(line, from + 1) % 2 == 0 && RunEndingAt(line, from + 1) > 0) ++from;
    int to = std::min(static_cast<int>(line.size()), from + r_.Range(1, 6));
    if (RunEndingAt(line, to) % 2 == 1) ++to;
    if (from >= to || to > static_cast<int>(line.size())) return AsciiWord(r_);
    std::string p = line.substr(from, to - from);
    // The answer line takes no control bytes.
    for (char& c : p)
      if (static_cast<unsigned char>(c) < 32) c = '.';
    return p;
  }

  void AddLine(Action& a, const std::string& text) {
    for (char c : text) a.keys.push_back(Byte(static_cast<unsigned char>(c)));
    a.keys.push_back("\r");
  }

  Action Dialogue(int which) {
    Action a;
    a.together = true;
    switch (which) {
      case 0: {  // F5: search, change, go to line; a second answer for "未找到"
        a.keys.push_back(ScanKey(63));
        int p = r_.Range(1, 8);
        std::string q;
        if (p <= 3) q = "/" + Piece();
        else if (p == 4) q = "/";
        else if (p == 5) q = "c/" + Piece() + "/" + (r_.Chance(50) ? AsciiWord(r_) : GbChar(r_)) +
                             (r_.Chance(40) ? "//" : "/");
        else if (p == 6) q = Digits(-5, 1200);
        else q = Answer();
        AddLine(a, q.substr(0, 30));
        AddLine(a, "");
        break;
      }
      case 1: {  // Shift+F8: column widths, row height, row count
        a.keys.push_back(ScanKey(91));
        if (r_.Chance(85)) {
          for (int i = r_.Range(1, 5); i > 0; --i) AddLine(a, Digits(1, 12));
          AddLine(a, r_.Chance(20) ? "0" : "");
          AddLine(a, r_.Chance(50) ? "" : Digits(0, 3));
          AddLine(a, r_.Chance(30) ? "" : r_.Chance(10) ? Digits(300, 1500) : Digits(-1, 12));
        } else {
          AddLine(a, "");
        }
        break;
      }
      case 2:  // Ctrl+A: the width, a key for the notices
        a.keys.push_back("\x01");
        AddLine(a, r_.Chance(50) ? "" : r_.Chance(70) ? Digits(1, 130) : "x");
        a.keys.push_back("\x12");
        break;
      case 3:  // Shift+F4
        a.keys.push_back(ScanKey(87));
        AddLine(a, r_.Chance(60) ? Digits(-11, 11) : Answer());
        break;
      case 4: {  // a formula typed, then Ctrl+C
        static const std::vector<std::string> formulas = {
            "12+3*4", "2^10", "1/0", "(1+2)*3", "C1+C2", "=C1*2", "ROUND(2.567,1)",
            "1D300*1D300", "-8^0.5", "C2=C1+1", "7/3", "1.5E3", "C3=C1/C2", "H1+1"};
        a.together = false;
        for (char c : r_.Pick(formulas)) a.keys.push_back(Byte(static_cast<unsigned char>(c)));
        a.keys.push_back("\x03");
        break;
      }
      case 5: {  // Shift+F7: lines, mode, line type, three colour steps
        a.keys.push_back(ScanKey(90));
        if (r_.Chance(60)) {
          // Out of 10-25 (or four characters and more): the dialog ends.
          AddLine(a, r_.Chance(40) ? "" : r_.Chance(50) ? Digits(0, 9) : Digits(26, 2000));
          break;
        }
        const int lines = r_.Range(10, 25);
        AddLine(a, std::to_string(lines));
        if (lines != 10) AddLine(a, r_.Chance(50) ? "" : r_.Pick<std::string>({"3", "18", "0"}));
        AddLine(a, Digits(0, 6));
        for (int step = 0; step < 3; ++step) {
          for (int i = r_.Range(0, 2); i > 0; --i) a.keys.push_back(Digits(0, 9));
          a.keys.push_back("\r");
        }
        break;
      }
      case 6:
      case 7: {  // Ctrl+P, Ctrl+T: into a file of the scratch directory, or Q
        a.keys.push_back(which == 6 ? "\x10" : "\x14");
        int mode = r_.Range(1, 3);
        if (mode == 3) {
          a.keys.push_back("x");
          break;
        }
        a.keys.push_back(std::to_string(mode));
        auto number = [&](int lo, int hi) { AddLine(a, r_.Chance(40) ? "" : Digits(lo, hi)); };
        number(0, 140);
        if (mode == 1) {
          number(0, 130);
          number(0, 45);
          int first = r_.Chance(50) ? 0 : r_.Range(1, 99);
          AddLine(a, first ? std::to_string(first) : "");
          if (first) number(0, 170);
        }
        if (r_.Chance(30)) {
          a.keys.push_back("q");
        } else {
          a.keys.push_back("F");
          AddLine(a, "p" + std::to_string(++prints_) + ".txt");
        }
        break;
      }
      case 8:  // Ctrl+J: a few pages, then a key that leaves
        a.keys.push_back("\x0a");
        for (int i = r_.Range(0, 3); i > 0; --i) a.keys.push_back(r_.Chance(50) ? " " : Digits(0, 9));
        a.keys.push_back("\x12");
        break;
      case 9:  // Ctrl+G: speeds, pauses and turns, then a key that ends it
        a.keys.push_back("\x07");
        for (int i = r_.Range(0, 4); i > 0; --i)
          a.keys.push_back(r_.Pick<std::string>({"3", " ", ScanKey(80), ScanKey(72), "9"}));
        if (r_.Chance(70)) a.keys.push_back("\x12");
        break;
      case 10:  // F2
        a.keys.push_back(ScanKey(60));
        a.save = true;
        break;
      case 11: {  // a line block: F8, some lines down or up, F8
        a.together = false;
        a.keys.push_back(ScanKey(66));
        for (int i = r_.Range(0, 6); i > 0; --i) a.keys.push_back(ScanKey(r_.Chance(80) ? 80 : 72));
        a.keys.push_back(ScanKey(66));
        break;
      }
      case 12: {  // a column block: F8 at one column, F8 at another
        a.together = false;
        a.keys.push_back(ScanKey(66));
        for (int i = r_.Range(1, 8); i > 0; --i)
          a.keys.push_back(ScanKey(r_.Pick<int>({77, 77, 80, 75})));
        a.keys.push_back(ScanKey(66));
        break;
      }
      default:  // typing a run of text
        a.together = false;
        for (char c : Text(r_, r_.Range(1, 30), 40)) a.keys.push_back(Byte(static_cast<unsigned char>(c)));
        // Pairs as one key each.
        {
          std::vector<std::string> keys;
          for (size_t i = 0; i < a.keys.size(); ++i) {
            if (static_cast<unsigned char>(a.keys[i][0]) >= 161 && i + 1 < a.keys.size()) {
              keys.push_back(a.keys[i] + a.keys[i + 1]);
              ++i;
            } else {
              keys.push_back(a.keys[i]);
            }
          }
          a.keys = keys;
        }
        break;
    }
    return a;
  }

  Rng r_;
  int prints_ = 0;
  const std::vector<int> movement_ = {72, 80, 75, 77, 71, 79, 73, 81, 115, 116, 117, 118, 119,
                                      132, 141, 145, 15, 72, 80, 75, 77};
  const std::vector<std::string> editing_ = {
      "\r", "\b", ScanKey(83), ScanKey(67), ScanKey(68), ScanKey(92), ScanKey(93), "\x0e",
      "\x18", ScanKey(61), ScanKey(86), ScanKey(64), ScanKey(89), ScanKey(65), ScanKey(88),
      "\x0c", "\x0b", "\x0f", "\x1a", ScanKey(66), "\x02", "\x05", "\x04", ScanKey(143),
      ScanKey(82), "\x06", ScanKey(146), "\x7f", "\x15", "\x16", "\x13", ScanKey(62), "\t",
      "\x19", "\x1b", "\x12", "\x17"};
};

// ---- what must hold ---------------------------------------------------------

// Window row r as a fresh drawing shows it: 78 text columns, a blank and
// the block marker.
std::string ExpectedRow(int r) {
  const moxi::Editor& e = E();
  const int n = r + e.topOffset;
  std::string text;
  if (n <= e.lineCount) {
    const std::string& line = Line(n);
    const int H = e.horizOffset;
    if (H == 0) {
      text = line.substr(0, moxi::TextColumns());
    } else if (static_cast<int>(line.size()) > H) {
      // Byte H + 1 is the second half of a character cut by the window edge
      // when an odd run of high bytes ends at byte H.
      if (static_cast<unsigned char>(line[H]) < 161 || RunEndingAt(line, H) % 2 == 0)
        text = line.substr(H, moxi::TextColumns());
      else
        text = " " + line.substr(H + 1, moxi::TextColumns() - 1);
    }
  }
  text.resize(moxi::TextColumns(), ' ');
  text += ' ';
  text += n <= e.lineCount && moxi::InBlock(n) ? '<' : ' ';
  return text;
}

std::string ExpectedStatus() {
  const moxi::Editor& e = E();
  return moxi::NameField() + "_Line_________Col_________" + e.modeTexts;
}

// The numbers are written before each key as " n  " and " n " over what
// the field showed before, so after a shorter number the field may keep
// blanks (or, after a jump of two digits, a digit) of the longer one until
// the status line is drawn again. The number itself must read right.
bool NumberFieldShows(const std::string& status, int col, int last, int number) {
  const std::string t = " " + std::to_string(number) + " ";
  if (status.compare(col - 1, t.size(), t) != 0) return false;
  for (int c = col + static_cast<int>(t.size()); c <= last; ++c)
    if (status[c - 1] != ' ' && status[c - 1] != '_' && (status[c - 1] < '0' || status[c - 1] > '9'))
      return false;
  return true;
}

// A save refused because the bytes would open as other text: stray bytes
// typed next to others can make valid UTF-8 or GBK of a document read as
// bytes. The status line says so, the document stays modified and the file
// keeps what it had.
bool SaveRefusedAsReadingOtherwise(const std::string& status) {
  return status.rfind("cannot write ", 0) == 0 &&
         (status.find(", it reads otherwise: ") != std::string::npos ||
          status.find(", it reads as UTF-8: ") != std::string::npos);
}

bool StatusShows(const std::string& status) {
  if (SaveRefusedAsReadingOtherwise(status)) return true;
  const std::string fixed = ExpectedStatus();
  const int lineEnd = std::max(28, 21 + static_cast<int>(std::to_string(moxi::CursorLine()).size()) + 1);
  const int colEnd = std::max(40, 33 + static_cast<int>(std::to_string(moxi::CursorPos()).size()));
  for (int c = 1; c <= 79; ++c) {
    if ((c >= 20 && c <= lineEnd) || (c >= 32 && c <= colEnd)) continue;
    if (status[c - 1] != fixed[c - 1]) return false;
  }
  return NumberFieldShows(status, 20, lineEnd, moxi::CursorLine()) &&
         NumberFieldShows(status, 32, colEnd, moxi::CursorPos());
}

// Row r of the screen model as 80 bytes (read straight from the model:
// this runs after every key).
std::string ScreenRow(int r) {
  std::string row(common::kScreenCols, ' ');
  const common::Cell* cells = common::Screen().rowCells(r);
  for (int c = 0; c < common::kScreenCols; ++c) row[c] = static_cast<char>(cells[c].ch);
  return row;
}

// F5 compares byte for byte, so an occurrence may begin on the second
// byte of a character (a pattern across two characters, or a line whose
// pairs run differently); the cursor goes to the occurrence all the same,
// and stepping on from there with "/" relies on it. True when the cursor
// stands on the last search's occurrence, or on or just behind the last
// change's replacement.
bool OnLastOccurrence(const std::string& line, int pos) {
  std::string last = E().lastSearch;
  if (last.size() < 2) return false;
  const moxi::text::F5Command cmd = moxi::text::ParseF5Answer("/", &last);
  auto at = [&](const std::string& text, const std::string& t, int p) {
    return !t.empty() && p >= 1 && text.compare(p - 1, t.size(), t) == 0;
  };
  if (cmd.kind == moxi::text::F5Kind::Search)
    return at(common::UpcaseAscii(line), cmd.pattern, pos);
  const int len = static_cast<int>(cmd.replacement.size());
  return cmd.kind == moxi::text::F5Kind::Change &&
         (at(line, cmd.replacement, pos) || at(line, cmd.replacement, pos - len));
}

std::string Check(bool afterF5 = false) {
  const moxi::Editor& e = E();
  if (!moxi::UnexpectedFailure().empty())
    return "a command failed and was recovered: " + moxi::UnexpectedFailure();
  if (e.lineCount < 1 || e.lineCount != static_cast<int>(e.lines.Count()))
    return "line count " + std::to_string(e.lineCount) + " for " +
           std::to_string(e.lines.Count()) + " lines";
  if (e.horizOffset < 0 || e.horizOffset % moxi::kViewStep != 0 || e.topOffset < 0)
    return "offsets " + std::to_string(e.topOffset) + "/" + std::to_string(e.horizOffset);
  const int row = moxi::CursorRow(), col = moxi::CursorCol();
  if (row < 1 || row > e.displayRows || col < 1 || col > moxi::LastCursorColumn())
    return "cursor at " + std::to_string(row) + "," + std::to_string(col);
  const int n = moxi::CursorLine(), pos = moxi::CursorPos();
  if (n > e.lineCount) return "cursor on line " + std::to_string(n) + " beyond the last";
  const std::string& line = Line(n);
  if (pos <= static_cast<int>(line.size()) && RunEndingAt(line, pos) > 0 &&
      RunEndingAt(line, pos) % 2 == 0 && !(afterF5 && OnLastOccurrence(line, pos)))
    return "cursor on the second byte of a character at line " + std::to_string(n) + " pos " +
           std::to_string(pos);
  for (int r = 1; r <= e.displayRows; ++r) {
    const std::string shown = ScreenRow(r), expected = ExpectedRow(r);
    if (shown != expected)
      return "row " + std::to_string(r) + " shows\n  \"" + Escape(shown) + "\"\n  not \"" +
             Escape(expected) + "\"";
  }
  const std::string status = ScreenRow(moxi::StatusRow()).substr(0, 79);
  if (!StatusShows(status))
    return "status line shows\n  \"" + Escape(status) + "\"\n  for line " +
           std::to_string(n) + " column " + std::to_string(pos) + " in \"" +
           Escape(ExpectedStatus()) + "\"";
  return "";
}

std::string CheckSaved(bool wasModified) {
  const moxi::Editor& e = E();
  if (!wasModified) return "";
  // Saving an empty document deletes its file and leaves the modified
  // flag as it was: nothing was written.
  if (moxi::DocumentIsEmpty()) {
    return common::FileLength(e.fileName) ? "an empty document left its file" : "";
  }
  if (e.modified)
    return SaveRefusedAsReadingOtherwise(ScreenRow(moxi::StatusRow())) ? "" : "F2 left the document modified";
  std::vector<std::string> lines = common::SplitTextLines(common::ReadWholeFile(e.fileName));
  std::vector<std::string> held;
  for (int n = 1; n <= e.lineCount; ++n) held.push_back(Line(n));
  if (lines.size() != held.size())
    return "the file has " + std::to_string(lines.size()) + " lines, the table " +
           std::to_string(held.size());
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i] != held[i]) return "line " + std::to_string(i + 1) + " of the file differs";
  return "";
}

// ---- running ----------------------------------------------------------------

struct Setup {
  std::string document, settings;
  int lineType = 3;
  bool programCopy = false;
};

Setup MakeSetup(uint64_t seed) {
  Rng r(seed);
  Setup s;
  s.lineType = r.Chance(50) ? 3 : r.Range(1, 5);
  const int rows = r.Chance(70) ? 23 : r.Range(9, 24);
  s.settings = core_test::Settings(rows, std::to_string(s.lineType));
  s.document = MakeDocument(r, s.lineType);
  s.programCopy = seed % 16 == 5;
  return s;
}

struct Failure {
  size_t action = 0;  // index of the action after which it showed
  std::string what;
};

// The setup's files in the scratch directory and the editor started on
// them; false when it did not start.
bool StartSetup(const testing_support::ScratchDir& dir, const Setup& s) {
  testing_support::CopyProgram("moxi.ovl", dir.path());
  if (s.programCopy) testing_support::CopyProgram("moxi.exe", dir.path());
  testing_support::WriteFile("doc.txt", s.document);
  moxi::ClearUnexpectedFailure();
  return moxi::test::StartForTest("doc.txt", s.settings) == Outcome::Idle &&
         moxi::test::RunUntilIdle() == Outcome::Idle;
}

// The keys of one action, all queued at once or each run until idle.
Outcome RunAction(const Action& a) {
  Outcome out = Outcome::Idle;
  if (a.together) {
    for (const std::string& k : a.keys) core_test::QueueKey(k);
    return moxi::test::RunUntilIdle();
  }
  for (const std::string& k : a.keys) {
    core_test::QueueKey(k);
    out = moxi::test::RunUntilIdle();
    if (out != Outcome::Idle) break;
  }
  return out;
}

// Runs the actions on a fresh editor; the first failure, if any.
std::optional<Failure> Replay(const Setup& s, const std::vector<Action>& actions) {
  testing_support::ScratchDir dir;
  if (!StartSetup(dir, s))
    return Failure{0, "the editor did not start"};
  if (std::string w = Check(); !w.empty()) return Failure{0, "after start-up: " + w};
  for (size_t i = 0; i < actions.size(); ++i) {
    const Action& a = actions[i];
    const bool wasModified = E().modified;
    Outcome out = Outcome::Idle;
    try {
      out = RunAction(a);
    } catch (const std::exception& x) {
      return Failure{i, std::string("exception escaped: ") + x.what()};
    } catch (...) {
      return Failure{i, "an exception escaped"};
    }
    if (out == Outcome::Ended) return Failure{i, "the program ended"};
    if (out == Outcome::InputEnded) return Failure{i, "a dialogue wanted more keys"};
    if (std::getenv("MONKEY_TRACE"))
      std::fprintf(stderr, "%zu %s -> line %d pos %d top %d: \"%s\"\n", i, Describe(a).c_str(),
                   moxi::CursorLine(), moxi::CursorPos(), E().topOffset,
                   Escape(Line(moxi::CursorLine()).substr(0, 60)).c_str());
    std::string w = Check(IsF5(a));
    if (w.empty() && a.save) w = CheckSaved(wasModified);
    if (!w.empty()) return Failure{i, w};
  }
  return std::nullopt;
}

// Drops actions that the failure does not need, one at a time from the end.
std::vector<Action> Shrink(const Setup& s, std::vector<Action> actions) {
  for (size_t i = actions.size() - 1; i-- > 0;) {
    std::vector<Action> fewer = actions;
    fewer.erase(fewer.begin() + static_cast<long>(i));
    if (std::optional<Failure> f = Replay(s, fewer)) {
      fewer.resize(f->action + 1);
      actions = fewer;
      if (i > actions.size()) i = actions.size();
    }
  }
  return actions;
}

int EnvNumber(const char* name, int fallback) {
  const char* v = std::getenv(name);
  return v ? std::atoi(v) : fallback;
}

// Generates and runs the actions of one seed; on a failure the message
// carries the seed, the action and a shortened replay.
std::string RunSeed(uint64_t seed, int steps) {
  const Setup s = MakeSetup(seed);
  std::vector<Action> actions;
  Generator g(seed);
  testing_support::ScratchDir dir;
  if (!StartSetup(dir, s))
    return "seed " + std::to_string(seed) + ": the editor did not start";
  bool failed = !Check().empty();
  for (int i = 0; i < steps && !failed; ++i) {
    actions.push_back(g.Next());
    const Action& a = actions.back();
    const bool wasModified = E().modified;
    Outcome out = Outcome::Idle;
    try {
      out = RunAction(a);
    } catch (...) {
      failed = true;
      break;
    }
    failed = out != Outcome::Idle || !Check(IsF5(a)).empty() ||
             (a.save && !CheckSaved(wasModified).empty());
  }
  if (!failed) return "";
  // Run again from scratch to get the message, then shorten the replay.
  std::optional<Failure> f = Replay(s, actions);
  if (!f) return "seed " + std::to_string(seed) + ": a failure that a replay does not repeat";
  std::string first = "seed " + std::to_string(seed) + ", action " + std::to_string(f->action) +
                      " " + Describe(actions[f->action]) + ": " + f->what;
  actions.resize(f->action + 1);
  std::vector<Action> shortest = Shrink(s, actions);
  std::optional<Failure> g2 = Replay(s, shortest);
  std::string replay;
  for (const Action& a : shortest) replay += "  " + Describe(a) + "\n";
  return first + "\nshortest replay (" + std::to_string(shortest.size()) + " actions" +
         (g2 ? ", fails with: " + g2->what : "") + "):\n" + replay;
}

TEST(Monkey, RandomKeysKeepScreenCursorStatusAndFileInStep) {
  const int seeds = EnvNumber("MONKEY_SEEDS", 200);
  const int only = EnvNumber("MONKEY_SEED", -1);
  const int first = EnvNumber("MONKEY_FIRST", 1);
  const int steps = EnvNumber("MONKEY_STEPS", 250);
  int failures = 0;
  for (int seed = only >= 0 ? only : first; seed <= (only >= 0 ? only : first + seeds - 1);
       ++seed) {
    std::string w = RunSeed(static_cast<uint64_t>(seed), steps);
    if (!w.empty()) {
      ADD_FAILURE() << w;
      if (++failures == 3) break;
    }
  }
}

}  // namespace
