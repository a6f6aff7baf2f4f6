// Ctrl+J through the editor on small hand-made help files: what the
// screen shows on each page and when the document comes back.
#include <string>
#include <vector>

#include "common/files.h"
#include "tests/moxi/core/editor_fixture.h"

using namespace core_test;

namespace {

constexpr char kCtrlJ[] = "\x0a";

// A help file of 80-byte records, built record by record.
class Ovl {
 public:
  explicit Ovl(int records) : bytes_(static_cast<size_t>(records) * 80, ' ') {}
  // A page at header record p: space link, links of keys 1-9, text lines.
  Ovl& Page(int p, int space, std::vector<int> digits, std::vector<std::string> lines) {
    std::string header(80, ' ');
    header.replace(2, 10, "qwertyuiop");
    auto link = [&](int pos, int value) {
      std::string t = std::to_string(value);
      t.insert(0, 3 - t.size(), ' ');
      header.replace(pos - 1, 3, t);
    };
    if (space >= 0) link(13, space);
    for (size_t d = 1; d <= digits.size(); ++d)
      if (digits[d - 1] >= 0) link(3 * static_cast<int>(d) + 13, digits[d - 1]);
    Put(p, header);
    for (size_t k = 0; k < lines.size(); ++k) {
      // Positions 1-2 and 77-80 are not shown.
      std::string rec = "##" + lines[k];
      rec.resize(76, ' ');
      rec += "####";
      Put(p + 1 + static_cast<int>(k), rec);
    }
    return *this;
  }
  void Write(const std::string& name = "moxi.ovl") const { testing_support::WriteFile(name, bytes_); }
  size_t size() const { return bytes_.size(); }

