// The lines of the document, held for size: the text as it was read, in
// one buffer, with one 5-byte index entry per line that gives the line's
// start in it (the line runs to the next line end, so its length needs no
// room). A line that was written (or read for change) lives in a string of
// its own and its entry names that string. Inserting and deleting lines
// moves index entries, never text, so that no edit costs time that grows
// with the document.
#pragma once
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "common/text.h"

namespace moxi {

class LineStore {
 public:
  // The lines of text (CR LF, a lone LF or a lone CR ends a line; a last
  // line without an end counts when it is not empty). The store keeps the
  // text itself, so it is moved in, not copied.
  void Load(std::string text);
  // No lines at all.
  void Clear();

  size_t Count() const { return index_.size() / kEntryBytes; }

  // Line n (0-based, below Count()) as it is now. Valid until the next
  // change of the store.
  std::string_view View(size_t n) const;
  // Line n as a string of its own; the reference stays valid until line n
  // is removed or the store is tidied (lines moved by an insertion keep it).
  const common::Bytes& Own(size_t n);
  // Gives lines that were only read back to the buffer once many were,
  // so that reading through a long document does not double its memory.
  // Call it only where no reference from Own is held.
  void Tidy();

  // Replaces count lines at first with the given ones.
  void Replace(size_t first, size_t count, std::vector<common::Bytes>&& lines);
  // Sets line n to text.
  void Set(size_t n, common::Bytes&& text);

 private:
  // An entry: the line's start in text_, or, with kOwned set, the number
  // of its string in owned_; 40 bits, stored in 5 bytes.
  using Entry = std::uint64_t;
  static constexpr size_t kEntryBytes = 5;
  static constexpr Entry kOwned = Entry{1} << 39;
  static bool IsOwned(Entry e) { return (e & kOwned) != 0; }
  static Entry OwnedEntry(size_t slot) { return kOwned | slot; }
  static size_t Slot(Entry e) { return static_cast<size_t>(e & (kOwned - 1)); }

  Entry At(size_t n) const;
  void Put(size_t n, Entry e);
  void Append(Entry e);
  void InsertEntries(size_t at, const std::vector<Entry>& entries);

  // A line in a string of its own; a line only read remembers its place
  // in text_ (clean).
  struct Owned {
    common::Bytes text;
    Entry read = 0;
    bool clean = false;
  };

  Entry Adopt(common::Bytes&& text);
  void Release(Entry e);

  std::string text_;
  std::vector<unsigned char> index_;  // Count() entries of kEntryBytes
  std::deque<Owned> owned_;           // a deque: strings never move
  std::vector<size_t> freeSlots_;
  size_t cleanCount_ = 0;
};

}  // namespace moxi
