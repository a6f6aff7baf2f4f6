// veld: prints the records of a dBASE file (or of a CSV file, a workbook,
// an SQLite or PostgreSQL table) through a sample table.
#include "common/command_line.h"
#include "common/console.h"
#include "veld/run.h"
#include "veld/state.h"

namespace {

const common::ProgramUsage kUsage = {
    "veld.exe", "",
    "Prints the records of a dBASE file as a ruled report through a sample table.",
    "Its options are kept in the parameter file VELD in the current directory; when it\n"
    "is missing, the options are asked for and the file is written.\n"
    "Line 1 of VELD may also name NAME.csv, NAME.xlsx[:SHEET], NAME.ods[:SHEET],\n"
    "NAME.sqlite[:TABLE] (.sqlite3, .db, .gpkg) or postgresql://...?table=NAME.\n"
    "Exit status: 0 when the report is done or declined, 1 when a check fails, a file or\n"
    "device fails or input ends, 2 for a wrong command line.\n"
    "NO_COLOR set: drawn without colour (normal and reverse video).\n",
    0};

}  // namespace

int main(int argc, char** argv) {
  // The command line is dealt with before the console is set up.
  common::TakeArguments(argc, argv, kUsage);
  common::InitConsole(common::ConsoleKind::Auto, false, /*printLastScreenAtEnd=*/true);
  common::SetBreakKeyEndsInput(true);
  int status;
  {
    // The inner block destroys the state, and with it the open data file it owns, before the
    // console is shut down. The status is declared outside so that it outlives the block and can
    // still be returned.
    veld::State state;
    status = veld::RunProgram(state);
  }
  common::ShutdownConsole();
  return status;
}