 private:
  void Put(int record, const std::string& rec) { bytes_.replace((record - 1) * 80, 80, rec); }
  std::string bytes_;
};

std::vector<std::string> Rows() {
  std::vector<std::string> rows;
  for (int r = 1; r <= 25; ++r) rows.push_back(RowBytes(r));
  return rows;
}

class Help : public EditorTest {
 protected:
  void StartDoc(const std::string& settings = "") {
    Start(NumberedLines(1, 30), settings);
    Goto(5, 4);
    ASSERT_EQ(moxi::test::RunUntilIdle(), Outcome::Idle);
    document_ = Rows();
  }
  void ExpectDocumentBack(std::pair<int, int> cursor = {5, 4}) {
    EXPECT_EQ(Rows(), document_);
    EXPECT_EQ(Cursor(), cursor);
    EXPECT_EQ(E().lineCount, 30);
    EXPECT_FALSE(E().modified);
  }
  std::vector<std::string> document_;
};

// Pages at records 1 and 12, the file 23 records long (past page 12).
Ovl TwoPages(int extraRecords = 1) {
  Ovl ovl(22 + extraRecords);
  ovl.Page(1, 12, {12, 1, -1}, {"first page", "", "  1 second page"})
      .Page(12, 1, {1}, {"second page", "line two"});
  return ovl;
}

TEST_F(Help, ShowsTheFirstPageOverTheDocument) {
  TwoPages().Write();
  StartDoc();
  ASSERT_EQ(Press(kCtrlJ), Outcome::InputEnded);  // waits for a key
  EXPECT_EQ(RowText(1), "  first page");
  EXPECT_EQ(RowText(2), "");  // rows 1-10 cleared over the full width
  EXPECT_EQ(RowText(3), "    1 second page");
  for (int r = 4; r <= 10; ++r) EXPECT_EQ(RowText(r), "") << r;
  EXPECT_EQ(RowText(11), std::string(79, '-'));
  EXPECT_EQ(RowText(12), "line 12");  // the document below the rule
}

TEST_F(Help, DigitAndSpaceFollowLinksAndOtherKeysLeave) {
  TwoPages().Write();
  StartDoc();
  moxi::test::Queue(kCtrlJ);
  moxi::test::Queue("1");
  ASSERT_EQ(moxi::test::RunUntilIdle(), Outcome::InputEnded);
  EXPECT_EQ(RowText(1), "  second page");
  EXPECT_EQ(RowText(2), "  line two");
  EXPECT_EQ(RowText(3), "");
  // A dialogue left waiting is abandoned: start again for each step.
  StartDoc();
  moxi::test::Queue(kCtrlJ);
  moxi::test::Queue(" ");  // space on page 1: page 12 as well
  ASSERT_EQ(moxi::test::RunUntilIdle(), Outcome::InputEnded);
  EXPECT_EQ(RowText(1), "  second page");
  // Page 12's space link leads back to page 1; "x" then leaves.
  StartDoc();
  moxi::test::Queue(kCtrlJ);
  moxi::test::Queue("1 x");
  ASSERT_EQ(moxi::test::RunUntilIdle(), Outcome::Idle);
  ExpectDocumentBack();
}

TEST_F(Help, ZeroLeavesInsteadOfFollowingALink) {
  TwoPages().Write();
  StartDoc();
  moxi::test::Queue(kCtrlJ);
  moxi::test::Queue("0");
  ASSERT_EQ(moxi::test::RunUntilIdle(), Outcome::Idle);
  ExpectDocumentBack();
  // An extended key leaves as well.
  moxi::test::Queue(kCtrlJ);
  moxi::test::QueueScan(kDown);
  ASSERT_EQ(moxi::test::RunUntilIdle(), Outcome::Idle);
  ExpectDocumentBack();
}

TEST_F(Help, PageEndingWithTheFileIsNotFollowed) {
  // 22 records: page 12's last text record is the file's last record.
  TwoPages(0).Write();
  StartDoc();
  moxi::test::Queue(kCtrlJ);
  moxi::test::Queue("1");
  ASSERT_EQ(moxi::test::RunUntilIdle(), Outcome::Idle);
  ExpectDocumentBack();
}

TEST_F(Help, LinkToARecordWithoutPageMarkerLeaves) {
  Ovl ovl(30);
  ovl.Page(1, 5, {}, {"first page"});
  ovl.Write();
  StartDoc();
  moxi::test::Queue(kCtrlJ);
  moxi::test::Queue(" ");
  ASSERT_EQ(moxi::test::RunUntilIdle(), Outcome::Idle);
  ExpectDocumentBack();
}

TEST_F(Help, LinkOfZeroShowsTheDocumentFromItsFirstLine) {
  TwoPages().Write();  // digit 3 of page 1 is blank: it reads as 0
  StartDoc();
  Scan(kCtrlPgDn);  // the view away from the top
  ASSERT_GT(E().topOffset, 0);
  moxi::test::Queue(kCtrlJ);
  moxi::test::Queue("3");
  ASSERT_EQ(moxi::test::RunUntilIdle(), Outcome::Idle);
  EXPECT_EQ(E().topOffset, 0);
  EXPECT_EQ(Cursor(), std::make_pair(1, 1));
  EXPECT_EQ(RowText(1), "line 1");
  EXPECT_EQ(RowText(11), "line 11");
}

TEST_F(Help, OnePageAloneIsTooShort) {
  Ovl one(11);
  one.Page(1, 1, {1}, {"only page"});
  ASSERT_EQ(one.size(), 880u);
  one.Write();
  StartDoc();
  ASSERT_EQ(Press(kCtrlJ), Outcome::Idle);  // no key is waited for
  ExpectDocumentBack();
}

TEST_F(Help, NoHelpFileDoesNothing) {
  StartDoc();
  ASSERT_EQ(Press(kCtrlJ), Outcome::Idle);
  ExpectDocumentBack();
  EXPECT_FALSE(common::FileExists("moxi.ovl"));
}

TEST_F(Help, NoRuleWithNineDisplayRows) {
  TwoPages().Write();
  StartDoc(Settings(9));
  ASSERT_EQ(Press(kCtrlJ), Outcome::InputEnded);
  EXPECT_EQ(RowText(1), "  first page");
  EXPECT_EQ(RowText(10), "");  // the status row is covered by the page
  EXPECT_EQ(RowText(11), "");
}

TEST_F(Help, RuleWithTenDisplayRows) {
  TwoPages().Write();
  StartDoc(Settings(10));
  ASSERT_EQ(Press(kCtrlJ), Outcome::InputEnded);
  EXPECT_EQ(RowText(11), std::string(79, '-'));
}

}  // namespace
