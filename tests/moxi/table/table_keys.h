// Keys for the table-editing tests: scan codes as one-key strings, and a
// run of keys each played to the end before the next is queued (queued
// together, Left and Right would count as a held-down key).
#pragma once
#include <string>

#include "tests/moxi/core/editor_fixture.h"

namespace table_test {

inline std::string K(int scan) { return std::string(1, '\0') + static_cast<char>(scan); }

constexpr char kCtrlD[] = "\x04";
constexpr char kCtrlF[] = "\x06";
constexpr char kTab[] = "\x09";
constexpr char kEnter[] = "\r";
constexpr char kCtrlN[] = "\x0E";
constexpr char kCtrlU[] = "\x15";
constexpr char kCtrlV[] = "\x16";

inline void Play(const std::string& keys) {
  for (const std::string& k : core_test::Keys(keys)) {
    core_test::QueueKey(k);
    ASSERT_EQ(moxi::test::RunUntilIdle(), moxi::test::Outcome::Idle) << "key " << k.size();
  }
}

}  // namespace table_test
