// The main loop: status update, key wait with the trims, key dispatch, the
// F1 trap and the general error recovery.
#pragma once
#include <string>

namespace moxi {

enum class PassResult { Continue, Idle };

// One pass of the loop. Idle: the scripted console ran dry while the loop
// waited for a key (tests get control back; nothing else is done).
PassResult MainLoopPass();
// Passes until a command ends the program (common::ProgramExit).
void RunMainLoop();

// Hands a key text to its command (the key table).
void DispatchKey(const std::string& key);

// Runs a command under the general error recovery, as the loop does for
// every key: file and calculation failures abandon it and return to the
// top of the document; F1 pressed during it saves and ends.
void RunGuarded(void (*command)());
void RecoverFromFailure();

}  // namespace moxi
