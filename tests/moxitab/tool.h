// Runs a program (by default the built moxitab) in the current directory
// with standard input from bytes, standard output and error kept apart.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace moxitab_test {

struct ToolResult {
  int status = -1;  // exit status; -1 when it did not end normally
  std::string out, err;
};

extern const std::string kMoxitab;

ToolResult RunTool(const std::vector<std::string>& args, const std::string& input = "",
                   const std::string& program = kMoxitab);

// UTF-8 lines to GB2312, each ended by CR LF.
std::string GbLines(const std::vector<std::string_view>& utf8Lines);

// Runs python3 with a script on the file; its standard output.
ToolResult Python(const std::string& script, const std::string& file);

}  // namespace moxitab_test
