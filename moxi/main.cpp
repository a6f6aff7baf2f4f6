// moxi: the editor. It needs a terminal; everything it shows and reads goes
// through the console layer.
#include <cstdio>
#include <exception>

#include "common/console.h"
#include "common/failures.h"
#include "moxi/core/document.h"
#include "moxi/core/embedded_blocks.h"
#include "moxi/core/main_loop.h"
#include "moxi/core/startup.h"
#include "moxi/core/state.h"

int main() {
  common::InitConsole(common::ConsoleKind::Auto, /*requireTerminal=*/true, false);
  common::KeepRunningOnHangup();
  int status = 0;
  std::string notice;
  try {
    moxi::ResetEditor();
    moxi::LoadEmbeddedBlocks();
    moxi::StartUp();
    moxi::RunMainLoop();
  } catch (const common::ProgramExit& e) {
    status = e.status;
    notice = moxi::EndNotice();
  } catch (const common::InputEnded&) {
    // The terminal went away: what was typed is kept beside the file.
    status = 1;
    notice = "moxi: input ended";
    std::string kept = moxi::KeepUnsavedDocument();
    if (!kept.empty()) notice += "; the changed document is in " + kept;
  } catch (const std::exception& e) {
    status = 2;
    notice = std::string("moxi: ") + e.what();
  }
  common::ShutdownConsole();
  if (!notice.empty()) std::printf("%s\n", notice.c_str());
  return status;
}
