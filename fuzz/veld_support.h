// The report printer's state for its fuzz targets: scripted console and
// the options of a run on the fuzzed files.
#pragma once
#include <string>

#include "common/files.h"
#include "common/scripted.h"
#include "fuzz/fuzz_support.h"
#include "veld/report.h"
#include "veld/screen.h"

namespace fuzz {

// The example data file: NAME C 8, AMOUNT N 8, CITY C 8, three records.
inline std::string ExampleDbf() {
  std::string b(32, '\0');
  b[0] = 3;
  b[4] = 3;
  b[8] = static_cast<char>(32 + 3 * 32 + 1);
  b[10] = 25;
  const char* names[] = {"NAME", "AMOUNT", "CITY"};
  const char types[] = {'C', 'N', 'C'};
  for (int i = 0; i < 3; ++i) {
    std::string d(32, '\0');
    d.replace(0, std::string(names[i]).size(), names[i]);
    d[11] = types[i];
    d[16] = 8;
    b += d;
  }
  b += '\r';
  b += " \xd5\xc5\xc8\xfd       12.50\xb1\xb1\xbe\xa9    ";
  b += "*ABCDEFGH  100.00X       ";
  b += " A\xd5\xc5\xc8\xfd\xc0\xee\xcb       1Y       ";
  return b + '\x1a';
}

inline veld::State FreshVeldState() {
  common::scripted::Start();
  veld::State s;
  veld::SetUpScreen(s);
  s.opt.dataName = "fuzz";
  s.opt.sample = "FUZZ.TAB";
  s.opt.output = "OUT.TXT";
  s.opt.pageLength = 12;
  return s;
}

// A report run that ends in any planned way; the output is closed after.
template <typename Fn>
void GuardedRun(veld::State& s, Fn fn) {
  Guarded(fn);
  if (s.out) Guarded([&] { s.out->Close(); });
}

}  // namespace fuzz
