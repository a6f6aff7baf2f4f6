// The record of every change to the document's lines.
//
// Nothing writes the line table except ReplaceLines (moxi/core/lines.h) and
// the calls built on it (SetLine, InsertLines, DeleteLines). Each call
// hands one LineChange to the observer, when one is set, before it
// returns: the lines at `first` that were there (`removed`) and the lines
// that are there now (`inserted`). Applying `inserted` over `removed` at
// `first` redoes the change; applying `removed` over `inserted` undoes it.
// A command that changes many lines makes many records, in the order it
// made them; grouping them into steps is the observer's business (the
// main loop knows where a command begins and ends).
//
// Loading a document replaces the whole table without a record: the
// observer hears of it through DocumentLoaded instead.
#pragma once
#include <functional>
#include <vector>

#include "common/text.h"

namespace moxi {

// A document place: 1-based line, 1-based byte column.
struct DocumentPlace {
  int line = 1;
  int column = 1;
};

struct LineChange {
  int first = 1;                   // the first line replaced (1-based)
  std::vector<common::Bytes> removed;   // the lines that were at first..
  std::vector<common::Bytes> inserted;  // the lines now at first..
  DocumentPlace cursor;            // where the cursor was when it was made
};

struct ChangeObserver {
  // One change, already applied to the line table.
  std::function<void(LineChange&&)> changed;
  // A new document replaced the whole table (load, Shift+F2); nothing
  // recorded before it applies any more.
  std::function<void()> documentLoaded;
};

// Sets (or, with an empty observer, clears) the one observer of changes.
// Without one nothing is copied for the record.
void SetChangeObserver(ChangeObserver observer);

}  // namespace moxi
