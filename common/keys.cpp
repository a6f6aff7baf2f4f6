#include "common/keys.h"

#include "common/gb2312_conversion.h"
#include "common/terminfo.h"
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

// Alt with a typed character, as the PC keyboard codes it (the scan code
// of the key); 0 for characters without one. Shift does not change it.
int AltScan(char c) {
  static constexpr const char* kRows[] = {"qwertyuiop[]", "asdfghjkl;'`", "\\zxcvbnm,./"};
  static constexpr int kFirst[] = {16, 30, 43};
  static constexpr const char* kShifted = "{}:\"~|<>?";
  static constexpr const char* kUnshifted = "[];'`\\,./";
  if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  for (int i = 0; kShifted[i]; ++i)
    if (c == kShifted[i]) c = kUnshifted[i];
  if (c == '-' || c == '_') return 130;
  if (c == '=' || c == '+') return 131;
  for (int r = 0; r < 3; ++r) {
    for (int i = 0; kRows[r][i]; ++i)
      if (kRows[r][i] == c) return kFirst[r] + i;
  }
  return 0;
}

// The characters of Shift+1 ... Shift+0: Alt with them stands for
// Shift+F1 ... Shift+F10, as Alt with the digit stands for F1 ... F10.
constexpr std::string_view kShiftedDigits = "!@#$%^&*()";

