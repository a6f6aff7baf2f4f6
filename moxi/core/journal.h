// The journal of the document being edited (its file format is in
// journal_file.h): every change goes to it, and it is on disk (written
// and synced) at most two seconds after the change. A save leaves it
// holding the lock alone; a clean end removes it. At open it tells of a
// running editor that has the document, and offers the unsaved text of
// one that ended without saving.
#pragma once
#include <sys/types.h>

#include <chrono>
#include <string>

#include "moxi/core/history.h"
#include "moxi/core/journal_file.h"

namespace moxi {

struct JournalState {
  std::string name;  // the journal file; empty: this editor keeps none
  int fd = -1;
  std::string pending;  // records not on disk yet
  // The last of them when it replaced one line by one (its start in
  // pending and the line), so that typing on a line keeps one record of
  // it, not one per key; -1 when there is none to replace.
  long lastOneLineAt = -1;
  int lastOneLine = 0;
  bool due = false;
  std::chrono::steady_clock::time_point dueAt;
  bool failed = false;      // the failure was told; no more tries until a save
  bool sharing = false;     // opened although a running editor has it
  off_t keepLength = 0;     // the part of an older session kept (recovery declined)
  FileIdentity read;        // the document's file as read or last saved
};

// Changes reach the disk at most this long after they were made.
constexpr int kJournalDelayMs = 1000;

// Thrown by LoadDocument when a running editor has the document open and
// the user does not open it anyway.
struct OpenElsewhere {
  std::string name;
};

// Before the document is read: when another running editor has it open,
// says which process and asks; throws OpenElsewhere unless the answer is Y.
void CheckDocumentLock(const std::string& name);
// After the document is read: the journal of the last document ends, the
// unsaved text of an editor that ended without saving is offered, and the
// journal of this document begins.
void StartJournal();
// A change to the document (from the history). Changes that are no
// command's (the trimmed blanks) wait for the next one that is: soon =
// false starts no write, so that an idle editor stays idle.
void JournalChange(const LineChange& change, bool soon = true);
// Milliseconds until the journal is to be written; -1 when nothing waits.
int JournalWaitMs();
void WriteJournalIfDue();
void WriteJournalNow();
// The document was saved: the changes in the journal are no longer needed.
void JournalSaved();
// The editor ends cleanly: the journal goes.
void EndJournal();
// Before a save over the file the document was read from: true when the
// file is as it was read or last saved, or the user agrees to write over
// the other program's change.
bool OverwriteAgreed(const std::string& target);

}  // namespace moxi
