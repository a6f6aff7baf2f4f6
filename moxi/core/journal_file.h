// The journal file beside a document: the changes not yet saved, so that
// a crash or a power cut loses nothing, and the lock that tells a second
// editor who has the document open.
//
//   moxi journal 1
//   S <pid> <host> <start> <dev> <inode> <size> <mtime s> <mtime ns>
//   C <first line> <lines removed> <lines inserted>
//   <length>
//   <bytes of an inserted line>
//   ...
//
// An editor that opens the document adds a session (S) with its lock and
// the identity of the file as it read it; its changes (C) follow, to be
// replayed in order over that file. A record cut off by a crash is left
// out when the journal is read.
#pragma once
#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "moxi/core/history.h"

namespace moxi {

// Which process holds the lock: process id, host, and the process's start
// time (so that a reused process id is no holder).
struct JournalLock {
  long pid = 0;
  std::string host;
  unsigned long long start = 0;
};

// The identity of a file as read or saved; exists = false for none.
struct FileIdentity {
  bool exists = false;
  unsigned long long dev = 0, ino = 0;
  long long size = 0;
  long long mtimeSec = 0, mtimeNsec = 0;
  bool operator==(const FileIdentity&) const = default;
};

struct JournalSession {
  JournalLock lock;
  FileIdentity file;
  std::vector<LineChange> changes;  // removed holds empty lines of the right count
};

// The hidden journal beside the document: ".<name>.mxj" in its folder.
std::string JournalNameFor(const std::string& document);
FileIdentity IdentityOf(const std::string& name);
JournalLock OwnLock();
// True when the lock's process still runs (on another host: taken to run).
bool LockHeld(const JournalLock& lock);

std::string JournalHead();
std::string SessionRecord(const JournalLock& lock, const FileIdentity& file);
std::string ChangeRecord(const LineChange& change);
// The sessions of a journal's bytes; empty when it is no journal.
std::vector<JournalSession> ParseJournal(std::string_view bytes);

}  // namespace moxi
