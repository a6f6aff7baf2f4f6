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

int main(int argc, char** argv) {
  // The large blocks of a long document (its text, the cells of a long
  // table) are given back to the system when they are freed, instead of
  // raising the threshold and leaving them in the heap for good.
  mallopt(M_MMAP_THRESHOLD, 1 << 20);
  moxitab::State state;
  const std::string wrong = moxitab::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc), state);
  try {
    if (!wrong.empty()) {
      common::WriteStandardError("moxitab: " + wrong + "\n" + moxitab::kUsage);
      return 2;
    }
    moxitab::RunCommand(state);
    for (const std::string& w : state.warnings) common::WriteStandardError("moxitab: " + w + "\n");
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
