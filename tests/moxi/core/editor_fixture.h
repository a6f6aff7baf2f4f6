// The editor on the scripted console in a scratch directory, with short
// names for the keys and for what the screen shows.
#pragma once
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "common/blocks.h"
#include "common/console.h"
#include "common/scripted.h"
#include "common/text.h"
#include "moxi/core/embedded_blocks.h"
#include "moxi/core/lines.h"
#include "moxi/core/screen.h"
#include "moxi/core/state.h"
#include "moxi/core/test_entry.h"
#include "tests/harness/scratch.h"

namespace core_test {

using common::Gb;
using moxi::E;
using moxi::Line;
using moxi::test::Outcome;

enum Scan {
  kShiftTab = 15, kF1 = 59, kF2 = 60, kF3 = 61, kF4 = 62, kF5 = 63, kF6 = 64, kF7 = 65,
  kF8 = 66, kF9 = 67, kF10 = 68, kHome = 71, kUp = 72, kPgUp = 73, kLeft = 75, kRight = 77,
  kEnd = 79, kDown = 80, kPgDn = 81, kIns = 82, kDel = 83, kShiftF1 = 84, kShiftF2 = 85,
  kShiftF9 = 92, kShiftF10 = 93, kCtrlLeft = 115, kCtrlRight = 116, kCtrlEnd = 117,
  kCtrlPgDn = 118, kCtrlHome = 119, kCtrlPgUp = 132, kCtrlUp = 141, kCtrlPad5 = 143,
  kCtrlDown = 145, kCtrlIns = 146,
};

// Lines joined with CR LF, each ended by it.
inline std::string Doc(std::initializer_list<std::string> lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\r\n";
  return out;
}

inline std::string NumberedLines(int from, int to) {
  std::string out;
  for (int i = from; i <= to; ++i) out += "line " + std::to_string(i) + "\r\n";
  return out;
}

// The shipped settings block with some fields changed.
inline std::string Settings(int displayRows = 23, const std::string& lineType = "3",
                            int videoMode = 18) {
  std::string s = common::LoadEmbedded(moxi_settings_block, common::kSettingsSize);
  common::WriteLeft(s, common::kDisplayRows, displayRows);
  common::WriteText(s, common::kLineType, lineType);
  common::WriteRight(s, common::kVideoMode, videoMode);
  return s;
}

// One key: a byte, or "\0" + scan.
inline void QueueKey(const std::string& key) {
  if (key.size() == 2 && key[0] == '\0')
    moxi::test::QueueScan(static_cast<unsigned char>(key[1]));
  else
    moxi::test::Queue(key);
}
// The keys of a key string: "\0" + scan counts as one.
inline std::vector<std::string> Keys(const std::string& bytes) {
  std::vector<std::string> keys;
  for (size_t i = 0; i < bytes.size(); ++i) {
    size_t n = bytes[i] == '\0' && i + 1 < bytes.size() ? 2 : 1;
    keys.push_back(bytes.substr(i, n));
    i += n - 1;
  }
  return keys;
}

inline std::string RowText(int r) { return common::scripted::RowText(r); }
inline std::string RowBytes(int r) { return common::scripted::RowBytes(r); }
inline std::string Status() { return RowText(moxi::StatusRow()); }
inline std::pair<int, int> Cursor() { return {common::CursorRow(), common::CursorCol()}; }
inline Outcome Press(std::string_view keys) { return moxi::test::Press(keys); }
inline Outcome Scan(int scan) { return moxi::test::PressScan(scan); }
inline Outcome Type(std::string_view utf8) { return moxi::test::Type(utf8); }

class EditorTest : public ::testing::Test {
 protected:
  // Writes doc.txt (unless content is nullptr) and starts the editor on it.
  void Start(const char* content, const std::string& settings = "",
             const std::string& name = "doc.txt") {
    if (content) testing_support::WriteFile(name, content);
    ASSERT_EQ(moxi::test::StartForTest(name, settings), Outcome::Idle);
    ASSERT_EQ(moxi::test::RunUntilIdle(), Outcome::Idle);
  }
  void Start(const std::string& content, const std::string& settings = "") {
    Start(content.c_str(), settings);
  }
  // The cursor to document line n, position p (a jump).
  void Goto(int row, int col) { common::Locate(row, col); }
  std::string File(const std::string& name = "doc.txt") {
    return testing_support::ReadFile(name);
  }

  testing_support::ScratchDir dir_;
};

}  // namespace core_test
