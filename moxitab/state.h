// The one state of a moxitab run: what the command line asked for and
// what the run has to write.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace moxitab {

enum class Command { kNone, kCsv, kHtml, kMarkdown, kTable, kHelp, kVersion };
enum class Encoding { kUtf8, kGb2312 };

struct State {
  Command command = Command::kNone;
  std::string input;        // DOC or CSV; empty or "-": standard input
  Encoding encoding = Encoding::kUtf8;  // of the data side
  int tableNumber = 0;      // --table K; 0: every table
  int lineType = 0;         // --line-type N; 0: the editor's, else 3
  bool lossy = false;       // --lossy: values the table cannot hold are converted

  std::string output;                 // for standard output
  std::vector<std::string> warnings;  // for standard error; the run succeeds
  // Set by the program: takes output as it grows (see WriteOutput), so
  // that a long result is written as it is made rather than held whole.
  std::function<void(std::string_view)> flush;
};

// Adds bytes to the output; a large part of it goes to flush at once.
void WriteOutput(State& state, std::string_view bytes);

// A failure of the run: the message goes to standard error, status 1.
struct RunFailure {
  std::string message;
};

}  // namespace moxitab
