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

// What the last command failure that was neither a file nor a calculation
// failure said (a fault of the editor, recovered like a file failure);
// empty when there was none since the last clear. For the tests.
const std::string& UnexpectedFailure();
void ClearUnexpectedFailure();

}  // namespace moxi
