// moxi: the editor. It needs a terminal; everything it shows and reads goes
// through the console layer.
#include <cstdio>
#include <exception>
#include <optional>

#include "common/command_line.h"
#include "common/console.h"
#include "common/failures.h"
#include "common/text.h"
#include "moxi/core/document.h"
#include "moxi/core/embedded_blocks.h"
#include "moxi/core/journal.h"
#include "moxi/core/main_loop.h"
#include "moxi/core/startup.h"
#include "moxi/core/state.h"

namespace {

const common::ProgramUsage kUsage = {
    "moxi.exe", "[FILE]",
    "Edits a Chinese (GB2312) document of ruled tables in the terminal.",
    "Without FILE it asks for the file name at start; with FILE it opens that file at once.\n"
    "Exit status: 0 when the editor is ended, 1 when the file cannot be opened, input ended\n"
    "or there is no terminal, 2 for a wrong command line or an unexpected failure.\n"
    "NO_COLOR set: drawn without colour (normal and reverse video).\n"
    "MOXI_SCREEN=COLSxROWS: the screen size taken instead of the terminal's (80x25: the designed screen).\n"
    "MOXI_MOUSE=0: the mouse is left to the terminal.\n",
    1};

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> operands = common::TakeArguments(argc, argv, kUsage);
  std::optional<std::string> fileName;
  if (!operands.empty()) fileName = common::NameFromCommandLine(operands[0]);

  common::InitConsole(common::ConsoleKind::Auto, /*requireTerminal=*/true, false);
  common::KeepRunningOnHangup();
  int status = 0;
  std::string notice;
  try {
    moxi::ResetEditor();
    moxi::LoadEmbeddedBlocks();
    moxi::StartUp(fileName);
    moxi::RunMainLoop();
  } catch (const common::ProgramExit& e) {
    status = e.status;
    notice = moxi::EndNotice();
  } catch (const common::InputEnded&) {
    // The terminal went away or a signal ends the editor: what was typed
    // is kept beside the file.
    status = 1;
    // Unsaved changes stay in the journal too; with none it has nothing to keep.
    if (moxi::E().modified)
      moxi::WriteJournalNow();
    else
      moxi::EndJournal();
    notice = "moxi: " + moxi::WhyInputEnded();
    moxi::KeptDocument kept = moxi::KeepUnsavedDocument();
    if (!kept.name.empty()) notice += "; the changed document is in " + common::ShownName(kept.name);
    if (!kept.failure.empty()) notice += "; the changed document could not be kept: " + kept.failure;
  } catch (const std::exception& e) {
    status = 2;
    moxi::WriteJournalNow();
    notice = std::string("moxi: ") + e.what();
  }
  common::ShutdownConsole();
  // A failure is told on standard error; the stop notice of a normal end
  // is ordinary output.
  if (!notice.empty()) std::fprintf(status == 0 ? stdout : stderr, "%s\n", notice.c_str());
  return status;
}
