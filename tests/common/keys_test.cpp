#include "common/keys.h"

#include <gtest/gtest.h>

#include <map>

#include "common/text.h"

using common::keys::DecodeBytes;
using common::keys::Ext;

namespace {

struct SequenceCase {
  const char* what;
  std::string bytes;
  std::string key;
};

TEST(Keys, EscapeSequencesGiveDosKeyTexts) {
  const SequenceCase cases[] = {
      {"F1 (vt100)", "\x1bOP", Ext(59)},
      {"F1 (vt220)", "\x1b[11~", Ext(59)},
      {"F1 (Linux console)", "\x1b[[A", Ext(59)},
      {"F4", "\x1bOS", Ext(62)},
      {"F5", "\x1b[15~", Ext(63)},
      {"F6", "\x1b[17~", Ext(64)},
      {"F10", "\x1b[21~", Ext(68)},
      {"Shift+F1 (xterm)", "\x1b[1;2P", Ext(84)},
      {"Shift+F4 (xterm)", "\x1b[1;2S", Ext(87)},
      {"Shift+F5 (xterm)", "\x1b[15;2~", Ext(88)},
      {"Shift+F10 (xterm)", "\x1b[21;2~", Ext(93)},
      {"Alt+1 stands for F1", "\x1b" "1", Ext(59)},
      {"Alt+9 stands for F9", "\x1b" "9", Ext(67)},
      {"Alt+0 stands for F10", "\x1b" "0", Ext(68)},
      {"Home", "\x1b[H", Ext(71)},
      {"Home (vt220)", "\x1b[1~", Ext(71)},
      {"Up", "\x1b[A", Ext(72)},
      {"Up (application mode)", "\x1bOA", Ext(72)},
      {"PgUp", "\x1b[5~", Ext(73)},
      {"Left", "\x1b[D", Ext(75)},
      {"Right", "\x1b[C", Ext(77)},
      {"End", "\x1b[F", Ext(79)},
      {"End (vt220)", "\x1b[4~", Ext(79)},
      {"Down", "\x1b[B", Ext(80)},
      {"PgDn", "\x1b[6~", Ext(81)},
      {"Ins", "\x1b[2~", Ext(82)},
      {"Del", "\x1b[3~", Ext(83)},
      {"Shift+Up is Up", "\x1b[1;2A", Ext(72)},
      {"Shift+Tab", "\x1b[Z", Ext(15)},
      {"Ctrl+Left", "\x1b[1;5D", Ext(115)},
      {"Ctrl+Right", "\x1b[1;5C", Ext(116)},
      {"Ctrl+End", "\x1b[1;5F", Ext(117)},
      {"Ctrl+PgDn", "\x1b[6;5~", Ext(118)},
      {"Ctrl+Home", "\x1b[1;5H", Ext(119)},
      {"Ctrl+PgUp", "\x1b[5;5~", Ext(132)},
      {"Ctrl+Up", "\x1b[1;5A", Ext(141)},
      {"Ctrl+Down", "\x1b[1;5B", Ext(145)},
      {"Ctrl+Ins", "\x1b[2;5~", Ext(146)},
      {"Ctrl+Shift+Left counts as Ctrl", "\x1b[1;6D", Ext(115)},
      {"Ctrl+Left (rxvt)", "\x1bOd", Ext(115)},
      {"Ctrl+Ins (rxvt)", "\x1b[2^", Ext(146)},
      // st with the keypad in normal mode: Del must not be taken for F1.
      {"Del (st)", "\x1b[P", Ext(83)},
      {"Ins (st)", "\x1b[4h", Ext(82)},
      {"Ctrl+Ins (st)", "\x1b[L", Ext(146)},
      {"Ctrl+End (st)", "\x1b[J", Ext(117)},
      {"Shift+Del (st) is Del", "\x1b[2K", Ext(83)},
      {"Shift+Home (st) is Home", "\x1b[2J", Ext(71)},
      // Without a terminal description, ESC [23~ is xterm's F11; F13 and
      // up are only ever what Shift+F3 ... sends.
      {"F11", "\x1b[23~", Ext(133)},
      {"F12", "\x1b[24~", Ext(134)},
      {"Shift+F3 (rxvt, Linux console)", "\x1b[25~", Ext(86)},
      {"Shift+F10 (rxvt, Linux console)", "\x1b[34~", Ext(93)},
      // Alt with Shift+1 ... Shift+0 stands for Shift+F1 ... Shift+F10.
      {"Alt+! stands for Shift+F1", "\x1b!", Ext(84)},
      {"Alt+@ stands for Shift+F2", "\x1b@", Ext(85)},
      {"Alt+^ stands for Shift+F6", "\x1b^", Ext(89)},
      {"Alt+) stands for Shift+F10", "\x1b)", Ext(93)},
      // Alt with a letter is one key, as the PC keyboard codes it.
      {"Alt+Q", "\x1bq", Ext(16)},
      {"Alt+Shift+M", "\x1bM", Ext(50)},
      {"Alt+-", "\x1b-", Ext(130)},
  };
  for (const SequenceCase& c : cases) {
    auto d = DecodeBytes(c.bytes, true);
    ASSERT_FALSE(d.needMore) << c.what;
    EXPECT_EQ(d.used, c.bytes.size()) << c.what;
    ASSERT_EQ(d.keys.texts.size(), 1u) << c.what;
    EXPECT_EQ(d.keys.texts[0], c.key) << c.what;
    EXPECT_FALSE(d.keys.bell) << c.what;
  }
}

// SGR mouse reports: a left press and the wheel are keys (modifiers held
// or not); releases, drags and the other buttons are taken whole and give
// nothing, so that none of their bytes is typed.
TEST(Keys, SgrMouseReportsGiveMouseKeys) {
  using common::keys::MouseEvent;
  struct Case {
    const char* what;
    std::string bytes;
    bool key;
    MouseEvent event;
  };
  const Case cases[] = {
      {"left press", "\x1b[<0;10;5M", true, {MouseEvent::kClick, 5, 10}},
      {"left press with Ctrl", "\x1b[<16;300;200M", true, {MouseEvent::kClick, 200, 300}},
      {"wheel up", "\x1b[<64;1;1M", true, {MouseEvent::kWheelUp, 1, 1}},
      {"wheel down", "\x1b[<65;80;25M", true, {MouseEvent::kWheelDown, 25, 80}},
      {"left release", "\x1b[<0;10;5m", false, {}},
      {"right press", "\x1b[<2;10;5M", false, {}},
      {"drag", "\x1b[<32;11;5M", false, {}},
      {"no row", "\x1b[<0;10M", false, {}},
  };
  for (const Case& c : cases) {
    auto d = DecodeBytes(c.bytes, true);
    ASSERT_FALSE(d.needMore) << c.what;
    EXPECT_EQ(d.used, c.bytes.size()) << c.what;
    if (!c.key) {
      EXPECT_TRUE(d.keys.texts.empty()) << c.what;
      continue;
    }
    ASSERT_EQ(d.keys.texts.size(), 1u) << c.what;
    MouseEvent e;
    ASSERT_TRUE(common::keys::ParseMouse(d.keys.texts[0], &e)) << c.what;
    EXPECT_EQ(e.kind, c.event.kind) << c.what;
    EXPECT_EQ(e.row, c.event.row) << c.what;
    EXPECT_EQ(e.col, c.event.col) << c.what;
  }
  // A report cut off waits for the rest; other key texts are no mouse keys.
  EXPECT_TRUE(DecodeBytes("\x1b[<0;10", true).needMore);
  MouseEvent e;
  EXPECT_FALSE(common::keys::ParseMouse(Ext(72), &e));
  EXPECT_FALSE(common::keys::ParseMouse("a", &e));
}

TEST(Keys, SingleBytesAndTheEraseCharacter) {
  struct Case {
    const char* what;
    int byte, erase;
    std::string key;
  } cases[] = {
      {"printable", 'a', 127, "a"},
      {"Tab", 9, 127, "\t"},
      {"Ctrl+A", 1, 127, "\x01"},
      {"Ctrl+S", 19, 127, "\x13"},
      {"Ctrl+Z", 26, 127, "\x1a"},
      {"Enter", 13, 127, "\r"},
      {"Ctrl+J", 10, 127, "\n"},
      {"erase 127 is Backspace", 127, 127, "\x08"},
      {"the other of 8 and 127 is Ctrl+Backspace", 8, 127, "\x7f"},
      {"erase 8 is Backspace", 8, 8, "\x08"},
      {"then 127 is Ctrl+Backspace", 127, 8, "\x7f"},
      {"Ctrl+@", 0, 127, Ext(3)},
  };
  for (const Case& c : cases) {
    std::string b(1, static_cast<char>(c.byte));
    auto d = DecodeBytes(b, true, c.erase);
    ASSERT_EQ(d.keys.texts.size(), 1u) << c.what;
    EXPECT_EQ(d.keys.texts[0], c.key) << c.what;
    EXPECT_EQ(d.used, 1u) << c.what;
  }
}

TEST(Keys, ChineseCharactersGiveTheirTwoGb2312Bytes) {
  auto d = DecodeBytes("中x", true);
  EXPECT_EQ(d.used, 3u);
  ASSERT_EQ(d.keys.texts.size(), 2u);
  EXPECT_EQ(d.keys.texts[0], "\xD6");
  EXPECT_EQ(d.keys.texts[1], "\xD0");
  EXPECT_FALSE(d.keys.bell);

  auto punct = DecodeBytes("，", true);  // full-width comma, A3AC
  ASSERT_EQ(punct.keys.texts.size(), 2u);
  EXPECT_EQ(punct.keys.texts[0] + punct.keys.texts[1], "\xA3\xAC");

  // The dash and middle dot as the screen and UTF-8 documents map them,
  // and the other spelling of the dash that glibc gives the same code.
  for (auto [typed, gb] : {std::pair{"—", "\xA1\xAA"}, {"·", "\xA1\xA4"}, {"―", "\xA1\xAA"}}) {
    auto d2 = DecodeBytes(typed, true);
    ASSERT_EQ(d2.keys.texts.size(), 2u) << typed;
    EXPECT_EQ(d2.keys.texts[0] + d2.keys.texts[1], gb) << typed;
  }

  // U+4E02 is in GBK only, the euro sign in neither: each takes the code
  // of the running program that stands for it.
  for (std::string beyond : {"丂", "€"}) {
    auto d3 = DecodeBytes(beyond, true);
    ASSERT_EQ(d3.keys.texts.size(), 2u) << beyond;
    EXPECT_FALSE(d3.keys.bell);
    EXPECT_EQ(common::Utf8(d3.keys.texts[0] + d3.keys.texts[1]), beyond);
  }
  // A combining mark fits no cell of its own: nothing but the bell.
  auto none = DecodeBytes("\xCC\x81", true);
  EXPECT_TRUE(none.keys.texts.empty());
  EXPECT_TRUE(none.keys.bell);
  EXPECT_EQ(none.used, 2u);
}

TEST(Keys, IncompleteInputWaitsOrStandsAlone) {
  // A lone ESC is Esc only once no more bytes follow it.
  EXPECT_TRUE(DecodeBytes("\x1b", true).needMore);
  auto esc = DecodeBytes("\x1b", false);
  ASSERT_EQ(esc.keys.texts.size(), 1u);
  EXPECT_EQ(esc.keys.texts[0], "\x1b");
  EXPECT_TRUE(DecodeBytes("\x1b[1;5", true).needMore);
  EXPECT_TRUE(DecodeBytes("\xE4\xB8", true).needMore);

  // ESC before a control byte is Esc, and the byte follows on its own.
  auto escTab = DecodeBytes("\x1b\t", true);
  EXPECT_EQ(escTab.used, 1u);
  EXPECT_EQ(escTab.keys.texts[0], "\x1b");

  // An unknown sequence is swallowed whole; a broken byte rings the bell.
  auto unknown = DecodeBytes("\x1b[99~a", true);
  EXPECT_EQ(unknown.used, 5u);
  EXPECT_TRUE(unknown.keys.texts.empty());
  for (std::string broken : {"\xFF", "\xE4\xB8", "\xC0\x80"}) {
    auto d = DecodeBytes(broken, false);
    EXPECT_EQ(d.used, 1u);
    EXPECT_TRUE(d.keys.texts.empty());
    EXPECT_TRUE(d.keys.bell);
  }
}

TEST(Keys, TerminfoNamesOfTheModifiedKeys) {
  std::map<std::string, int> want = {{"kLFT5", 115}, {"kRIT5", 116}, {"kEND5", 117},
                                     {"kNXT5", 118}, {"kHOM5", 119}, {"kPRV5", 132},
                                     {"kUP5", 141},  {"kDN5", 145},  {"kIC5", 146}};
  std::map<std::string, int> got;
  for (const auto& k : common::keys::ExtendedKeyNames()) got[k.name] = k.scan;
  for (const auto& [name, scan] : want) EXPECT_EQ(got[name], scan) << name;
}

}  // namespace
