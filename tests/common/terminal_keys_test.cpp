// The key decoder over the sequences that real terminal descriptions give:
// every function, Shift+function, Ctrl+cursor, Ins and Del key of the key
// table, read from terminfo, decoded with the description of the terminal
// that sends it; and the same keys however the bytes are split.
#include <curses.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "common/keys.h"
#include "common/text.h"
// Last: its capability macros have common names.
#include <term.h>

namespace {

using common::keys::Ext;
using common::keys::KeyDecoder;
using common::keys::TerminalKeys;

struct Terminal {
  const char* name;
  // Shift+Fn is the description's kf(n + shiftBase): 10 where Shift+F1 ...
  // arrive as F11 ..., 12 in the xterm numbering.
  int shiftBase;
  // Keys this terminal sends in another terminal's forms where its own
  // description lacks them (screen lets the outer terminal's xterm forms
  // through; st sends xterm's); nullptr for none.
  const char* alsoSends;
  // Keys of the table that the terminal has no sequence for at all.
  std::set<std::string> lacking;
};

const std::set<std::string> kCtrlCaps = {"kLFT5", "kRIT5", "kUP5", "kDN5", "kHOM5",
                                         "kEND5", "kPRV5", "kNXT5", "kIC5"};

std::vector<Terminal> Terminals() {
  std::set<std::string> vt220 = kCtrlCaps;
  vt220.insert({"kf5", "kf15", "kf16"});  // Break, Help and Do
  return {
      {"xterm-256color", 12, nullptr, {}},
      {"rxvt-unicode-256color", 10, nullptr, {}},
      {"st-256color", 12, "xterm-256color", {}},
      {"screen-256color", 12, "xterm-256color", {}},
      {"tmux-256color", 12, nullptr, {}},
      {"linux", 10, nullptr, kCtrlCaps},  // the console sends plain arrows for Ctrl+arrows
      {"vt220", 10, nullptr, vt220},
  };
}

struct KeyCase {
  std::string what;
  std::string cap;
  int scan;
};

std::vector<KeyCase> KeyTable(int shiftBase) {
  std::vector<KeyCase> v;
  for (int n = 1; n <= 10; ++n) {
    v.push_back({"F" + std::to_string(n), "kf" + std::to_string(n), 58 + n});
    v.push_back({"Shift+F" + std::to_string(n), "kf" + std::to_string(n + shiftBase), 83 + n});
  }
  const KeyCase rest[] = {
      {"Ctrl+Left", "kLFT5", 115}, {"Ctrl+Right", "kRIT5", 116}, {"Ctrl+Up", "kUP5", 141},
      {"Ctrl+Down", "kDN5", 145},  {"Ctrl+Home", "kHOM5", 119},  {"Ctrl+End", "kEND5", 117},
      {"Ctrl+PgUp", "kPRV5", 132}, {"Ctrl+PgDn", "kNXT5", 118},  {"Ctrl+Ins", "kIC5", 146},
      {"Ins", "kich1", 82},        {"Del", "kdch1", 83},         {"Up", "kcuu1", 72},
      {"Down", "kcud1", 80},       {"Left", "kcub1", 75},        {"Right", "kcuf1", 77},
      {"PgUp", "kpp", 73},         {"PgDn", "knp", 81},
  };
  v.insert(v.end(), std::begin(rest), std::end(rest));
  return v;
}

// Loads a terminal description, runs f, and unloads it again.
template <typename F>
bool WithTerminfo(const char* term, F&& f) {
  int fd = open("/dev/null", O_RDWR);
  int err = 0;
  TERMINAL* before = cur_term;
  bool ok = setupterm(term, fd, &err) == OK;
  if (ok) {
    f();
    del_curterm(cur_term);
  }
  set_curterm(before);
  close(fd);
  return ok;
}

std::string Cap(const std::string& name) {
  const char* s = tigetstr(name.c_str());
  return s == nullptr || s == reinterpret_cast<char*>(-1) ? std::string() : s;
}

// Every key that the decoder gives for bytes fed in the pieces given.
std::vector<std::string> Decode(const TerminalKeys& t, const std::vector<std::string>& pieces,
                                bool flush = true) {
  KeyDecoder d(127, t);
  std::vector<std::string> keys;
  for (const std::string& p : pieces) {
    d.Feed(p, KeyDecoder::Clock::now());
    d.Decode();
    while (d.HasKey()) keys.push_back(d.Pop().text);
  }
  if (flush) d.Flush();
  while (d.HasKey()) keys.push_back(d.Pop().text);
  return keys;
}

struct Loaded {
  TerminalKeys keys;
  std::vector<std::pair<KeyCase, std::string>> sequences;  // each key and what it sends
};

Loaded Load(const Terminal& term) {
  Loaded l;
  std::vector<KeyCase> table = KeyTable(term.shiftBase);
  std::map<std::string, std::string> own, other;
  EXPECT_TRUE(WithTerminfo(term.name, [&] {
    l.keys = common::keys::TerminalKeysFromTerminfo();
    for (const KeyCase& k : table) own[k.cap] = Cap(k.cap);
  })) << term.name << " is not installed (ncurses-term)";
  if (term.alsoSends) {
    WithTerminfo(term.alsoSends, [&] {
      for (const KeyCase& k : table) other[k.cap] = Cap(k.cap);
    });
  }
  for (const KeyCase& k : table) {
    std::string seq = !own[k.cap].empty() ? own[k.cap] : other[k.cap];
    if (seq.empty()) {
      EXPECT_TRUE(term.lacking.count(k.cap)) << term.name << ": no " << k.cap << " for " << k.what;
      continue;
    }
    EXPECT_FALSE(term.lacking.count(k.cap)) << term.name << " has " << k.cap;
    l.sequences.push_back({k, seq});
  }
  return l;
}

TEST(TerminalKeys, EveryKeyOfTheTableAsRealTerminalsSendIt) {
  for (const Terminal& term : Terminals()) {
    Loaded l = Load(term);
    EXPECT_GE(l.sequences.size(), 20u) << term.name;
    EXPECT_EQ(l.keys.shiftAsF11, term.shiftBase == 10) << term.name;
    for (const auto& [k, seq] : l.sequences) {
      // A whole sequence is a key at once, without waiting for more.
      EXPECT_EQ(Decode(l.keys, {seq}, false), std::vector<std::string>{Ext(k.scan)})
          << term.name << " " << k.what << " " << seq.substr(1);
    }
  }
}

TEST(TerminalKeys, TheSameKeysHoweverTheBytesAreSplit) {
  std::mt19937 random(15);
  // An over-long sequence is no key, and takes nothing after it along.
  const std::string longSequence = "\x1b[" + std::string(30, '1') + "~";
  ASSERT_EQ(longSequence.size(), 33u);
  for (const Terminal& term : Terminals()) {
    Loaded l = Load(term);
    std::string all = longSequence;
    std::vector<std::string> want;
    for (const auto& [k, seq] : l.sequences) {
      all += seq + "a中";
      want.insert(want.end(), {Ext(k.scan), "a", "\xD6", "\xD0"});
    }
    EXPECT_EQ(Decode(l.keys, {all}), want) << term.name;
    std::vector<std::string> bytes;
    for (char c : all) bytes.push_back(std::string(1, c));
    EXPECT_EQ(Decode(l.keys, bytes), want) << term.name << " byte by byte";
    for (int round = 0; round < 20; ++round) {
      std::vector<std::string> pieces;
      for (size_t at = 0; at < all.size();) {
        size_t n = std::uniform_int_distribution<size_t>(1, 40)(random);
        pieces.push_back(all.substr(at, n));
        at += n;
      }
      EXPECT_EQ(Decode(l.keys, pieces), want) << term.name << " round " << round;
    }
  }
}

// A key form padded past the longest sequence (found by the fuzzer): no
// key, whether it arrives whole or in pieces that outgrow the limit.
TEST(TerminalKeys, AnOverLongKeyFormIsNoKeyHoweverItArrives) {
  const TerminalKeys none;
  const std::string digits30(30, '5'), digits31(31, '5');
  // Too long, then ended by a final byte, by a byte that cannot end it,
  // or by rxvt's '$'.
  const std::pair<std::string, std::vector<std::string>> cases[] = {
      {"\x1bO" + digits30 + "Ax", {Ext(141), "x"}},
      {"\x1bO" + digits31 + "Ax", {"x"}},
      {"\x1bO" + std::string(40, '5') + "Ax", {"x"}},
      {"\x1bO" + digits31 + "-x", {"-", "x"}},
      {"\x1b[" + digits31 + "$x", {"x"}},
      {"\x1b[" + digits31 + "\x01x", {"\x01", "x"}},
  };
  for (const auto& [bytes, want] : cases) {
    SCOPED_TRACE(bytes.size());
    EXPECT_EQ(Decode(none, {bytes}), want);
    EXPECT_EQ(Decode(none, {bytes.substr(0, 20), bytes.substr(20)}), want);
    std::vector<std::string> single;
    for (char c : bytes) single.push_back(std::string(1, c));
    EXPECT_EQ(Decode(none, single), want);
  }
}

TEST(TerminalKeys, CutOffInputWaitsThenStandsAsItIs) {
  TerminalKeys none;
  KeyDecoder d(127, none);
  auto now = KeyDecoder::Clock::now();
  d.Feed("\x1b", now);
  d.Decode();
  EXPECT_FALSE(d.HasKey());
  // A lone ESC waits the escape delay; a sequence under way waits longer.
  EXPECT_EQ(d.PendingWaitMs(now), common::keys::kEscapeDelayMs);
  d.Feed("[1;5", now);
  d.Decode();
  EXPECT_EQ(d.PendingWaitMs(now), common::keys::kSequenceDelayMs);
  EXPECT_EQ(d.PendingWaitMs(now + std::chrono::seconds(1)), 0);
  // What never got its end is dropped, not typed.
  d.Flush();
  EXPECT_FALSE(d.HasKey());
  EXPECT_EQ(d.PendingWaitMs(now), -1);
  // Esc alone, and Alt+[, once nothing followed.
  EXPECT_EQ(Decode(none, {"\x1b"}), std::vector<std::string>{"\x1b"});
  EXPECT_EQ(Decode(none, {"\x1b["}), std::vector<std::string>{Ext(26)});
  // Each key keeps the time its first byte was read.
  KeyDecoder timed(127, none);
  timed.Feed("\x1b[1", now);
  timed.Feed("5~x", now + std::chrono::milliseconds(40));
  timed.Decode();
  ASSERT_TRUE(timed.HasKey());
  KeyDecoder::Key f5 = timed.Pop();
  EXPECT_EQ(f5.text, Ext(63));
  EXPECT_EQ(f5.readAt, now);
  EXPECT_EQ(timed.Pop().readAt, now + std::chrono::milliseconds(40));
}

TEST(TerminalKeys, BracketedPasteIsOneKeyOfLiteralText) {
  TerminalKeys none;
  using common::keys::PasteKey;
  // Esc with a letter, Enter, Tab and a Ctrl key stay text; line breaks
  // of every kind become LF; the keys after the paste are keys again.
  const std::string bytes = std::string("\x1b[200~a\x1bq\r\nb\tc\x04\r") + "中" + "\n\x1b[201~\x1bq";
  const std::vector<std::string> want = {
      PasteKey(std::string("a\x1bq\nb\tc\x04\n") + common::Gb("中") + "\n"), Ext(16)};
  EXPECT_EQ(Decode(none, {bytes}), want);
  std::vector<std::string> single;
  for (char c : bytes) single.push_back(std::string(1, c));
  EXPECT_EQ(Decode(none, single, /*flush=*/false), want);
  // The end mark split across reads, and text that merely resembles it.
  EXPECT_EQ(Decode(none, {"\x1b[200~x\x1b[20", "0~y\x1b[2", "01~"}),
            std::vector<std::string>{PasteKey("x\x1b[200~y")});
  // An empty paste gives no key; a paste whose end never comes is what came.
  EXPECT_EQ(Decode(none, {"\x1b[200~\x1b[201~z"}), std::vector<std::string>{"z"});
  EXPECT_EQ(Decode(none, {"\x1b[200~ab"}), std::vector<std::string>{PasteKey("ab")});
  KeyDecoder d(127, none);
  auto now = KeyDecoder::Clock::now();
  d.Feed("\x1b[200~ab", now);
  d.Decode();
  EXPECT_FALSE(d.HasKey());
  EXPECT_EQ(d.PendingWaitMs(now), common::keys::kPasteEndDelayMs);
}

TEST(TerminalKeys, AltBackspaceIsAKeyNotEscThenCtrlBackspace) {
  TerminalKeys none;
  EXPECT_EQ(Decode(none, {"\x1b\x7f"}), std::vector<std::string>{Ext(14)});
  EXPECT_EQ(Decode(none, {"\x1b\x08"}), std::vector<std::string>{Ext(14)});
  EXPECT_EQ(Decode(none, {"\x1bu\x1bR"}), (std::vector<std::string>{Ext(22), Ext(19)}));
}

}  // namespace
