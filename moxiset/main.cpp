// moxiset: chooses or defines a printer and writes its codes into the
// program files of the editor and the report printer.
#include <cstdio>

#include "common/command_line.h"
#include "common/console.h"
#include "common/failures.h"
#include "moxiset/setup_run.h"
#include "moxiset/state.h"

namespace {

const common::ProgramUsage kUsage = {
    "moxiset.exe", "",
    "Chooses or defines a printer and writes its codes into moxi.exe and veld.exe.",
    "The printer definitions are kept in MOXISET.PRN; all three files are in the current\n"
    "directory.\n"
    "Exit status: 0 when the set-up is done, 1 when input ends or a file fails (nothing is\n"
    "saved) or when a program file could not take the codes (MOXISET.PRN is saved; the\n"
    "message says what was changed), 2 for a wrong command line.\n"
    "NO_COLOR set: drawn without colour (normal and reverse video).\n",
    0};

}  // namespace

int main(int argc, char** argv) {
  common::TakeArguments(argc, argv, kUsage);
  common::InitConsole(common::ConsoleKind::Auto, false, /*printLastScreenAtEnd=*/true);
  common::SetBreakKeyEndsInput(true);
  moxiset::SetupState state;
  try {
    moxiset::RunSetup(state);
  } catch (const common::InputEnded&) {
    common::ShutdownConsole();
    std::fprintf(stderr, "moxiset: input ended before the set-up was complete; nothing was saved.\n");
    return 1;
  } catch (const common::FileError& e) {
    common::ShutdownConsole();
    std::fprintf(stderr, "moxiset: %s\n", e.what());
    return 1;
  } catch (const common::ProgramExit& e) {
    common::ShutdownConsole();
    return e.status;
  }
  common::ShutdownConsole();
  // Run in the wrong directory, the set-up would otherwise seem to have worked.
  if (state.unwritten.empty()) return 0;
  std::fprintf(stderr, "moxiset: %s\n", state.unwritten.c_str());
  return 1;
}
