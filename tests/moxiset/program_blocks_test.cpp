/*
 * Checks which bytes WriteProgramBlocks changes in moxi.exe and veld.exe, and which note it
 * returns. Each test writes synthetic program files into a scratch directory, runs the call, and
 * compares the files with copies patched by hand at the offsets where the blocks were placed. The
 * patches follow one pattern: 200 bytes of codes go 10 bytes into a code block, and 46 bytes of
 * settings go 10 bytes into veld.exe's settings block. An empty note means that both programs were
 * fully updated.
 */
#include "moxiset/program_blocks.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "common/files.h"
#include "tests/harness/scratch.h"
#include "tests/moxiset/fixtures.h"

namespace {

using testing_support::ReadFile;
using testing_support::ScratchDir;
using testing_support::WriteFile;

// moxi.exe's settings carry a record cache and reserved bytes so that the
// copy of positions 11-56 shows; veld.exe's positions 57-59 must survive.
std::string MoxiSettingsBlock() {
  std::string s = moxiset_test::MoxiSettings();
  s.replace(12, 4, "684 ");
  s.replace(16, 8, "RESERVED");
  s.replace(29, 10, "11-30-2026");
  return s;
}
std::string VeldSettingsBlock() {
  std::string s = moxiset_test::VeldSettings();
  // Offsets 56-58 lie just past the copied range, offsets 10-55, so a copy that is one byte too
  // long would overwrite the x.
  s.replace(56, 3, "xyz");
  return s;
}

std::string Chosen() {
  return moxiset_test::Definition("EPSON", {{'B', "\x1bW1"}, {'Z', "\x1a"}});
}

// With noPrinter set the definition stays at its default, as the codes for veld.exe must then come
// from moxi.exe.
moxiset::SetupState State(bool noPrinter) {
  moxiset::SetupState s;
  s.noPrinter = noPrinter;
  if (!noPrinter) s.definition = Chosen();
  return s;
}

// Block positions are 0-based file offsets, and a record is 210 bytes long.
struct Layout {
  const char* what;
  long moxiSize, moxiSettings, moxiCodes;
  long veldSize, veldSettings, veldCodes;
};

// Moxi and Veld use different filler seeds, so at equal offsets the two files differ and filler
// copied across by mistake would show.
std::string Moxi(const Layout& l) {
  return moxiset_test::ProgramBytes(l.moxiSize, l.moxiSettings, MoxiSettingsBlock(), l.moxiCodes,
                                    moxiset_test::CodeBlock(moxiset_test::MoxiCodes()), 1);
}
std::string Veld(const Layout& l) {
  return moxiset_test::ProgramBytes(l.veldSize, l.veldSettings, VeldSettingsBlock(), l.veldCodes,
                                    moxiset_test::CodeBlock(moxiset_test::VeldCodes()), 2);
}

// All four offsets are multiples of 210: 1050 is 5 records in, 2940 is 14, 420 is 2 and 2100 is
// 10.
const Layout kPlain{"blocks at record starts", 6300, 1050, 2940, 4200, 420, 2100};

TEST(ProgramBlocks, WritesOnlyTheOwnedPositions) {
  // The other layouts move blocks across record boundaries. At 210 * 20 + 205 only 5 bytes of the
  // code marker fit in the record, and at 210 * 7 + 206 only 4 of the settings marker; at 210 * 2
  // + 170 the 10-byte marker leaves 30 bytes, fewer than the 46 to be copied.
  const std::vector<Layout> layouts = {
      kPlain,
      {"code block starting in the last bytes of a record", 6300, 1050, 210 * 20 + 205,
       4200, 420, 210 * 8 + 203},
      {"code block running on into the next record", 6300, 1050, 210 * 12 + 100,
       4200, 420, 210 * 4 + 150},
      {"settings with fewer than 46 bytes after the marker in the record", 6300,
       210 * 2 + 170, 2940, 4200, 210 * 3 + 180, 2100},
      {"settings marker across a record boundary", 6300, 210 * 7 + 206, 2940, 4200,
       210 * 6 + 205, 2100},
  };
  for (const Layout& l : layouts) {
    for (bool noPrinter : {false, true}) {
      SCOPED_TRACE(std::string(l.what) + (noPrinter ? ", no printer" : ", printer chosen"));
      ScratchDir dir;
      const std::string moxi = Moxi(l), veld = Veld(l);
      WriteFile("moxi.exe", moxi);
      WriteFile("veld.exe", veld);

      EXPECT_EQ(moxiset::WriteProgramBlocks(State(noPrinter)), "");

      // Without a printer, moxi.exe's own codes are the source: moxi.exe stays as it was and
      // veld.exe receives those codes.
      std::string source = noPrinter ? moxi.substr(l.moxiCodes, 210) : Chosen();
      std::string expectedMoxi = moxi;
      // Replacing 200 bytes from offset 10 leaves the 10-byte marker and the 5 blanks after the
      // definition untouched.
      if (!noPrinter) expectedMoxi.replace(l.moxiCodes + 10, 200, source.substr(10));
      std::string expectedVeld = veld;
      expectedVeld.replace(l.veldCodes + 10, 200, source.substr(10));
      expectedVeld.replace(l.veldSettings + 10, 46, MoxiSettingsBlock().substr(10, 46));
      // Comparing inside EXPECT_TRUE keeps a mismatch from printing two binaries of thousands of
      // bytes.
      EXPECT_TRUE(ReadFile("moxi.exe") == expectedMoxi);
      ASSERT_TRUE(ReadFile("veld.exe") == expectedVeld);
      // The block is spelled out in full as a check that doesn't rely on the replace offsets
      // above: marker, moxi.exe's 46 bytes with cache, reserved bytes and date, then veld.exe's
      // own last three.
      EXPECT_EQ(ReadFile("veld.exe").substr(l.veldSettings, 59),
                "8203746159" "23684 RESERVED3" "18  11-30-20261 2 0 7" "          xyz");
    }
  }
}

TEST(ProgramBlocks, NoVeldUpdatesMoxiOnly) {
  ScratchDir dir;
  const std::string moxi = Moxi(kPlain);
  WriteFile("moxi.exe", moxi);
  EXPECT_EQ(moxiset::WriteProgramBlocks(State(false)), "no veld.exe in this directory: only moxi.exe was changed.");
  std::string expected = moxi;
  expected.replace(kPlain.moxiCodes + 10, 200, Chosen().substr(10));
  EXPECT_TRUE(ReadFile("moxi.exe") == expected);
  // Both spellings are checked because they are different files where names are case-sensitive.
  EXPECT_FALSE(common::FileExists("veld.exe"));
  EXPECT_FALSE(common::FileExists("VELD.EXE"));
}

TEST(ProgramBlocks, ShortOrMarkerlessMoxiLeavesBothFilesUnchanged) {
  std::string codes = moxiset_test::CodeBlock(moxiset_test::MoxiCodes());
  // Each case fails on the length or on the code block, even where a settings block is present. In
  // the last one the code block starts at 6085, five bytes before the final record at 6090, and
  // ends with the file; it is expected not to be found.
  const std::vector<std::pair<const char*, std::string>> moxis = {
      {"5000 bytes", moxiset_test::ProgramBytes(5000, 420, MoxiSettingsBlock(), 1050, codes, 1)},
      {"no printer-code marker", moxiset_test::ProgramBytes(6300, 420, MoxiSettingsBlock(), -1, "", 1)},
      {"no marker at all", moxiset_test::ProgramBytes(6300, -1, "", -1, "", 1)},
      {"marker only in the last complete record",
       moxiset_test::ProgramBytes(6300, 420, MoxiSettingsBlock(), 6300 - 215, codes, 1)},
  };
  for (const auto& [what, moxi] : moxis) {
    for (bool noPrinter : {false, true}) {
      SCOPED_TRACE(what);
      ScratchDir dir;
      const std::string veld = Veld(kPlain);
      WriteFile("moxi.exe", moxi);
      WriteFile("veld.exe", veld);
      std::string note = moxiset::WriteProgramBlocks(State(noPrinter));
      // Only the common ending of the note is compared, since the reason before it differs from
      // case to case.
      EXPECT_NE(note.find("no program was changed"), std::string::npos) << note;
      EXPECT_TRUE(ReadFile("moxi.exe") == moxi);
      EXPECT_TRUE(ReadFile("veld.exe") == veld);
    }
  }
  ScratchDir dir;
  EXPECT_EQ(moxiset::WriteProgramBlocks(State(false)),  // no moxi.exe at all
            "no moxi.exe in this directory: no program was changed.");
  EXPECT_FALSE(common::FileExists("moxi.exe"));
  EXPECT_FALSE(common::FileExists("veld.exe"));
}

// Together with the 5000-byte case above this pins the limit: 5000 bytes are refused and 5001
// accepted, although 5001 is not a whole number of records.
TEST(ProgramBlocks, MoxiOfJustOver5000BytesIsWritten) {
  ScratchDir dir;
  std::string moxi = moxiset_test::ProgramBytes(
      5001, 420, MoxiSettingsBlock(), 1050, moxiset_test::CodeBlock(moxiset_test::MoxiCodes()), 1);
  WriteFile("moxi.exe", moxi);
  moxiset::WriteProgramBlocks(State(false));
  moxi.replace(1050 + 10, 200, Chosen().substr(10));
  EXPECT_TRUE(ReadFile("moxi.exe") == moxi);
}

TEST(ProgramBlocks, MoxiWithoutSettingsMarkerKeepsItsNewCodesAndLeavesVeld) {
  ScratchDir dir;
  std::string moxi = moxiset_test::ProgramBytes(
      6300, -1, "", 2940, moxiset_test::CodeBlock(moxiset_test::MoxiCodes()), 1);
  const std::string veld = Veld(kPlain);
  WriteFile("moxi.exe", moxi);
  WriteFile("veld.exe", veld);
  EXPECT_EQ(moxiset::WriteProgramBlocks(State(false)), "moxi.exe holds no settings block: veld.exe was not changed.");
  moxi.replace(2940 + 10, 200, Chosen().substr(10));
  EXPECT_TRUE(ReadFile("moxi.exe") == moxi);
  EXPECT_TRUE(ReadFile("veld.exe") == veld);
}

TEST(ProgramBlocks, VeldShortOrWithoutMarkers) {
  std::string veldCodes = moxiset_test::CodeBlock(moxiset_test::VeldCodes());
  struct Case {
    const char* what;
    std::string veld;
    // The flags tell which patches to expect in veld.exe; an offset is used only when its flag is
    // set, hence the zeros.
    bool codesWritten, settingsWritten;
    long codesAt, settingsAt;
    const char* note;
  };
  // The length limit for veld.exe lies between 2000 and 2001 bytes. The two missing markers act
  // differently: without a code block the settings aren't copied either, while without a settings
  // block the codes still are.
  const std::vector<Case> cases = {
      {"2000 bytes", moxiset_test::ProgramBytes(2000, 420, VeldSettingsBlock(), 1050, veldCodes, 2),
       false, false, 1050, 420,
       "veld.exe is too short for a program file of the suite (2000 bytes): only moxi.exe was changed."},
      {"2001 bytes", moxiset_test::ProgramBytes(2001, 420, VeldSettingsBlock(), 1050, veldCodes, 2),
       true, true, 1050, 420, ""},
      {"no printer-code marker",
       moxiset_test::ProgramBytes(4200, 420, VeldSettingsBlock(), -1, "", 2), false, false, 0, 420,
       "veld.exe holds no printer-code block: only moxi.exe was changed."},
      {"no settings marker", moxiset_test::ProgramBytes(4200, -1, "", 1050, veldCodes, 2), true,
       false, 1050, 0, "veld.exe holds no settings block: it got the printer codes only."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    std::string moxi = Moxi(kPlain);
    WriteFile("moxi.exe", moxi);
    WriteFile("veld.exe", c.veld);
    EXPECT_EQ(moxiset::WriteProgramBlocks(State(false)), c.note);
    // Whatever happens to veld.exe, moxi.exe must have received the chosen codes.
    moxi.replace(kPlain.moxiCodes + 10, 200, Chosen().substr(10));
    EXPECT_TRUE(ReadFile("moxi.exe") == moxi);
    std::string veld = c.veld;
    if (c.codesWritten) veld.replace(c.codesAt + 10, 200, Chosen().substr(10));
    if (c.settingsWritten) veld.replace(c.settingsAt + 10, 46, MoxiSettingsBlock().substr(10, 46));
    EXPECT_TRUE(ReadFile("veld.exe") == veld);
  }
}

TEST(ProgramBlocks, KeepsPermissionsAndNamesInAnyCase) {
  ScratchDir dir;
  WriteFile("MOXI.EXE", Moxi(kPlain));
  WriteFile("Veld.Exe", Veld(kPlain));
  ASSERT_EQ(chmod("MOXI.EXE", 0751), 0);
  ASSERT_EQ(chmod("Veld.Exe", 0700), 0);
  moxiset::WriteProgramBlocks(State(false));
  struct stat st;
  ASSERT_EQ(stat("MOXI.EXE", &st), 0);
  // The mask 07777 drops the file-type bits that st_mode also carries.
  EXPECT_EQ(st.st_mode & 07777, 0751u);
  ASSERT_EQ(stat("Veld.Exe", &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0700u);
  // This shows that the files really were written; otherwise unchanged permissions would prove
  // nothing.
  EXPECT_EQ(ReadFile("MOXI.EXE").substr(kPlain.moxiCodes + 10, 200), Chosen().substr(10));
  EXPECT_EQ(ReadFile("Veld.Exe").substr(kPlain.veldCodes + 10, 200), Chosen().substr(10));
  std::vector<std::string> names;
  // The directory must hold just the two files, so neither a leftover temporary file nor a second
  // spelling of a name goes unnoticed. Iteration order is unspecified, hence the sort.
  for (const auto& e : std::filesystem::directory_iterator(dir.path()))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"MOXI.EXE", "Veld.Exe"}));
}

}  // namespace