Keys One(std::string text) {
  Keys k;
  if (!text.empty()) k.texts.push_back(std::move(text));
  return k;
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

// The function key of ESC [ n ~. F11 and up are the vt220 numbering: in
// the rxvt and Linux-console family F11 ... F20 are what Shift+F1 ...
// Shift+F10 send; elsewhere 23 and 24 are F11 and F12 themselves.
std::string TildeFunctionKey(int n, int mods, bool shiftAsF11) {
  switch (n) {
    case 11: case 12: case 13: case 14: case 15: return FunctionKey(n - 10, mods);
    case 17: case 18: case 19: case 20: case 21: return FunctionKey(n - 11, mods);
    case 23: case 24:
      return shiftAsF11 ? FunctionKey(n - 22, mods | kShift) : FunctionKey(n - 12, mods);
    case 25: case 26: return FunctionKey(n - 22, mods | kShift);
    case 28: case 29: return FunctionKey(n - 23, mods | kShift);
    case 31: case 32: case 33: case 34: return FunctionKey(n - 24, mods | kShift);
    default: return {};
  }
}

// st with its keypad in normal mode (the programs do not switch it to
// transmit mode) sends the editing keys as the sequences that edit its own
// screen; its terminfo lists only the transmit-mode forms. Empty for any
// other sequence.
std::string StEditingKey(std::string_view params, char final) {
  struct Form {
    std::string_view params;
    char final;
    Nav key;
    int mods;
  };
  static constexpr Form kForms[] = {
      {"", 'P', kDel, 0},       {"4", 'h', kIns, 0},     {"", 'L', kIns, kCtrl},
      {"", 'M', kDel, kCtrl},   {"", 'J', kEnd, kCtrl},  {"", 'K', kEnd, kShift},
      {"2", 'J', kHome, kShift}, {"2", 'K', kDel, kShift}, {"4", 'l', kIns, kShift},
  };
  for (const Form& f : kForms)
    if (f.params == params && f.final == final) return NavKey(f.key, f.mods);
  return {};
}

// The key of a CSI sequence ESC [ params final.
std::string CsiKey(std::string_view params, char final, bool shiftAsF11) {
  if (std::string key = StEditingKey(params, final); !key.empty()) return key;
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
    default: return TildeFunctionKey(p[0], mods, shiftAsF11);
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

constexpr int kAltBackspaceScan = 14;

bool IsFinal(unsigned char c) { return c >= 0x40 && c <= 0x7E; }

// The key of an SGR mouse report ESC [ < params M/m: a left press or a
// wheel turn; releases, drags and the other buttons give no key.
std::string SgrMouseKey(std::string_view params, char final) {
  int p[3] = {0, 0, 0};
  int n = 0;
  for (char c : params.substr(1)) {
    if (c == ';') {
      if (++n > 2) return {};
    } else if (c >= '0' && c <= '9') {
      if (p[n] > 100000) return {};
      p[n] = p[n] * 10 + (c - '0');
    } else {
      return {};
    }
  }
  if (n != 2 || final != 'M' || p[1] < 1 || p[2] < 1) return {};
  MouseEvent e;
  e.row = p[2];
  e.col = p[1];
  const int button = p[0] & ~(4 | 8 | 16);  // Shift, Alt and Ctrl held make no difference
  if (button == 0)
    e.kind = MouseEvent::kClick;
  else if (button == 64)
    e.kind = MouseEvent::kWheelUp;
  else if (button == 65)
    e.kind = MouseEvent::kWheelDown;
  else
    return {};
  return MouseText(e);
}

Decoded Escape(std::string_view b, bool more, bool shiftAsF11) {
  Decoded d;
  auto take = [&](std::string key, size_t used) {
    d.keys = One(std::move(key));
    d.used = used;
    return d;
  };
  auto escAlone = [&] { return take("\x1b", 1); };
  // A sequence cut off: wait for the rest, or drop what came of it.
  auto incomplete = [&] {
    if (more) {
      d.needMore = true;
      return d;
    }
    if (b.size() == 2) return take(Ext(AltScan(b[1])), 2);  // Alt+[ or Alt+O
    return take(std::string(), b.size());
  };
  if (b.size() < 2) {
    if (more) return incomplete();
    return escAlone();
  }
  char c1 = b[1];
  if (c1 >= '0' && c1 <= '9') return take(FunctionKey(c1 == '0' ? 10 : c1 - '0', 0), 2);
  if (size_t at = kShiftedDigits.find(c1); at != std::string_view::npos)
    return take(FunctionKey(static_cast<int>(at) + 1, kShift), 2);
  if (c1 == 'O') {
    size_t i = 2;
    while (i < b.size() && b[i] >= '0' && b[i] <= '9') ++i;
    if (i >= b.size()) return incomplete();
    unsigned char final = static_cast<unsigned char>(b[i]);
    if (!IsFinal(final)) return i == 2 ? take(Ext(AltScan('O')), 2) : take(std::string(), i);
    int mods = i > 2 ? (b[i - 1] - '0') - 1 : 0;
    return take(Ss3Key(mods < 0 ? 0 : mods, static_cast<char>(final)), i + 1);
  }
  if (c1 == '[') {
    if (b.size() >= 3 && b[2] == '[') {  // Linux console F1-F5
      if (b.size() < 4) return incomplete();
      char f = b[3];
      if (f < 'A' || f > 'E') return take(std::string(), 3);
      return take(FunctionKey(f - 'A' + 1, 0), 4);
    }
    size_t i = 2;
    // '$' closes rxvt's Shift forms although it is an intermediate byte.
    while (i < b.size() && static_cast<unsigned char>(b[i]) >= 0x20 &&
           static_cast<unsigned char>(b[i]) <= 0x3F && b[i] != '$')
      ++i;
    if (i >= b.size()) return incomplete();
    unsigned char final = static_cast<unsigned char>(b[i]);
    if (!IsFinal(final) && final != '$') {
      // Broken off by a byte that cannot end it: what came is dropped.
      return i == 2 ? take(Ext(AltScan('[')), 2) : take(std::string(), i);
    }
    if (i > 2 && b[2] == '<') return take(SgrMouseKey(b.substr(2, i - 2), static_cast<char>(final)), i + 1);
    return take(CsiKey(b.substr(2, i - 2), static_cast<char>(final), shiftAsF11), i + 1);
  }
  if (c1 == '\x7f' || c1 == '\x08') return take(Ext(kAltBackspaceScan), 2);
  if (int scan = AltScan(c1)) return take(Ext(scan), 2);
  return escAlone();
}

// The longest terminfo sequence that bytes start with; with more, whether
// bytes may still grow into one.
const std::pair<std::string, std::string>* TerminfoMatch(std::string_view b, bool more,
                                                         const TerminalKeys& t, bool* prefix) {
  const std::pair<std::string, std::string>* best = nullptr;
  *prefix = false;
  for (const auto& s : t.sequences) {
    const std::string& seq = s.first;
    if (b.size() >= seq.size()) {
      if (b.compare(0, seq.size(), seq) == 0 && (!best || seq.size() > best->first.size())) best = &s;
    } else if (more && seq.compare(0, b.size(), b) == 0) {
      *prefix = true;
    }
  }
  return best;
}

// The key that terminfo's kfN stands for in the terminal's numbering.
std::string TerminfoFunctionKey(int n, bool shiftAsF11) {
  if (shiftAsF11) {
    if (n <= 10) return FunctionKey(n, 0);
    if (n <= 20) return FunctionKey(n - 10, kShift);
    return {};  // the rest are rxvt's own forms, decoded as they come
  }
  static constexpr int kMods[] = {0, kShift, kCtrl, kCtrl | kShift, kAlt, kAlt | kShift};
  int group = (n - 1) / 12;
  if (group >= 6) return {};
  return FunctionKey((n - 1) % 12 + 1, kMods[group]);
}

}  // namespace

std::string Utf8Of(char32_t c) {
  std::string s;
  AppendUtf8(c, &s);
  return s;
}

std::string Ext(int scan) {
  std::string s(1, '\0');
  s.push_back(static_cast<char>(scan));
  return s;
}

std::string MouseText(const MouseEvent& e) {
  const int row = e.row < 1 ? 1 : e.row > 0xFFFF ? 0xFFFF : e.row;
  const int col = e.col < 1 ? 1 : e.col > 0xFFFF ? 0xFFFF : e.col;
  std::string s("\0\xFE", 2);
  s.push_back(static_cast<char>(e.kind));
  s.push_back(static_cast<char>(row >> 8));
  s.push_back(static_cast<char>(row & 0xFF));
  s.push_back(static_cast<char>(col >> 8));
  s.push_back(static_cast<char>(col & 0xFF));
  return s;
}

bool ParseMouse(const std::string& text, MouseEvent* e) {
  if (text.size() != 7 || text[0] != '\0' || static_cast<unsigned char>(text[1]) != 0xFE) return false;
  const char kind = text[2];
  if (kind != MouseEvent::kClick && kind != MouseEvent::kWheelUp && kind != MouseEvent::kWheelDown)
    return false;
  auto num = [&](size_t i) {
    return static_cast<unsigned char>(text[i]) * 256 + static_cast<unsigned char>(text[i + 1]);
  };
  e->kind = static_cast<MouseEvent::Kind>(kind);
  e->row = num(3);
  e->col = num(5);
  return true;
}

std::string PasteKey(std::string_view gbText) {
  std::string key("\0\xFF", 2);
  key.append(gbText.data(), gbText.size());
  return key;
}

bool IsPasteKey(std::string_view key) {
  return key.size() > 2 && key[0] == '\0' && key[1] == '\xFF';
}

std::string_view PastedText(std::string_view key) {
  return IsPasteKey(key) ? key.substr(2) : std::string_view();
}

std::string PasteFromUtf8(std::string_view utf8, int* bells) {
  std::string out;
  out.reserve(utf8.size());
  size_t i = 0;
  while (i < utf8.size()) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    if (c == '\r') {
      out.push_back('\n');
      i += i + 1 < utf8.size() && utf8[i + 1] == '\n' ? 2 : 1;
      continue;
    }
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
      ++i;
      continue;
    }
    // A character as a key would give it; what fits no double-byte cell is
    // left out.
    Decoded d = DecodeBytes(utf8.substr(i), false);
    for (const std::string& t : d.keys.texts) out += t;
    if (d.keys.bell) ++*bells;
    i += d.used ? d.used : 1;
  }
  return out;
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
  // The same mapping as documents and the screen, so that a typed — or ·
  // is the character the screen shows and a UTF-8 document keeps; ― for —
  // too, as glibc maps it. A character beyond GB2312 takes its extra code.
  if (unsigned pair = PairOfCharacter(ch, Spellings::kAlsoGlibc)) {
    k.texts.push_back(std::string(1, static_cast<char>(pair >> 8)));
    k.texts.push_back(std::string(1, static_cast<char>(pair & 0xFF)));
    return k;
  }
  k.bell = true;
  return k;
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
      // Without a suffix: the key with Shift, which counts as the key.
      v.push_back({b.base, kNavScan[b.key][0]});
    }
    return v;
  }();
  return names;
}

