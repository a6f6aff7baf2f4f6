/*
 * Drives the editor from a test by feeding scripted keys and turning the way each run stops into
 * an Outcome. The start functions reset the editor, start the scripted console and load the blocks
 * before StartUp runs; the key functions then queue input and repeat main loop passes on that same
 * state.
 */
#include "moxi/core/test_entry.h"

#include "common/console.h"
#include "common/failures.h"
#include "common/scripted.h"
#include "moxi/core/embedded_blocks.h"
#include "moxi/core/main_loop.h"
#include "moxi/core/startup.h"
#include "moxi/core/state.h"

namespace moxi::test {

namespace {

// Written only when a run ends by ProgramExit, so after other outcomes it still holds the status
// of an earlier end.
int lastStatus = 0;

// A body that returns normally counts as Idle; exceptions other than these two pass through to the
// test.
template <typename F>
Outcome Run(F&& body) {
  try {
    body();
  } catch (const common::ProgramExit& e) {
    lastStatus = e.status;
    return Outcome::Ended;
  } catch (const common::InputEnded&) {
    return Outcome::InputEnded;
  }
  return Outcome::Idle;
}

}  // namespace

Outcome StartForTest(const std::string& fileName, const std::string& settings,
                     const std::string& answers) {
  return StartForTestIn(common::kScreenRows, common::kScreenCols, fileName, settings, answers);
}

Outcome StartForTestIn(int rows, int cols, const std::string& fileName, const std::string& settings,
                       const std::string& answers) {
  ResetEditor();
  common::scripted::Start();
  common::scripted::SetTerminalSize(rows, cols);
  LoadEmbeddedBlocks();
  if (!settings.empty()) E().settings = settings;
  // Queued before StartUp, which runs to its end within this call; the answers follow the name's
  // "\r".
  common::scripted::PushKeys(fileName + "\r" + answers);
  return Run([] { StartUp(); });
}

Outcome StartAtPrompt(const std::string& settings, unsigned char keyboardFlags) {
  ResetEditor();
  common::scripted::Start();
  LoadEmbeddedBlocks();
  if (!settings.empty()) E().settings = settings;
  common::KeyboardFlags() = keyboardFlags;
  return Run([] { StartUp(); });
}

Outcome RunUntilIdle() {
  return Run([] {
    while (MainLoopPass() != PassResult::Idle) {
    }
  });
}

Outcome Press(std::string_view keys) {
  Outcome out = Outcome::Idle;
  for (size_t i = 0; i < keys.size(); ++i) {
    // A GB2312 pair is one key press of the input method: queued together.
    size_t n = static_cast<unsigned char>(keys[i]) >= 161 && i + 1 < keys.size() ? 2 : 1;
    common::scripted::PushKeys(keys.substr(i, n));
    // With the loop's own ++i this moves on n bytes: for B0 A1 61, i goes 0, then 2.
    i += n - 1;
    out = RunUntilIdle();
    // Keys after this one are not queued.
    if (out != Outcome::Idle) return out;
  }
  return out;
}

Outcome PressScan(int scan) {
  common::scripted::PushScan(scan);
  return RunUntilIdle();
}

Outcome Type(std::string_view utf8) {
  common::scripted::PushText(utf8);
  return RunUntilIdle();
}

void Queue(std::string_view keys) { common::scripted::PushKeys(keys); }
void QueueScan(int scan) { common::scripted::PushScan(scan); }
int ExitStatus() { return lastStatus; }

}  // namespace moxi::test
