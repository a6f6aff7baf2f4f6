/*
 * Checks how a printer definition is edited: codes are spliced into a 210-byte record, a broken
 * offset table is repaired, and typed answers become code bytes. The record is a 10-byte name, 28
 * one-byte entries and a code area of 172 bytes starting at byte 39. Entry k holds the place,
 * counted from 1, where the code of letter k starts, and entry k + 1 where it ends, so a code that
 * changes its length moves the later entries. ReadCode collects typed bytes until an answer ends
 * the code, and EditCodes repeats this letter by letter on the definition in the setup state.
 */
#include "moxiset/code_editor.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "common/blocks.h"
#include "common/failures.h"
#include "common/scripted.h"
#include "moxiset/printer_file.h"
#include "tests/moxiset/fixtures.h"

namespace {

using moxiset_test::Codes;
using moxiset_test::Definition;
using moxiset_test::TableOf;

// Every letter's code as the printing routines would read it, and blanks
// after the used part of the code area.
void ExpectCodes(const std::string& d, const Codes& codes) {
  // The size comes first because the lines below index into the record.
  ASSERT_EQ(d.size(), 210u);
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    auto it = codes.find(letter);
    EXPECT_EQ(common::PrinterCode(d, letter), it == codes.end() ? "" : it->second)
        << "letter " << letter;
  }
  // Entry 27, at index 36, is the place just behind Z's code. With the value 90 the blanks start
  // at index 89 and number 211 - 90 = 121. The cast matters because entries over 127 would be
  // negative in a signed char.
  int end = static_cast<unsigned char>(d[36]);
  EXPECT_EQ(d.substr(end - 1), std::string(211 - end, ' '));
}

TEST(Splicing, ShippedCodesGiveTheShippedTables) {
  std::string moxi = Definition("poiuytrewq", moxiset_test::MoxiCodes());
  // Entries are shown as characters: "'" is 39 and "4" is 52, so A has 13 bytes. The five "=" in a
  // row mean that E to H have no code.
  EXPECT_EQ(TableOf(moxi), "'47:=====DGJQQQQQQQQXXXXXYZZ");
  ExpectCodes(moxi, moxiset_test::MoxiCodes());
  std::string veld = Definition("poiuytrewq", moxiset_test::VeldCodes());
  EXPECT_EQ(TableOf(veld), "'*069;=?AACEEEEEGIII[^aaabcc");
  ExpectCodes(veld, moxiset_test::VeldCodes());
}

struct SpliceCase {
  const char* what;
  char letter;
  std::string code;
  std::string table;  // expected entries 1-28
};

TEST(Splicing, TableOfCases) {
  // The shift is the new length minus the old one. Clearing B's 3 bytes turns "7" (55) into "4"
  // (52) and lowers all entries behind it by 3; cutting A from 13 bytes to 1 lowers them by 12, so
  // "4" becomes "(".
  const std::vector<SpliceCase> cases = {
      {"empty code clears the letter and lowers the later entries", 'B', "",
       "'447:::::ADGNNNNNNNNUUUUUVWW"},
      {"code for an empty letter raises the later entries", 'E', "\x1b" "E",
       "'47:=????FILSSSSSSSSZZZZZ[\\\\"},
      {"shorter code", 'T', "\x1bT", "'47:=====DGJQQQQQQQQSSSSSTUU"},
      {"same length keeps the table", 'B', "\x1b" "E1", "'47:=====DGJQQQQQQQQXXXXXYZZ"},
      {"last letter moves the end entries", 'Z', "\x1a\x1a", "'47:=====DGJQQQQQQQQXXXXXY[["},
      {"first letter", 'A', "x", "'(+.111118;>EEEEEEEELLLLLMNN"},
  };
  for (const SpliceCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::string d = Definition("EPSON", moxiset_test::MoxiCodes());
    // SpliceCode takes the letter's number, with A as 1.
    moxiset::SpliceCode(d, c.letter - 'A' + 1, c.code);
    EXPECT_EQ(TableOf(d), c.table);
    Codes expected = moxiset_test::MoxiCodes();
    expected[c.letter] = c.code;
    if (c.code.empty()) expected.erase(c.letter);
    ExpectCodes(d, expected);
    EXPECT_EQ(d.substr(0, 10), "EPSON     ");
  }
}

