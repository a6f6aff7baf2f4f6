// The document file: loading into the line table, saving, ending.
#pragma once
#include <string>
#include <string_view>

#include "common/document_encoding.h"
#include "moxi/core/state.h"

namespace moxi {

// Thrown by LoadDocument when the named file cannot be opened; the main
// loop ends the program on it.
struct CannotOpen {
  std::string name;
};

// Thrown by LoadDocument when the file holds what a document cannot (a
// character that fits no double-byte cell, more characters beyond GB2312
// than there are free codes, bytes that are no UTF-8); nothing of the
// document in memory has changed then.
struct NotConvertible {
  std::string name;
  common::EncodingFault fault;
  std::string_view encoding;  // "UTF-8", "GBK", ...
};

// Reads E().fileName into the line table (the view and the block are
// reset, the screen shows the first rows as they are read); a UTF-8
// document is converted and E().format keeps how to write it back. An
// empty name ends the program. Throws CannotOpen when the file cannot be
// opened, NotConvertible when it is refused.
void LoadDocument();
// The two rows (GB2312) that say why a file was refused: Chinese, then
// the English gloss.
Bytes RefusalText(const NotConvertible& refused);
Bytes RefusalGloss(const NotConvertible& refused);
// Writes the line table to the file (E().fileName when name is empty) in
// the document's format, or deletes the file when the document is empty;
// nothing when the modified flag is clear. The old file stays until the
// new one is complete; on a failure (common::FileError, also for text that
// a UTF-8 document cannot hold) the flag stays set. When another program
// changed the file since it was read or saved, the user is asked first:
// false when the answer was not to write over it (nothing written).
bool SaveDocument(const std::string& name = "");
// When the editor must end without a word from the user (its terminal
// went away, a signal ends it): a changed document is written to a new
// file "<file name>.save" beside the file, which stays as it was (another
// free name when that one is taken). The name written, empty when there
// was nothing to keep or it could not be kept (failure says why).
struct KeptDocument {
  std::string name;
  std::string failure;
};
KeptDocument KeepUnsavedDocument();
// What ended the input: "input ended", or the signal ("ended by SIGTERM
// (Terminated)", "the terminal hung up (SIGHUP)").
std::string WhyInputEnded();
// True when the document holds nothing worth a file.
bool DocumentIsEmpty();
// The modes, mode texts, deleted-line buffer and cursor after a load, and
// the status line (start-up and Shift+F2).
void AfterLoad();
// Clears the screen and ends the program (throws common::ProgramExit).
[[noreturn]] void EndProgram();
// Ends the program, reporting that the file cannot be opened (status 1).
[[noreturn]] void EndCannotOpen(const std::string& name);
// The one-line notice that EndProgram leaves after the screen is gone
// (empty when there is none); main prints it.
const std::string& EndNotice();

}  // namespace moxi
