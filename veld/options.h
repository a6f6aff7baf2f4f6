// The options of a run and the parameter-table file "veld" that keeps them.
#pragma once
#include <vector>

#include "veld/state.h"

namespace veld {

inline constexpr const char* kParameterFile = "veld";

struct Date {
  int year, month, day;
};
Date SystemDate();

// The file is missing or holds fewer than 3 bytes.
bool ParameterFileMissing();

// Asks the twelve questions and writes the file.
void CreateParameterFile();

// Options from the lines of a parameter-table file; the date fills Y, M
// and D when they are not given. Ends the run when the lines name no
// sample table.
Options ParseParameterLines(const std::vector<Bytes>& lines, const Date& today);

// Reads the file into s.opt.
void ReadParameterFile(State& s, const Date& today);

// The options screen.
void ShowOptions(const Options& opt);

}  // namespace veld
