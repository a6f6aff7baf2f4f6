// Translation of terminal input into DOS key texts: one byte, or a zero
// byte followed by a scan code. The terminal presenter feeds it curses key
// codes and characters; the stream presenter and the terminal's fallback
// for sequences curses does not know feed it raw bytes.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace common::keys {

// "\0" + scan code.
std::string Ext(int scan);

// What one keystroke gives: key texts in order (a GB2312 character gives
// its two bytes as two keys), and whether the keystroke asks for the bell
// (a character that GB2312 lacks).
struct Keys {
  std::vector<std::string> texts;
  bool bell = false;
};

// One typed character. eraseChar is the terminal's erase character: it
// gives Backspace (8), and the other of 8 and 127 gives 127.
Keys FromChar(char32_t ch, int eraseChar = 127);

// A curses key code (KEY_F(1), KEY_LEFT, KEY_BTAB, ...); empty when the key
// has no DOS counterpart.
std::string FromCursesKey(int code);

// Terminfo's extended names of the modified keys (kLFT5 ...) and the key
// text each stands for.
struct NamedKey {
  std::string name;
  int scan;
};
const std::vector<NamedKey>& ExtendedKeyNames();

// Every escape sequence the byte decoder knows (xterm, vt220, rxvt and
// Linux console forms, plain and modified), for registering with curses.
const std::vector<std::string>& KnownSequences();

// Decodes the first keystroke of bytes. used is the number of bytes taken.
// With more = true, a prefix that may still grow (a lone ESC, a partial
// escape sequence or UTF-8 character) gives needMore instead; with
// more = false it is decoded as it stands (ESC alone is Esc). An unknown
// complete escape sequence is taken whole and gives no key; a byte that
// cannot start a character is taken and rings the bell.
struct Decoded {
  Keys keys;
  size_t used = 0;
  bool needMore = false;
};
Decoded DecodeBytes(std::string_view bytes, bool more, int eraseChar = 127);

}  // namespace common::keys
