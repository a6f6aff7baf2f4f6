// The editor under test on doc.txt in a scratch directory, with its printer
// devices turned into files there.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "moxi/core/test_entry.h"
#include "tests/harness/env_setting.h"
#include "tests/harness/scratch.h"

namespace print_test {

class EditorPrintTest : public ::testing::Test {
 protected:
  // PRN and LPT names must never reach a real spooler from a test.
  EditorPrintTest() : prn_("MOXI_PRN", dir_ / "prn.out"), lpt1_("MOXI_LPT1", dir_ / "lpt1.out") {}

  void StartWith(const std::string& content) {
    testing_support::WriteFile(dir_ / "doc.txt", content);
    ASSERT_EQ(moxi::test::StartForTest("doc.txt"), moxi::test::Outcome::Idle);
  }
  moxi::test::Outcome Run(const std::string& keys) {
    moxi::test::Queue(keys);
    return moxi::test::RunUntilIdle();
  }

  testing_support::ScratchDir dir_;
  testing_support::EnvSetting prn_, lpt1_;
};

}  // namespace print_test
