// moxitab: the ruled tables of documents out as CSV, HTML or Markdown, and
// CSV in as a ruled table. No screen: arguments in, standard output out.
#include <malloc.h>

#include <string>
#include <vector>

#include "common/failures.h"
#include "common/standard_streams.h"
#include "moxitab/commands.h"
#include "moxitab/options.h"
#include "moxitab/state.h"

namespace {

void WriteWarnings(moxitab::State& state) {
  for (const std::string& w : state.warnings) common::WriteStandardError("moxitab: " + w + "\n");
  state.warnings.clear();
}

}  // namespace

int main(int argc, char** argv) {
  // The large blocks of a long document (its text, the lines of a long
  // CSV) are given back to the system when they are freed, instead of
  // raising the threshold and leaving them in the heap for good.
  mallopt(M_MMAP_THRESHOLD, 1 << 20);
  moxitab::State state;
  // What the run has to say comes before its output, as the output is
  // written while it is made.
  state.flush = [&state](std::string_view bytes) {
    WriteWarnings(state);
    common::WriteStandardOutput(bytes);
  };
  const std::string wrong = moxitab::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc), state);
  try {
    if (!wrong.empty()) {
      common::WriteStandardError("moxitab: " + wrong + "\n" + moxitab::kUsage);
      return 2;
    }
    moxitab::RunCommand(state);
    WriteWarnings(state);
    common::WriteStandardOutput(state.output);
  } catch (const moxitab::RunFailure& f) {
    try {
      common::WriteStandardError("moxitab: " + f.message + "\n");
    } catch (const common::FileError&) {
    }
    return 1;
  } catch (const common::FileError&) {
    return 1;  // standard output or error is gone
  }
  return 0;
}
