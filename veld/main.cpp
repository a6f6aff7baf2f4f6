// veld: prints the records of a dBASE file through a sample table.
#include "common/console.h"
#include "veld/run.h"
#include "veld/state.h"

int main() {
  common::InitConsole(common::ConsoleKind::Auto, false, /*printLastScreenAtEnd=*/true);
  common::SetBreakKeyEndsInput(true);
  int status;
  {
    veld::State state;
    status = veld::RunProgram(state);
  }
  common::ShutdownConsole();
  return status;
}
