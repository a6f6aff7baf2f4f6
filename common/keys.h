// Translation of terminal input into DOS key texts: one byte, or a zero
// byte followed by a scan code. Both presenters that read bytes (the
// terminal and the stream) feed them to one decoder, which knows the
// xterm, vt220, rxvt, Linux console, st, screen and tmux forms and the
// sequences of the terminal's own terminfo description.
#pragma once
#include <chrono>
#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace common::keys {

// "\0" + scan code.
std::string Ext(int scan);

// A mouse report of the terminal's SGR form (ESC [ < b ; x ; y M): a press
// of the left button or a turn of the wheel, at a screen cell (1-based).
// As a key text it is "\0\xFE" and five more bytes, so that nothing that
// takes extended keys (two bytes), typed text or pastes ("\0\xFF" ...)
// mistakes it for one of those.
struct MouseEvent {
  enum Kind : char { kClick = 'c', kWheelUp = 'u', kWheelDown = 'd' };
  Kind kind = kClick;
  int row = 1, col = 1;
};
std::string MouseText(const MouseEvent& event);
// The event of a mouse key text; false for any other key text.
bool ParseMouse(const std::string& text, MouseEvent* event);

// What one keystroke gives: key texts in order (a GB2312 character gives
// its two bytes as two keys), and whether the keystroke asks for the bell
// (a character that GB2312 lacks).
struct Keys {
  std::vector<std::string> texts;
  bool bell = false;
};

// A bracketed paste (the terminal marks it with ESC [200~ ... ESC [201~)
// arrives as one key text: "\0\xFF" and the pasted text in GB2312, its
// line breaks (CR, LF, CR LF) as LF. It never takes a key's meaning.
constexpr std::string_view kPasteStart = "\x1b[200~";
constexpr std::string_view kPasteEnd = "\x1b[201~";
std::string PasteKey(std::string_view gbText);
bool IsPasteKey(std::string_view key);
std::string_view PastedText(std::string_view key);  // the GB2312 text of a paste key
// The pasted UTF-8 bytes in GB2312; bells counts the characters that
// GB2312 lacks (left out) and the bytes that are no UTF-8.
std::string PasteFromUtf8(std::string_view utf8, int* bells);

// The UTF-8 bytes of a character.
std::string Utf8Of(char32_t c);

// One typed character. eraseChar is the terminal's erase character: it
// gives Backspace (8), and the other of 8 and 127 gives 127.
Keys FromChar(char32_t ch, int eraseChar = 127);

// How a terminal sends its keys, as far as the decoder has to know.
struct TerminalKeys {
  // Shift+F1 ... Shift+F10 arrive as F11 ... F20 (rxvt, Linux console,
  // vt220: ESC [23~ ... ESC [34~), so ESC [23~ and ESC [24~ are Shift+F1
  // and Shift+F2 rather than F11 and F12 as in the xterm family.
  bool shiftAsF11 = false;
  // The terminfo description's key sequences and their key texts; they
  // take precedence over the built-in forms.
  std::vector<std::pair<std::string, std::string>> sequences;
};

// Terminfo's extended names of the modified keys (kLFT5 ...) and the scan
// code each stands for.
struct NamedKey {
  std::string name;
  int scan;
};
const std::vector<NamedKey>& ExtendedKeyNames();

// The keys of the terminal description that setupterm or newterm loaded.
// The family is told by what the description says F13 is: an xterm
// modifier form (ESC [1;2P) or the next key of a row numbered on
// (ESC [25~).
TerminalKeys TerminalKeysFromTerminfo();

// Decodes the first keystroke of bytes. used is the number of bytes taken.
// With more = true, a prefix that may still grow (a lone ESC, a partial
// escape sequence or UTF-8 character) gives needMore instead; with
// more = false it is decoded as it stands (ESC alone is Esc, a cut-off
// escape sequence gives no key). An unknown complete escape sequence is
// taken whole and gives no key; a byte that cannot start a character is
// taken and rings the bell.
struct Decoded {
  Keys keys;
  size_t used = 0;
  bool needMore = false;
};
Decoded DecodeBytes(std::string_view bytes, bool more, int eraseChar = 127,
                    const TerminalKeys* terminal = nullptr);

// A paste whose end mark does not come within this time after its last
// byte is taken as it stands.
constexpr int kPasteEndDelayMs = 2000;

// How long incomplete bytes (DecodeBytes gave needMore) may wait for the
// rest before they are decoded as they stand: a lone ESC (or ESC [ and
// ESC O, which Alt+[ and Alt+O also send) the short escape delay; a
// sequence or character already under way longer, so that one split by a
// slow line is still read whole.
constexpr int kEscapeDelayMs = 25;
constexpr int kSequenceDelayMs = 500;
int IncompleteWaitMs(std::string_view pending);

// The decoder over a stream of input bytes: the keys are the same however
// the bytes are split into reads. Each key remembers when its first byte
// was read, so that a caller can tell how long it has waited.
class KeyDecoder {
 public:
  using Clock = std::chrono::steady_clock;
  struct Key {
    std::string text;
    Clock::time_point readAt;
  };

  explicit KeyDecoder(int eraseChar = 127, TerminalKeys terminal = {});

  // Bytes as they were read, and when.
  void Feed(std::string_view bytes, Clock::time_point readAt);
  // Decodes what can be decided; incomplete bytes wait for the rest.
  void Decode();
  // Decodes the incomplete bytes as they stand (the rest did not come in
  // time, or the input ended).
  void Flush();

  bool HasKey() const { return !keys_.empty(); }
  Key Pop();
  // Bells asked for since the last call.
  int TakeBells();
  // Milliseconds from now until the incomplete bytes are to be flushed
  // (0 when due, IncompleteWaitMs after the last byte came); -1 when
  // nothing is incomplete.
  int PendingWaitMs(Clock::time_point now) const;

 private:
  int erase_;
  TerminalKeys terminal_;
  std::string bytes_;                   // read, not yet decoded
  std::deque<Clock::time_point> times_;  // when each of bytes_ was read
  bool skipping_ = false;  // inside an over-long escape sequence: drop to its end
  bool skippingSs3_ = false;  // the sequence is ESC O (digits only), else ESC [
  bool pasting_ = false;  // inside a bracketed paste: bytes_ are pasted text
  std::string pasted_;    // the paste so far
  Clock::time_point pasteAt_;
  Clock::time_point skipSince_;
  std::deque<Key> keys_;
  int bells_ = 0;

  void Take(const Decoded& d);
  // Inside a paste: takes the text up to its end mark; false while the
  // end mark has not come yet.
  bool TakePaste();
  void EndPaste();
};

}  // namespace common::keys