TEST(Splicing, FullCodeAreaLosesBytesPastTheRecordAndCapsEntries) {
  // 5 + 7*20 + 20 + 7 = 172 bytes: the whole code area.
  Codes codes{{'A', std::string(5, 'a')}, {'I', std::string(20, 'i')}, {'J', std::string(7, 'j')}};
  for (char l = 'B'; l <= 'H'; ++l) codes[l] = std::string(20, l);
  std::string d = Definition("FULL", codes);
  // The end would be 39 + 172 = 211, one past the record, so the entry stays at 210 although byte
  // 210 still belongs to J's code.
  ASSERT_EQ(static_cast<unsigned char>(d[36]), 210);  // entry 27 capped
  ASSERT_EQ(d[209], 'j');

  // A grows from 5 to 20 bytes, which pushes 15 bytes out of the record: all 7 of J and the last 8
  // of I.
  moxiset::SpliceCode(d, 1, std::string(20, 'A'));

  ASSERT_EQ(d.size(), 210u);
  EXPECT_EQ(d.substr(0, 10), "FULL      ");
  EXPECT_EQ(d.substr(38, 20), std::string(20, 'A'));
  std::vector<int> entries;
  for (int k = 1; k <= 28; ++k) entries.push_back(static_cast<unsigned char>(d[9 + k]));
  std::vector<int> expected = {39};
  for (int k = 2; k <= 9; ++k) expected.push_back(39 + 20 + (k - 2) * 20);  // B-I moved by 15
  // J would now start at 219, so this entry and the later ones are held at 210.
  for (int k = 10; k <= 28; ++k) expected.push_back(210);
  EXPECT_EQ(entries, expected);
  for (char l = 'B'; l <= 'H'; ++l) EXPECT_EQ(common::PrinterCode(d, l), std::string(20, l));
  // I kept the 12 of its bytes that still fit in the record; J's are lost.
  EXPECT_EQ(d.substr(198), std::string(12, 'i'));
  EXPECT_EQ(d.find('j'), std::string::npos);
}

TEST(Splicing, DamagedTableStaysInsideTheRecord) {
  const std::vector<std::string> tables = {
      std::string(28, '\xff'),                      // every entry beyond 210
      std::string(28, '\0'),                        // every entry before the code area
      "ZYXWVUTSRQPONMLKJIHGFEDCBA@?",               // decreasing
      std::string("'''''") + std::string(23, '\xd3'),  // 211 onwards
  };
  for (const std::string& table : tables) {
    // Each bad table meets a splice at each of the 26 letters. The entries behind the letter are
    // compared, as those are the ones a change of length moves.
    for (int k = 1; k <= 26; ++k) {
      std::string d = "DAMAGED   " + table + std::string(172, 'c');
      moxiset::SpliceCode(d, k, std::string(20, 'n'));
      ASSERT_EQ(d.size(), 210u);
      EXPECT_EQ(d.substr(0, 10), "DAMAGED   ");
      for (int j = k + 1; j <= 28; ++j) {
        int v = static_cast<unsigned char>(d[9 + j]);
        EXPECT_GE(v, 39);
        EXPECT_LE(v, 210);
      }
    }
  }
}

TEST(Splicing, RepairedDamagedTableTakesCodesAgain) {
  std::string sound = Definition("EPSON", moxiset_test::MoxiCodes());
  std::string repaired = sound;
  moxiset::RepairOffsetTable(repaired);
  // Repair leaves a sound record untouched, byte for byte.
  EXPECT_EQ(repaired, sound);

  // Broken end entries: the letters with sound entries keep their codes.
  std::string tail = sound;
  // Indexes 36 and 37 are entries 27 and 28. Without them the end of Z's code is unknown, so Z is
  // emptied and both fall back to its start, "Y".
  tail[36] = tail[37] = '\xff';
  moxiset::RepairOffsetTable(tail);
  Codes kept = moxiset_test::MoxiCodes();
  kept.erase('Z');
  ExpectCodes(tail, kept);
  EXPECT_EQ(TableOf(tail), "'47:=====DGJQQQQQQQQXXXXXYYY");

  // A broken entry empties both letters it bounds: no letter is left
  // with a code that runs on over its neighbour's bytes.
  struct Broken {
    const char* what;
    // Pairs of entry number and bad value; emptied names the letters that lose their codes.
    std::vector<std::pair<int, char>> entries;
    std::string emptied;
  };
  // Entry 2 is both the start of B and the end of A, so one bad value costs both codes. Entries 10
  // to 12 start J, K and L, and entry 10 also ends I, which makes four letters.
  const std::vector<Broken> cases = {
      {"start of B beyond 210", {{2, '\xff'}}, "AB"},
      {"start of A before the code area: always 39", {{1, '\0'}}, ""},
      {"starts of J, K and L decreasing", {{10, '\x01'}, {11, '\x01'}, {12, '\x01'}}, "IJKL"},
      {"start of E below D's", {{5, '\''}}, "DE"},
      {"start of Z beyond 210", {{26, '\xd3'}}, "YZ"},
  };
  for (const Broken& c : cases) {
    SCOPED_TRACE(c.what);
    std::string broken = sound;
    for (const auto& [k, v] : c.entries) broken[9 + k] = v;
    moxiset::RepairOffsetTable(broken);
    Codes expected = moxiset_test::MoxiCodes();
    for (char l : c.emptied) expected.erase(l);
    ExpectCodes(broken, expected);
    EXPECT_EQ(broken.substr(0, 10), sound.substr(0, 10));
  }

  // Ten falling entries, four that are too high or too low, and fourteen of 224 make up the 28.
  std::string d = "DAMAGED   ZYXWVUTSRQ\xff\xff\x01\x02" + std::string(14, '\xe0') + std::string(172, 'c');
  moxiset::RepairOffsetTable(d);
  for (int k = 1; k <= 28; ++k) {
    int v = static_cast<unsigned char>(d[9 + k]);
    // After the repair the entries never fall, and the first is at least 39.
    EXPECT_GE(v, k == 1 ? 39 : static_cast<unsigned char>(d[8 + k]));
    EXPECT_LE(v, 210);
  }
  moxiset::SpliceCode(d, 3, "\x1bW1");
  EXPECT_EQ(common::PrinterCode(d, 'C'), "\x1bW1");
}

