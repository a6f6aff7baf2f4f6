/*
 * Runs the printer set-up on a scripted console inside a scratch directory and checks the bytes it
 * leaves in MOXISET.PRN, moxi.exe and veld.exe, along with the rows it draws. A test writes its
 * files, starts the console, queues the dialogue as keys and then calls RunSetupHere. When the
 * keys run out first, the run throws InputEnded, which lets a test look at the screen or the files
 * at that point. The printer file is a row of 210-byte records: a 10-byte name, 28 offset bytes,
 * then 172 bytes of codes.
 */
#include "moxiset/setup_run.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "common/blocks.h"
#include "common/console.h"
#include "common/failures.h"
#include "common/files.h"
#include "common/scripted.h"
#include "tests/harness/scratch.h"
#include "tests/moxiset/fixtures.h"

namespace {

using testing_support::ReadFile;
using testing_support::ScratchDir;
using testing_support::WriteFile;

// Padded with blanks to the 10 bytes a record gives to the name.
std::string Name(int i) {
  std::string n = "PRINTER" + std::to_string(i);
  n.resize(10, ' ');
  return n;
}

// A file of count definitions named PRINTER1, PRINTER2, ...
std::string PrinterFile(int count) {
  // The code of A varies in length to help tell records apart: PRINTER45 gets 45 % 20 + 1 = 6
  // letters.
  std::string bytes;
  for (int i = 1; i <= count; ++i)
    bytes += moxiset_test::Definition(Name(i), {{'A', std::string(i % 20 + 1, 'a')}});
  return bytes;
}

// n counts from 1, as the selection does: record 2 starts at byte 210.
std::string Record(const std::string& file, int n) { return file.substr((n - 1) * 210, 210); }

// The synthetic program files: blocks at record starts.
std::string MoxiFile() {
  return moxiset_test::ProgramBytes(6300, 1050, moxiset_test::MoxiSettings(), 2940,
                                    moxiset_test::CodeBlock(moxiset_test::MoxiCodes()), 1);
}
std::string VeldFile() {
  return moxiset_test::ProgramBytes(4200, 420, moxiset_test::VeldSettings(), 2100,
                                    moxiset_test::CodeBlock(moxiset_test::VeldCodes()), 2);
}

// A fresh state for each run, so only the files carry anything from one dialogue to the next.
void RunSetupHere() {
  moxiset::SetupState s;
  moxiset::RunSetup(s);
}

TEST(Selection, MissingPrinterFileIsCreatedAndEveryAnswerStartsDefinitionOne) {
  // With no definitions to choose from the number is irrelevant: zero, negative, too large and
  // fractional answers lead to the same new record.
  for (const char* answer : {"\r", "0\r", "1\r", "-3\r", "7\r", "0.5\r"}) {
    SCOPED_TRACE(answer);
    ScratchDir dir;
    common::scripted::Start();
    common::scripted::PushKeys(answer);
    common::scripted::PushKeys("  EPSON LQ-1600K\r");  // leading blanks dropped, cut to 10
    // Letter B gets the value 27, then the characters W and 1, a lone digit standing for itself;
    // an empty answer ends the code and the dot ends the set-up.
    common::scripted::PushKeys("B27\rW\r1\r\r.");
    RunSetupHere();
    std::string file = ReadFile("MOXISET.PRN");
    ASSERT_EQ(file.size(), 210u);
    EXPECT_EQ(file.substr(0, 10), "EPSON LQ-1");
    EXPECT_EQ(common::PrinterCode(file, 'B'), "\x1bW1");
    // An offset byte is the 1-based position where a letter's code begins. A and B both start at
    // 39 (an apostrophe); B takes 39-41, so C and the entries after it hold 42 (an asterisk).
    EXPECT_EQ(file.substr(10, 28), "''" + std::string(26, '*'));
  }
}

// MOXISET.PRN is the set-up's own name: a link planted there, dangling or
// to someone's file, is replaced by the new definitions, never written
// through.
TEST(Selection, PrinterFileReplacesALinkAtItsName) {
  // One link leads to an existing file, the other into a directory that does not exist.
  for (const char* target : {"victim", "elsewhere/new"}) {
    SCOPED_TRACE(target);
    ScratchDir dir;
    WriteFile("victim", "precious\n");
    ASSERT_EQ(symlink(target, "MOXISET.PRN"), 0);
    common::scripted::Start();
    common::scripted::PushKeys("\r");
    common::scripted::PushKeys("EPSON\r");
    common::scripted::PushKeys("B27\r\r.");
    RunSetupHere();
    struct stat st;
    // lstat looks at the name itself; stat would follow a link and report its target as a regular
    // file.
    ASSERT_EQ(lstat("MOXISET.PRN", &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(ReadFile("MOXISET.PRN").substr(0, 5), "EPSON");
    EXPECT_EQ(ReadFile("victim"), "precious\n");
    EXPECT_FALSE(common::FileExists("elsewhere"));
  }
}

TEST(Selection, AnswerThatIsNoNumberIsAskedAgain) {
  ScratchDir dir;
  WriteFile("MOXISET.PRN", PrinterFile(3));
  common::scripted::Start();
  common::scripted::PushKeys("two\r");
  EXPECT_THROW(RunSetupHere(), common::InputEnded);
  // The rejected word is gone: the row ends at the question mark in column 62, and the cursor
  // waits at 64 behind one blank.
  EXPECT_EQ(common::scripted::RowText(8).substr(61), "?");
  EXPECT_EQ(common::CursorRow(), 8);
  EXPECT_EQ(common::CursorCol(), 64);
}

TEST(Selection, LongAnswerStaysOnThePromptRow) {
  ScratchDir dir;
  WriteFile("MOXISET.PRN", PrinterFile(12));
  {
    common::scripted::Start();
    common::scripted::PushKeys("1234567890123456789012345");
    EXPECT_THROW(RunSetupHere(), common::InputEnded);
    // 13 bytes of listing, 48 blanks, the two-byte prompt and 16 digits make 79 columns; further
    // digits are dropped, so the answer cannot wrap onto row 9.
    EXPECT_EQ(common::scripted::RowText(8), "8----PRINTER8" + std::string(48, ' ') + "? 1234567890123456");
    EXPECT_EQ(common::scripted::RowText(9), "9----PRINTER9");
    EXPECT_EQ(common::CursorRow(), 8);
  }
  // Backspace takes back every digit shown, so the answer is the one seen.
  common::scripted::Start();
  common::scripted::PushKeys("1234567890123456789012345");
  // More backspaces than the 16 digits kept; the surplus must do no harm.
  for (int i = 0; i < 25; ++i) common::scripted::PushKeys("\b");
  common::scripted::PushKeys("2\r\r");
  RunSetupHere();
  EXPECT_EQ(common::scripted::RowText(1), "PRINTER TYPE :PRINTER2");
}

TEST(Selection, ListingInColumnsOfTenBesideThePrompt) {
  ScratchDir dir;
  // The ten bytes at the end are no full record and must not be listed as number 39.
  WriteFile("MOXISET.PRN", PrinterFile(38) + "short tail");
  common::scripted::Start();
  EXPECT_THROW(RunSetupHere(), common::InputEnded);  // waiting at the prompt
  // Takes row and column from 1 and returns the 20 bytes of one listing column.
  auto at = [](int row, int col) { return common::scripted::RowBytes(row).substr(col - 1, 20); };
  auto pad = [](std::string s) {
    s.resize(20, ' ');
    return s;
  };
  EXPECT_EQ(at(1, 1), pad("1----PRINTER1"));
  EXPECT_EQ(at(10, 1), pad("10----PRINTER10"));
  EXPECT_EQ(at(1, 21), pad("11----PRINTER11"));
  EXPECT_EQ(at(10, 41), pad("30----PRINTER30"));
  EXPECT_EQ(at(1, 61), pad("31----PRINTER31"));
  // The fourth column runs under the prompt texts.
  EXPECT_EQ(at(4, 61), pad("3PLEASE CHOICE4"));
  EXPECT_EQ(at(5, 61), pad("35----PRINTER35"));
  // The prompt overwrites seven bytes from column 62: "36----PRINTER36" keeps its first byte and
  // its end from INTER on.
  EXPECT_EQ(at(6, 61), pad("31---   INTER36"));
  EXPECT_EQ(at(8, 61), pad("3? ---PRINTER38"));
  EXPECT_EQ(at(9, 61), pad(""));
  EXPECT_EQ(common::scripted::RowBytes(11), std::string(80, ' '));
  EXPECT_EQ(common::CursorRow(), 8);
  EXPECT_EQ(common::CursorCol(), 64);
}

TEST(Selection, ShortListBesideThePrompt) {
  ScratchDir dir;
  WriteFile("MOXISET.PRN", PrinterFile(12));
  common::scripted::Start();
  EXPECT_THROW(RunSetupHere(), common::InputEnded);
  EXPECT_EQ(common::scripted::RowText(1), "1----PRINTER1       11----PRINTER11");
  EXPECT_EQ(common::scripted::RowText(2), "2----PRINTER2       12----PRINTER12");
  EXPECT_EQ(common::scripted::RowText(3), "3----PRINTER3");
  EXPECT_EQ(common::scripted::RowText(4), "4----PRINTER4" + std::string(48, ' ') + "PLEASE CHOICE");
  EXPECT_EQ(common::scripted::RowText(6), "6----PRINTER6" + std::string(48, ' ') + "1---");
  EXPECT_EQ(common::scripted::RowText(8), "8----PRINTER8" + std::string(48, ' ') + "?");
}

TEST(Selection, DefinitionsBeyondTheScreenCanStillBeChosen) {
  ScratchDir dir;
  const std::string before = PrinterFile(45);
  WriteFile("MOXISET.PRN", before);
  common::scripted::Start();
  // Four columns of ten leave room for 40 entries, yet number 45 is accepted because the file
  // holds it.
  common::scripted::PushKeys("45\rZ26\r\r.");
  RunSetupHere();
  for (int r = 1; r <= 25; ++r)
    EXPECT_EQ(common::scripted::RowText(r).find("41----"), std::string::npos);
  std::string after = ReadFile("MOXISET.PRN");
  ASSERT_EQ(after.size(), before.size());
  EXPECT_EQ(after.substr(0, 44 * 210), before.substr(0, 44 * 210));
  EXPECT_EQ(common::PrinterCode(Record(after, 45), 'Z'), "\x1a");
  // Setting Z left the code of A alone.
  EXPECT_EQ(common::PrinterCode(Record(after, 45), 'A'), std::string(6, 'a'));
}

TEST(Selection, PickedNamedDefinitionGoesStraightToItsCodes) {
  ScratchDir dir;
  const std::string before = PrinterFile(12);
  WriteFile("MOXISET.PRN", before);
  common::scripted::Start();
  common::scripted::PushKeys("11.6\r");  // rounded to record 12
  common::scripted::PushKeys("a\r");   // clears A
  common::scripted::PushKeys("C27\r");
  EXPECT_THROW(RunSetupHere(), common::InputEnded);
  EXPECT_EQ(common::scripted::RowText(1), "PRINTER TYPE :PRINTER12");
  EXPECT_EQ(ReadFile("MOXISET.PRN"), before);  // nothing saved without the end key

  common::scripted::Start();
  // Here an empty answer at the letter prompt ends the set-up in place of the dot, and the
  // lower-case "a" stands for letter A.
  common::scripted::PushKeys("12\ra\rC27\rW\r1\r\r\r");
  RunSetupHere();
  std::string after = ReadFile("MOXISET.PRN");
  ASSERT_EQ(after.size(), before.size());
  EXPECT_EQ(after.substr(0, 11 * 210), before.substr(0, 11 * 210));
  std::string rec = Record(after, 12);
  EXPECT_EQ(rec.substr(0, 10), "PRINTER12 ");
  EXPECT_EQ(common::PrinterCode(rec, 'A'), "");
  EXPECT_EQ(common::PrinterCode(rec, 'C'), "\x1bW1");
}

TEST(Selection, BlankNameAndEmptyAnswerLeaveTheFileAndCopyMoxiCodesToVeld) {
  ScratchDir dir;
  std::string prn = PrinterFile(3);
  prn.replace(210, 10, std::string(10, ' '));  // record 2 has no name
  WriteFile("MOXISET.PRN", prn);
  const std::string moxi = MoxiFile(), veld = VeldFile();
  WriteFile("moxi.exe", moxi);
  WriteFile("veld.exe", veld);
  common::scripted::Start();
  // Blanks alone count as no name, which skips the code dialogue; the copying from moxi.exe to
  // veld.exe still takes place.
  common::scripted::PushKeys("2\r   \r");
  RunSetupHere();
  EXPECT_EQ(common::scripted::RowText(1), "TYPE OF PRINTER?");
  EXPECT_EQ(ReadFile("MOXISET.PRN"), prn);
  // Compared inside EXPECT_TRUE so that a failure does not print thousands of bytes.
  EXPECT_TRUE(ReadFile("moxi.exe") == moxi);
  std::string expected = veld;
  // The 10 marker bytes and the 5 closing blanks of the 215-byte block stay as they were; the 200
  // between them are the offsets and codes.
  expected.replace(2100 + 10, 200, moxi.substr(2940 + 10, 200));
  // Of the 59 settings bytes 46 are taken over; the 10 of the marker and the last three are left.
  expected.replace(420 + 10, 46, moxi.substr(1050 + 10, 46));
  EXPECT_TRUE(ReadFile("veld.exe") == expected);
}

TEST(Selection, BlankNamedDefinitionGivenANameStartsAfresh) {
  ScratchDir dir;
  std::string prn = PrinterFile(3);
  prn.replace(210, 10, std::string(10, ' '));
  WriteFile("MOXISET.PRN", prn);
  common::scripted::Start();
  common::scripted::PushKeys("2\rSTAR\rD27\r\r.");
  RunSetupHere();
  std::string after = ReadFile("MOXISET.PRN");
  std::string rec = Record(after, 2);
  // D is the fourth letter, so four entries hold 39 and the rest 40, after its single byte. The
  // old code of A does not survive the new name.
  EXPECT_EQ(rec.substr(0, 38), "STAR      ''''" + std::string(24, '('));
  EXPECT_EQ(rec.substr(38), "\x1b" + std::string(171, ' '));
  EXPECT_EQ(Record(after, 1), Record(prn, 1));
  EXPECT_EQ(Record(after, 3), Record(prn, 3));
}

TEST(Selection, NamedDefinitionWithoutATableIsInitialised) {
  ScratchDir dir;
  std::string prn = "OKI       " + std::string(200, ' ');
  // Stray bytes in the code area, with no table referring to them; initialising has to blank them.
  prn.replace(100, 5, "junk!");
  WriteFile("MOXISET.PRN", prn);
  common::scripted::Start();
  common::scripted::PushKeys("1\r.");
  RunSetupHere();
  EXPECT_EQ(ReadFile("MOXISET.PRN"), "OKI       " + std::string(28, '\'') + std::string(172, ' '));
}

TEST(Selection, NewDefinitionReplacesAShortTail) {
  ScratchDir dir;
  WriteFile("MOXISET.PRN", PrinterFile(2) + "tail of 20 bytes....");
  common::scripted::Start();
  // The new record goes to byte 420, the end of the last whole record and over the tail, so the
  // file becomes 3 * 210 = 630 bytes long.
  common::scripted::PushKeys("0\rNEC\r.");
  RunSetupHere();
  std::string after = ReadFile("MOXISET.PRN");
  ASSERT_EQ(after.size(), 630u);
  EXPECT_EQ(after.substr(0, 420), PrinterFile(2));
  EXPECT_EQ(Record(after, 3), "NEC       " + std::string(28, '\'') + std::string(172, ' '));
}

TEST(Selection, ControlBytesOfANameShowAsBlanks) {
  ScratchDir dir;
  std::string prn = PrinterFile(3);
  // Ten bytes holding a terminal colour sequence, a bell and a carriage return among others; sent
  // to a screen as they are, they would act on it instead of showing.
  prn.replace(210, 10, "\x1b[31mX\a\r\x7f\x01");
  WriteFile("MOXISET.PRN", prn);
  common::scripted::Start();
  common::scripted::PushKeys("2\r");
  EXPECT_THROW(RunSetupHere(), common::InputEnded);  // waiting for a letter
  EXPECT_EQ(common::scripted::RowText(1), "PRINTER TYPE : [31mX");
  common::scripted::Start();
  EXPECT_THROW(RunSetupHere(), common::InputEnded);
  EXPECT_EQ(common::scripted::RowBytes(2).substr(0, 20), "2---- [31mX         ");
  // The blanks are for display only; the name on disk is unchanged.
  EXPECT_EQ(ReadFile("MOXISET.PRN"), prn);
}

TEST(Selection, DamagedOffsetTablesStayInsideTheirRecords) {
  // In turn: offsets far beyond the record, descending offsets, offsets below the first code
  // position 39, and a valid start followed by 211, one past the end of the record.
  const std::vector<std::string> tables = {
      std::string(28, '\xff'),
      "ZYXWVUTSRQPONMLKJIHGFEDCBA@?",
      std::string(28, '\x01'),
      "'" + std::string(27, '\xd3'),
  };
  for (const std::string& table : tables) {
    ScratchDir dir;
    std::string prn = PrinterFile(3);
    prn.replace(210 + 10, 28, table);
    WriteFile("MOXISET.PRN", prn);
    common::scripted::Start();
    common::scripted::PushKeys("2\r");
    std::string keys;
    // 26 codes of three bytes need 78 of the 172 bytes, so they fit once the table is usable.
    for (char l = 'A'; l <= 'Z'; ++l) keys += std::string(1, l) + "65\r66\r67\r\r";
    common::scripted::PushKeys(keys + "Z\r.");
    RunSetupHere();
    std::string after = ReadFile("MOXISET.PRN");
    ASSERT_EQ(after.size(), prn.size());
    EXPECT_EQ(Record(after, 1), Record(prn, 1));
    EXPECT_EQ(Record(after, 3), Record(prn, 3));
    std::string rec = Record(after, 2);
    EXPECT_EQ(rec.substr(0, 10), "PRINTER2  ");
    // A usable table starts no lower than 39, does not descend and stays within 210.
    int previous = 39;
    for (int k = 1; k <= 28; ++k) {
      // Without the cast a value above 127 would turn negative where char is signed.
      int v = static_cast<unsigned char>(rec[9 + k]);
      EXPECT_GE(v, previous);
      EXPECT_LE(v, 210);
      previous = v;
    }
    EXPECT_EQ(common::PrinterCode(rec, 'A'), "ABC");
  }
}

TEST(Selection, InputEndingLeavesEveryFileAsItWas) {
  ScratchDir dir;
  const std::string prn = PrinterFile(2), moxi = MoxiFile(), veld = VeldFile();
  WriteFile("MOXISET.PRN", prn);
  WriteFile("moxi.exe", moxi);
  WriteFile("veld.exe", veld);
  // The input stops at the choice, at the name prompt, within the name, within a code and at the
  // letter prompt after a finished code; saving has to wait for the end key.
  for (const char* keys : {"", "0\r", "0\rNEW", "1\rB27\r", "0\rNEW\rB27\r\r"}) {
    common::scripted::Start();
    common::scripted::PushKeys(keys);
    EXPECT_THROW(RunSetupHere(), common::InputEnded) << keys;
    EXPECT_EQ(ReadFile("MOXISET.PRN"), prn);
    EXPECT_TRUE(ReadFile("moxi.exe") == moxi);
    EXPECT_TRUE(ReadFile("veld.exe") == veld);
  }
}

}  // namespace
