#include "common/keys.h"

#include <curses.h>

#include "common/text.h"

namespace common::keys {

namespace {

enum Nav { kHome, kUp, kPgUp, kLeft, kRight, kEnd, kDown, kPgDn, kIns, kDel, kNavCount };

// Scan codes of the navigation keys: plain, with Ctrl, with Alt.
constexpr int kNavScan[kNavCount][3] = {
    {71, 119, 151}, {72, 141, 152}, {73, 132, 153}, {75, 115, 155}, {77, 116, 157},
    {79, 117, 159}, {80, 145, 160}, {81, 118, 161}, {82, 146, 162}, {83, 147, 163},
};

// Modifier bits of the xterm parameter (parameter - 1).
constexpr int kShift = 1, kAlt = 2, kCtrl = 4;

std::string NavKey(Nav k, int mods) {
  if (mods & kCtrl) return Ext(kNavScan[k][1]);
  if (mods & kAlt) return Ext(kNavScan[k][2]);
  return Ext(kNavScan[k][0]);  // Shift alone leaves the key as it is
}

// F1-F12 with modifiers, as the PC keyboard codes them.
std::string FunctionKey(int n, int mods) {
  if (n < 1 || n > 12) return {};
  int i = mods & kCtrl ? 3 : mods & kAlt ? 2 : mods & kShift ? 1 : 0;
  if (n <= 10) {
    static constexpr int kBase[4] = {58, 83, 93, 103};
    return Ext(kBase[i] + n);
  }
  static constexpr int kHigh[4] = {133, 135, 137, 139};
  return Ext(kHigh[i] + n - 11);
}

Keys One(std::string text) {
  Keys k;
  if (!text.empty()) k.texts.push_back(std::move(text));
  return k;
}

std::string Utf8Of(char32_t c) {
  std::string s;
  if (c < 0x80) {
    s.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    s.push_back(static_cast<char>(0xC0 | (c >> 6)));
    s.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    s.push_back(static_cast<char>(0xE0 | (c >> 12)));
    s.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    s.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    s.push_back(static_cast<char>(0xF0 | (c >> 18)));
    s.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    s.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    s.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
  return s;
}

// The cursor keys that CSI and SS3 sequences share by their final letter;
// empty for any other final.
std::string CursorFinalKey(char final, int mods) {
  switch (final) {
    case 'A': return NavKey(kUp, mods);
    case 'B': return NavKey(kDown, mods);
    case 'C': return NavKey(kRight, mods);
    case 'D': return NavKey(kLeft, mods);
    case 'H': return NavKey(kHome, mods);
    case 'F': return NavKey(kEnd, mods);
    default: return {};
  }
}

// The key of a CSI sequence ESC [ params final.
std::string CsiKey(std::string_view params, char final) {
  int p[2] = {0, 0};
  int n = 0;
  bool digits[2] = {false, false};
  for (char c : params) {
    if (c == ';') {
      if (++n > 1) return {};
    } else if (c >= '0' && c <= '9') {
      if (p[n] > 1000) return {};
      p[n] = p[n] * 10 + (c - '0');
      digits[n] = true;
    } else {
      return {};  // private or unknown parameters
    }
  }
  int mods = digits[1] && p[1] >= 1 ? p[1] - 1 : 0;
  if (std::string key = CursorFinalKey(final, mods); !key.empty()) return key;
  switch (final) {
    case 'P': case 'Q': case 'R': case 'S':
      if (digits[0] && p[0] != 1) return {};
      return FunctionKey(final - 'P' + 1, mods);
    case 'Z': return n == 0 && !digits[0] ? Ext(15) : std::string();
    case 'a': return NavKey(kUp, kShift);  // rxvt Shift+arrows
    case 'b': return NavKey(kDown, kShift);
    case 'c': return NavKey(kRight, kShift);
    case 'd': return NavKey(kLeft, kShift);
    case '^': mods |= kCtrl; break;  // rxvt marks Ctrl and Shift by the final
    case '$': mods |= kShift; break;
    case '@': mods |= kCtrl | kShift; break;
    case '~': break;
    default: return {};
  }
  switch (p[0]) {
    case 1: case 7: return NavKey(kHome, mods);
    case 2: return NavKey(kIns, mods);
    case 3: return NavKey(kDel, mods);
    case 4: case 8: return NavKey(kEnd, mods);
    case 5: return NavKey(kPgUp, mods);
    case 6: return NavKey(kPgDn, mods);
    case 11: case 12: case 13: case 14: case 15: return FunctionKey(p[0] - 10, mods);
    case 17: case 18: case 19: case 20: case 21: return FunctionKey(p[0] - 11, mods);
    case 23: case 24: return FunctionKey(p[0] - 12, mods);
    default: return {};
  }
}

// The key of an SS3 sequence ESC O [modifier] final.
std::string Ss3Key(int mods, char final) {
  if (std::string key = CursorFinalKey(final, mods); !key.empty()) return key;
  switch (final) {
    case 'P': case 'Q': case 'R': case 'S': return FunctionKey(final - 'P' + 1, mods);
    case 'a': return NavKey(kUp, kCtrl);  // rxvt Ctrl+arrows
    case 'b': return NavKey(kDown, kCtrl);
    case 'c': return NavKey(kRight, kCtrl);
    case 'd': return NavKey(kLeft, kCtrl);
    case 'M': return "\r";  // keypad Enter in application mode
    default: return {};
  }
}

constexpr size_t kLongestSequence = 32;

Decoded Escape(std::string_view b, bool more) {
  Decoded d;
  auto escAlone = [&] {
    d.keys = One("\x1b");
    d.used = 1;
    return d;
  };
  auto incomplete = [&] {
    if (more && b.size() < kLongestSequence) {
      d.needMore = true;
      return d;
    }
    return escAlone();
  };
  if (b.size() < 2) return incomplete();
  char c1 = b[1];
  if (c1 >= '0' && c1 <= '9') {  // Alt+digit stands for a function key
    d.keys = One(FunctionKey(c1 == '0' ? 10 : c1 - '0', 0));
    d.used = 2;
    return d;
  }
  if (c1 == 'O') {
    size_t i = 2;
    while (i < b.size() && b[i] >= '0' && b[i] <= '9') ++i;
    if (i >= b.size()) return incomplete();
    char final = b[i];
    if (final < 0x40 || final > 0x7E) return escAlone();
    int mods = i > 2 ? (b[i - 1] - '0') - 1 : 0;
    d.keys = One(Ss3Key(mods < 0 ? 0 : mods, final));
    d.used = i + 1;
    return d;
  }
  if (c1 != '[') return escAlone();
  if (b.size() >= 3 && b[2] == '[') {  // Linux console F1-F5
    if (b.size() < 4) return incomplete();
    char f = b[3];
    if (f < 'A' || f > 'E') return escAlone();
    d.keys = One(FunctionKey(f - 'A' + 1, 0));
    d.used = 4;
    return d;
  }
  size_t i = 2;
  // '$' closes rxvt's Shift forms although it is an intermediate byte.
  while (i < b.size() && static_cast<unsigned char>(b[i]) >= 0x20 &&
         static_cast<unsigned char>(b[i]) <= 0x3F && b[i] != '$')
    ++i;
  if (i >= b.size()) return incomplete();
  unsigned char final = static_cast<unsigned char>(b[i]);
  if ((final < 0x40 || final > 0x7E) && final != '$') return escAlone();
  d.keys = One(CsiKey(b.substr(2, i - 2), static_cast<char>(final)));
  d.used = i + 1;
  return d;
}

}  // namespace

std::string Ext(int scan) {
  std::string s(1, '\0');
  s.push_back(static_cast<char>(scan));
  return s;
}

Keys FromChar(char32_t ch, int eraseChar) {
  if (static_cast<int>(ch) == eraseChar) return One("\x08");
  if (ch == 8 || ch == 127) return One(eraseChar == 8 || eraseChar == 127 ? "\x7f" : "\x08");
  if (ch == 0) return One(Ext(3));  // Ctrl+@
  if (ch < 0x80) return One(std::string(1, static_cast<char>(ch)));
  Keys k;
  if (ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF)) {
    k.bell = true;
    return k;
  }
  std::string utf8 = Utf8Of(ch);
  if (FitsGb2312(utf8)) {
    std::string gb = Gb(utf8);
    if (gb.size() == 2 && IsHighByte(static_cast<unsigned char>(gb[0])) &&
        IsHighByte(static_cast<unsigned char>(gb[1]))) {
      k.texts.push_back(gb.substr(0, 1));
      k.texts.push_back(gb.substr(1, 1));
      return k;
    }
  }
  k.bell = true;
  return k;
}

std::string FromCursesKey(int code) {
  if (code >= KEY_F(1) && code <= KEY_F(12)) return FunctionKey(code - KEY_F(0), 0);
  if (code >= KEY_F(13) && code <= KEY_F(24)) return FunctionKey(code - KEY_F(12), kShift);
  if (code >= KEY_F(25) && code <= KEY_F(36)) return FunctionKey(code - KEY_F(24), kCtrl);
  if (code >= KEY_F(37) && code <= KEY_F(48)) return FunctionKey(code - KEY_F(36), kCtrl);
  if (code >= KEY_F(49) && code <= KEY_F(60)) return FunctionKey(code - KEY_F(48), kAlt);
  switch (code) {
    case KEY_HOME: case KEY_A1: case KEY_FIND: case KEY_SHOME: return NavKey(kHome, 0);
    case KEY_UP: case KEY_SR: return NavKey(kUp, 0);
    case KEY_PPAGE: case KEY_A3: case KEY_SPREVIOUS: return NavKey(kPgUp, 0);
    case KEY_LEFT: case KEY_SLEFT: return NavKey(kLeft, 0);
    case KEY_RIGHT: case KEY_SRIGHT: return NavKey(kRight, 0);
    case KEY_END: case KEY_C1: case KEY_SELECT: case KEY_SEND: return NavKey(kEnd, 0);
    case KEY_DOWN: case KEY_SF: return NavKey(kDown, 0);
    case KEY_NPAGE: case KEY_C3: case KEY_SNEXT: return NavKey(kPgDn, 0);
    case KEY_IC: case KEY_SIC: return NavKey(kIns, 0);
    case KEY_DC: case KEY_SDC: return NavKey(kDel, 0);
    case KEY_B2: return Ext(76);  // keypad 5
    case KEY_BTAB: return Ext(15);
    case KEY_BACKSPACE: return "\x08";
    case KEY_ENTER: return "\r";
    default: return {};
  }
}

const std::vector<NamedKey>& ExtendedKeyNames() {
  static const std::vector<NamedKey> names = [] {
    static constexpr struct { const char* base; Nav key; } kBases[] = {
        {"kHOM", kHome}, {"kUP", kUp}, {"kPRV", kPgUp}, {"kLFT", kLeft}, {"kRIT", kRight},
        {"kEND", kEnd},  {"kDN", kDown}, {"kNXT", kPgDn}, {"kIC", kIns}, {"kDC", kDel},
    };
    std::vector<NamedKey> v;
    for (const auto& b : kBases) {
      // Suffix n stands for the xterm modifier parameter n.
      for (int n = 3; n <= 7; ++n) {
        std::string text = NavKey(b.key, n - 1);
        v.push_back({std::string(b.base) + static_cast<char>('0' + n),
                     static_cast<unsigned char>(text[1])});
      }
    }
    v.push_back({"kUP", kNavScan[kUp][0]});  // Shift+Up and Shift+Down
    v.push_back({"kDN", kNavScan[kDown][0]});
    return v;
  }();
  return names;
}

const std::vector<std::string>& KnownSequences() {
  static const std::vector<std::string> seqs = [] {
    std::vector<std::string> v;
    const std::string esc = "\x1b";
    for (char c : std::string("ABCDHF")) {
      v.push_back(esc + "[" + c);
      v.push_back(esc + "O" + c);
    }
    for (char c : std::string("PQRS")) v.push_back(esc + "O" + c);
    for (char c : std::string("ABCDE")) v.push_back(esc + "[[" + c);
    for (char c : std::string("abcd")) v.push_back(esc + "O" + c);
    v.push_back(esc + "[Z");
    static constexpr int kTilde[] = {1, 2, 3, 4, 5, 6, 7, 8, 11, 12, 13, 14, 15,
                                     17, 18, 19, 20, 21, 23, 24};
    for (int n : kTilde) v.push_back(esc + "[" + std::to_string(n) + "~");
    for (int n : {2, 3, 5, 6, 7, 8}) v.push_back(esc + "[" + std::to_string(n) + "^");
    for (int m = 2; m <= 8; ++m) {
      std::string ms = std::to_string(m);
      for (char c : std::string("ABCDHFPQRS")) v.push_back(esc + "[1;" + ms + c);
      for (int n : {2, 3, 5, 6, 15, 17, 18, 19, 20, 21, 23, 24})
        v.push_back(esc + "[" + std::to_string(n) + ";" + ms + "~");
    }
    for (char c = '0'; c <= '9'; ++c) v.push_back(esc + c);
    return v;
  }();
  return seqs;
}

Decoded DecodeBytes(std::string_view b, bool more, int eraseChar) {
  Decoded d;
  if (b.empty()) {
    d.needMore = more;
    return d;
  }
  unsigned char c0 = static_cast<unsigned char>(b[0]);
  if (c0 == 0x1b) return Escape(b, more);
  if (c0 < 0x80) {
    d.keys = FromChar(c0, eraseChar);
    d.used = 1;
    return d;
  }
  size_t len = c0 >= 0xC2 && c0 <= 0xDF ? 2 : c0 >= 0xE0 && c0 <= 0xEF ? 3
             : c0 >= 0xF0 && c0 <= 0xF4 ? 4 : 0;
  auto bad = [&] {
    d.keys = Keys{};
    d.keys.bell = true;
    d.used = 1;
    return d;
  };
  if (len == 0) return bad();
  char32_t cp = c0 & (0x7F >> len);
  for (size_t i = 1; i < len; ++i) {
    if (i >= b.size()) {
      if (more) {
        d.needMore = true;
        return d;
      }
      return bad();
    }
    unsigned char c = static_cast<unsigned char>(b[i]);
    if ((c & 0xC0) != 0x80) return bad();
    cp = (cp << 6) | (c & 0x3F);
  }
  static constexpr char32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kMin[len]) return bad();  // overlong form
  d.keys = FromChar(cp, eraseChar);
  d.used = len;
  return d;
}

}  // namespace common::keys
