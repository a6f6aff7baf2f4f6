// The line store: lines found in the text as the files' reader finds them,
// and edits that keep every other line as it was.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "common/files.h"
#include "moxi/core/line_store.h"

namespace {

std::vector<std::string> Lines(const moxi::LineStore& store) {
  std::vector<std::string> out;
  for (size_t n = 0; n < store.Count(); ++n) out.emplace_back(store.View(n));
  return out;
}

// Every mix of CR, LF and text, across the sixteen-byte steps of the scan.
TEST(LineStore, FindsTheLinesTheFileReaderFinds) {
  std::vector<std::string> texts = {"",       "a",       "a\r\nb",   "a\rb\nc\r\n", "\r\r\n",
                                    "\n\r",   "\r\n\r\n", "\n\n\n",  "x\r",         "x\n\r\ny"};
  std::mt19937 random(7);
  const char pieces[] = {'\r', '\n', 'a', '\xD6', '\xD0'};
  for (int i = 0; i < 2000; ++i) {
    std::string t(random() % 70, ' ');
    for (char& c : t) c = pieces[random() % 5];
    texts.push_back(t);
  }
  for (const std::string& t : texts) {
    moxi::LineStore store;
    store.Load(t);
    EXPECT_EQ(Lines(store), common::SplitTextLines(t)) << testing::PrintToString(t);
  }
}

TEST(LineStore, EditsMoveEntriesAndKeepTheOtherLines) {
  moxi::LineStore store;
  store.Load("one\r\ntwo\r\nthree\r\nfour\r\n");
  const std::string& two = store.Own(1);
  store.Replace(0, 1, {"ONE", "one and a half"});  // grows by one line
  EXPECT_EQ(two, "two");                           // moved, not copied
  store.Set(3, "THREE");
  store.Replace(4, 1, {});
  EXPECT_EQ(Lines(store), (std::vector<std::string>{"ONE", "one and a half", "two", "THREE"}));
}

// Lines only read go back to the text when the store is tidied; a line
// written after it was read keeps what was written.
TEST(LineStore, TidyingKeepsWhatWasWritten) {
  std::string text;
  std::vector<std::string> expected;
  for (int i = 0; i < 10000; ++i) {
    expected.push_back("line " + std::to_string(i));
    text += expected.back() + "\n";
  }
  moxi::LineStore store;
  store.Load(text);
  for (size_t n = 0; n < store.Count(); ++n) EXPECT_EQ(store.Own(n), expected[n]);
  store.Set(5, "five");
  expected[5] = "five";
  store.Replace(7, 1, {});
  expected.erase(expected.begin() + 7);
  store.Tidy();
  EXPECT_EQ(Lines(store), expected);
  EXPECT_EQ(store.Own(9999 - 1), "line 9999");
}

}  // namespace
