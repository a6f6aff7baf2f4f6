// The one state of a moxitab run: what the command line asked for and
// what the run has to write.
#pragma once
#include <string>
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
};

// A failure of the run: the message goes to standard error, status 1.
struct RunFailure {
  std::string message;
};

}  // namespace moxitab