TEST(CodeEntry, AnswersGiveBytesOrEndTheCode) {
  // A single character stands for itself, so "7" gives 55 and "0" gives 48. Longer answers are
  // read as numbers: "07" gives 7, "AB" gives 0, "2.5" rounds to 3 and "&H1B" is hexadecimal. An
  // empty answer or a number outside 0 to 255 gives no byte.
  const std::vector<std::pair<std::string, std::optional<int>>> cases = {
      {"", std::nullopt}, {"7", 55},     {"07", 7},          {"300", std::nullopt},
      {"-1", std::nullopt}, {"255", 255}, {"256", std::nullopt}, {"0", 48},
      {"00", 0},          {" 27", 27},   {"2.5", 3},         {"W", 87},
      {"AB", 0},          {"&H1B", 27},  {"1E300", std::nullopt}, {" ", 32},
  };
  for (const auto& [answer, value] : cases)
    EXPECT_EQ(moxiset::CodeByte(answer), value) << "answer \"" << answer << "\"";
}

TEST(CodeEntry, TwentyBytesEndWithoutATwentyFirstPrompt) {
  common::scripted::Start();
  // The numbers 65 to 84 are the letters A to T.
  for (int i = 0; i < 20; ++i) common::scripted::PushKeys(std::to_string(65 + i) + "\r");
  common::scripted::PushKeys("X");
  std::string code = moxiset::ReadCode();
  EXPECT_EQ(code, "ABCDEFGHIJKLMNOPQRST");
  // The "X" is still queued, so no twenty-first answer was read.
  EXPECT_EQ(common::scripted::QueuedKeys(), 1);
  std::string shown;
  for (int r = 1; r <= 25; ++r) shown += common::scripted::RowText(r) + "\n";
  EXPECT_NE(shown.find("Code 20    ? 84\n"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("Code 21"), std::string::npos) << shown;
}

TEST(CodeEntry, OutOfRangeAnswerEndsTheCodeUnstored) {
  for (const char* stop : {"300\r", "-1\r", "\r"}) {
    common::scripted::Start();
    // 27 gives ESC and "W" stands for itself; the stop answer adds nothing to the code.
    common::scripted::PushKeys(std::string("27\rW\r") + stop + "66\r");
    EXPECT_EQ(moxiset::ReadCode(), "\x1bW") << stop;
    EXPECT_EQ(common::scripted::QueuedKeys(), 3) << stop;  // "66\r" is left
  }
}

TEST(CodeEditing, ScreenAndLettersAsTyped) {
  common::scripted::Start();
  moxiset::SetupState s;
  s.definition = Definition("EPSON LQ", moxiset_test::MoxiCodes());
  common::scripted::PushKeys("b\r");           // lower case counts; empty first answer
  common::scripted::PushKeys("E27\rW\r1\r\r");  // ESC "W1" for E
  common::scripted::PushKeys("C27");            // input ends in the middle
  // The input ends inside C's code. The new byte is not spliced in, so C keeps its old code while
  // the finished changes to B and E stay.
  EXPECT_THROW(moxiset::EditCodes(s), common::InputEnded);
  EXPECT_EQ(common::scripted::RowText(1), "PRINTER TYPE :EPSON LQ");
  EXPECT_EQ(common::scripted::RowText(2), "Input A or B or C ...^C");
  EXPECT_EQ(common::scripted::RowText(3), "Code 1    ? 27");
  Codes expected = moxiset_test::MoxiCodes();
  expected.erase('B');
  expected['E'] = "\x1bW1";
  ExpectCodes(s.definition, expected);
}

TEST(CodeEditing, KeyThatIsNoLetterEndsEditing) {
  for (std::string key : {std::string("."), std::string("\r"), std::string("\x1b"),
                          std::string(1, '\0') + "\x3b"}) {
    common::scripted::Start();
    moxiset::SetupState s;
    s.definition = Definition("EPSON", moxiset_test::MoxiCodes());
    // Clearing A first shows that editing was under way before the key that ends it.
    common::scripted::PushKeys("A\r");
    if (key[0] == '\0')
      common::scripted::PushScan(key[1]);
    else
      common::scripted::PushKeys(key);
    common::scripted::PushKeys("B\r");
    moxiset::EditCodes(s);
    // "B" and its Enter must still be queued; had editing gone on, they would have cleared B's
    // code.
    EXPECT_EQ(common::scripted::QueuedKeys(), 2);
    EXPECT_EQ(common::PrinterCode(s.definition, 'A'), "");
    EXPECT_EQ(common::PrinterCode(s.definition, 'B'), "\x1bIB");
  }
}

}  // namespace