TerminalKeys TerminalKeysFromTerminfo() {
  TerminalKeys t;
  std::string f13 = TerminfoString("kf13");
  t.shiftAsF11 = !f13.empty() && f13.find(';') == std::string::npos;
  auto add = [&](const std::string& seq, std::string key) {
    if (seq.size() < 2 || seq[0] != '\x1b' || key.empty()) return;
    for (const auto& s : t.sequences)
      if (s.first == seq) return;  // the first name for a sequence holds
    t.sequences.emplace_back(seq, std::move(key));
  };
  for (int n = 1; n <= 63; ++n)
    add(TerminfoString(("kf" + std::to_string(n)).c_str()), TerminfoFunctionKey(n, t.shiftAsF11));
  static constexpr struct { const char* name; Nav key; } kNav[] = {
      {"khome", kHome}, {"kcuu1", kUp},    {"kpp", kPgUp},  {"kcub1", kLeft}, {"kcuf1", kRight},
      {"kend", kEnd},   {"kcud1", kDown},  {"knp", kPgDn},  {"kich1", kIns},  {"kdch1", kDel},
      {"ka1", kHome},   {"ka3", kPgUp},    {"kc1", kEnd},   {"kc3", kPgDn},   {"kfnd", kHome},
      {"kslt", kEnd},
  };
  for (const auto& k : kNav) add(TerminfoString(k.name), NavKey(k.key, 0));
  for (const NamedKey& k : ExtendedKeyNames()) add(TerminfoString(k.name.c_str()), Ext(k.scan));
  add(TerminfoString("kb2"), Ext(76));  // keypad 5
  add(TerminfoString("kcbt"), Ext(15));
  add(TerminfoString("kent"), "\r");
  return t;
}

