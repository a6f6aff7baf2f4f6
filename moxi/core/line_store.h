// The lines of the document, held for size: the text as it was read, in
// one buffer, with one 8-byte index entry per line that gives the line's
// place in it. A line that was written (or read for change) lives in a
// string of its own and its entry names that string. Inserting and
// deleting lines moves index entries, never text, so that no edit costs
// time that grows with the document.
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

  size_t Count() const { return entries_.size(); }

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
  // An entry: the line's start in text_ (low 40 bits) and its length (high
  // 24 bits), or, with the length kOwned, the number of its string in
  // owned_.
  using Entry = std::uint64_t;
  static constexpr std::uint64_t kOwned = (1u << 24) - 1;
  static constexpr int kStartBits = 40;
  static bool IsOwned(Entry e) { return (e >> kStartBits) == kOwned; }
  static Entry OwnedEntry(size_t slot) { return (kOwned << kStartBits) | slot; }
  static size_t Slot(Entry e) { return e & ((std::uint64_t{1} << kStartBits) - 1); }

  // A line in a string of its own; a line only read remembers its place
  // in text_ (clean).
  struct Owned {
    common::Bytes text;
    Entry read = 0;
    bool clean = false;
  };

  Entry Adopt(common::Bytes&& text);
  void Release(Entry e);
  void AddRead(size_t start, size_t length);

  std::string text_;
  std::vector<Entry> entries_;
  std::deque<Owned> owned_;  // a deque: strings never move
  std::vector<size_t> freeSlots_;
  size_t cleanCount_ = 0;
};

}  // namespace moxi