Decoded DecodeBytes(std::string_view b, bool more, int eraseChar, const TerminalKeys* terminal) {
  Decoded d;
  if (b.empty()) {
    d.needMore = more;
    return d;
  }
  unsigned char c0 = static_cast<unsigned char>(b[0]);
  if (c0 == 0x1b) {
    if (terminal) {
      bool prefix = false;
      if (const auto* m = TerminfoMatch(b, more, *terminal, &prefix)) {
        d.keys = One(m->second);
        d.used = m->first.size();
        return d;
      }
      if (prefix) {
        d.needMore = true;
        return d;
      }
    }
    return Escape(b, more, terminal && terminal->shiftAsF11);
  }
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

// --- KeyDecoder ----------------------------------------------------------

namespace {

// An escape sequence longer than this is no key: it is dropped as it
// comes instead of being kept whole.
constexpr size_t kLongestSequence = 32;

bool SequenceUnderWay(std::string_view b) {
  return b.size() >= 2 && b[0] == '\x1b' && (b[1] == '[' || b[1] == 'O');
}

}  // namespace

int IncompleteWaitMs(std::string_view pending) {
  bool escape = pending == "\x1b" || pending == "\x1b[" || pending == "\x1bO";
  return escape ? kEscapeDelayMs : kSequenceDelayMs;
}

KeyDecoder::KeyDecoder(int eraseChar, TerminalKeys terminal)
    : erase_(eraseChar), terminal_(std::move(terminal)) {}

void KeyDecoder::Feed(std::string_view bytes, Clock::time_point readAt) {
  bytes_.append(bytes.data(), bytes.size());
  times_.insert(times_.end(), bytes.size(), readAt);
}

void KeyDecoder::Take(const Decoded& d) {
  Clock::time_point at = times_.front();
  for (const std::string& t : d.keys.texts) keys_.push_back({t, at});
  if (d.keys.bell) ++bells_;
  size_t used = d.used ? d.used : 1;
  bytes_.erase(0, used);
  times_.erase(times_.begin(), times_.begin() + static_cast<std::ptrdiff_t>(used));
}

bool KeyDecoder::TakePaste() {
  const size_t end = bytes_.find(kPasteEnd);
  size_t take = end;
  if (end == std::string::npos) {
    // A part of the end mark may still be on its way: it waits.
    const std::string_view b(bytes_);
    take = b.size();
    for (size_t k = b.size() > kPasteEnd.size() ? b.size() - kPasteEnd.size() + 1 : 0; k < b.size(); ++k) {
      if (kPasteEnd.substr(0, b.size() - k) == b.substr(k)) {
        take = k;
        break;
      }
    }
  }
  pasted_.append(bytes_, 0, take);
  if (!times_.empty()) pasteAt_ = times_.back();
  const size_t used = end != std::string::npos ? end + kPasteEnd.size() : take;
  bytes_.erase(0, used);
  times_.erase(times_.begin(), times_.begin() + static_cast<std::ptrdiff_t>(used));
  if (end == std::string::npos) return false;
  EndPaste();
  return true;
}

void KeyDecoder::EndPaste() {
  pasting_ = false;
  std::string text = PasteFromUtf8(pasted_, &bells_);
  pasted_.clear();
  if (!text.empty()) keys_.push_back({PasteKey(text), pasteAt_});
}

void KeyDecoder::Decode() {
  while (!bytes_.empty()) {
    if (pasting_) {
      if (!TakePaste()) return;
      continue;
    }
    if (std::string_view(bytes_).substr(0, kPasteStart.size()) == kPasteStart) {
      pasting_ = true;
      pasteAt_ = times_.front();
      bytes_.erase(0, kPasteStart.size());
      times_.erase(times_.begin(), times_.begin() + static_cast<std::ptrdiff_t>(kPasteStart.size()));
      continue;
    }
    if (skipping_) {
      // The bytes that carry on or end the sequence are those that
      // DecodeBytes takes as such.
      unsigned char c = static_cast<unsigned char>(bytes_[0]);
      bool continues = skippingSs3_ ? c >= '0' && c <= '9' : c >= 0x20 && c <= 0x3F && c != '$';
      bool ends = !continues && (IsFinal(c) || (!skippingSs3_ && c == '$'));
      if (!continues && !ends) {
        skipping_ = false;  // not part of a sequence: the sequence was cut off
        continue;
      }
      skipping_ = continues;
      skipSince_ = times_.front();
      bytes_.erase(0, 1);
      times_.pop_front();
      continue;
    }
    Decoded d = DecodeBytes(bytes_, true, erase_, &terminal_);
    if (d.needMore) {
      if (bytes_.size() > kLongestSequence && SequenceUnderWay(bytes_)) {
        skipping_ = true;
        skippingSs3_ = bytes_[1] == 'O';
        skipSince_ = times_.back();
        bytes_.clear();
        times_.clear();
      }
      return;
    }
    // Arriving in pieces, a sequence this long would have been dropped
    // on its way: whole, it is no key either.
    if (d.used > kLongestSequence + 1 && SequenceUnderWay(bytes_)) d.keys = Keys{};
    Take(d);
  }
}

void KeyDecoder::Flush() {
  Decode();
  if (pasting_) {
    // The end mark never came: the paste is what arrived.
    pasted_ += bytes_;
    bytes_.clear();
    times_.clear();
    EndPaste();
  }
  skipping_ = false;
  while (!bytes_.empty()) Take(DecodeBytes(bytes_, false, erase_, &terminal_));
}

KeyDecoder::Key KeyDecoder::Pop() {
  Key k = keys_.front();
  keys_.pop_front();
  return k;
}

int KeyDecoder::TakeBells() {
  int n = bells_;
  bells_ = 0;
  return n;
}

int KeyDecoder::PendingWaitMs(Clock::time_point now) const {
  if (pasting_) {
    const Clock::time_point last = times_.empty() ? pasteAt_ : times_.back();
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                    last + std::chrono::milliseconds(kPasteEndDelayMs) - now).count();
    return left > 0 ? static_cast<int>(left) : 0;
  }
  if (bytes_.empty() && !skipping_) return -1;
  if (bytes_.empty()) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                    skipSince_ + std::chrono::milliseconds(kSequenceDelayMs) - now).count();
    return left > 0 ? static_cast<int>(left) : 0;
  }
  Clock::time_point due = times_.back() + std::chrono::milliseconds(IncompleteWaitMs(bytes_));
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(due - now).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

}  // namespace common::keys
