/*
 * Splits a text into lines by noting where each begins, and keeps changed lines apart from it.
 * Load scans the text twice, first to size the index and then to fill it; View follows an entry to
 * the buffer or to an owned slot. Own and Set move a line into a slot, Release frees slots for
 * Adopt to reuse, and Tidy turns lines that were only read back into buffer offsets. These share
 * cleanCount_, which must match the number of slots marked clean.
 */
#include "moxi/core/line_store.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace moxi {

namespace {

// Calls end(at) for every CR and LF of text, in order: sixteen bytes at a
// time where the machine has SSE2, so that a file's line ends are found at
// memory speed.
template <typename OnEnd>
void ForEachLineEnd(std::string_view text, OnEnd&& end) {
  const char* const p = text.data();
  const size_t size = text.size();
  size_t i = 0;
#if defined(__SSE2__)
  const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n');
  for (; i + 16 <= size; i += 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    // Bit k stands for byte k of the block: "ab" CR LF at its start sets bits 2 and 3, which gives
    // the ends i + 2 and i + 3.
    unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(
        _mm_or_si128(_mm_cmpeq_epi8(block, cr), _mm_cmpeq_epi8(block, lf))));
    while (mask != 0) {
      end(i + static_cast<size_t>(__builtin_ctz(mask)));
      // Clears the lowest set bit, so the ends come out in ascending order, as Load needs.
      mask &= mask - 1;
    }
  }
#endif
  // The last bytes, fewer than sixteen, or the whole text without SSE2; no block load reaches past
  // the text.
  for (; i < size; ++i)
    if (p[i] == '\r' || p[i] == '\n') end(i);
}

// Where the line that starts at start ends: its first CR or LF, or the end
// of the text.
size_t LineEndFrom(std::string_view text, size_t start) {
  const char* const p = text.data();
  const size_t size = text.size();
  size_t i = start;
#if defined(__SSE2__)
  const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n');
  for (; i + 16 <= size; i += 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(
        _mm_or_si128(_mm_cmpeq_epi8(block, cr), _mm_cmpeq_epi8(block, lf))));
    if (mask != 0) return i + static_cast<size_t>(__builtin_ctz(mask));
  }
#endif
  for (; i < size; ++i)
    if (p[i] == '\r' || p[i] == '\n') return i;
  return size;
}

}  // namespace

void LineStore::Clear() {
  text_.clear();
  text_.shrink_to_fit();
  index_.clear();
  index_.shrink_to_fit();
  owned_.clear();
  freeSlots_.clear();
  cleanCount_ = 0;
}

LineStore::Entry LineStore::At(size_t n) const {
  const unsigned char* b = index_.data() + n * kEntryBytes;
  Entry e = 0;
  // The lowest byte is stored first, so the entry is built from the last byte down: 300 lies in
  // memory as 2C 01 00 00 00.
  for (size_t k = kEntryBytes; k-- > 0;) e = e << 8 | b[k];
  return e;
}

void LineStore::Put(size_t n, Entry e) {
  unsigned char* b = index_.data() + n * kEntryBytes;
  for (size_t k = 0; k < kEntryBytes; ++k, e >>= 8) b[k] = static_cast<unsigned char>(e);
}

void LineStore::Append(Entry e) {
  const size_t n = Count();
  if (index_.size() == index_.capacity()) index_.reserve(index_.size() * 2 + 64 * kEntryBytes);
  index_.resize(index_.size() + kEntryBytes);
  Put(n, e);
}

void LineStore::InsertEntries(size_t at, const std::vector<Entry>& entries) {
  // Makes the whole gap in one step, so that the entries behind it move once however many are
  // added.
  index_.insert(index_.begin() + static_cast<std::ptrdiff_t>(at * kEntryBytes),
                entries.size() * kEntryBytes, 0);
  for (size_t i = 0; i < entries.size(); ++i) Put(at + i, entries[i]);
}

void LineStore::Load(std::string text) {
  Clear();
  text_ = std::move(text);
  // One entry per LF (and rarely more, for lone CRs): counted first, so
  // that the index is made once at its size.
  const char* const p = text_.data();
  const size_t size = text_.size();
  size_t ends = 0;  // CR LF counted once
  ForEachLineEnd(text_, [&](size_t at) {
    // An LF counts, a CR only when no LF follows: "a" CR LF "b" has one end, and the extra entry
    // below makes room for "b".
    ends += p[at] == '\n' || at + 1 == size || p[at + 1] != '\n';
  });
  index_.resize((ends + 1) * kEntryBytes);
  size_t n = 0;
  auto add = [this, &n](size_t start) {
    if (n == Count()) index_.resize(index_.size() * 2);
    Put(n++, start);
  };
  size_t start = 0;
  bool afterCr = false;  // the last end was a CR: an LF right behind it belongs to it
  ForEachLineEnd(text_, [&](size_t at) {
    if (p[at] == '\n' && afterCr && at == start) {
      start = at + 1;
      afterCr = false;
      return;
    }
    add(start);
    afterCr = p[at] == '\r';
    start = at + 1;
  });
  // A text that finishes with a line end adds nothing here, and an empty text gives no entries.
  if (start < text_.size()) add(start);
  // Count() is derived from the index size, so spare entries would show up as lines.
  index_.resize(n * kEntryBytes);
}

std::string_view LineStore::View(size_t n) const {
  const Entry e = At(n);
  if (IsOwned(e)) return owned_[Slot(e)].text;
  const size_t start = static_cast<size_t>(e);
  return std::string_view(text_.data() + start, LineEndFrom(text_, start) - start);
}

const common::Bytes& LineStore::Own(size_t n) {
  Entry e = At(n);
  if (!IsOwned(e)) {
    const Entry read = e;
    // View must run while the entry still names the buffer; the text is copied from there.
    e = Adopt(common::Bytes(View(n)));
    Put(n, e);
    owned_[Slot(e)].read = read;
    owned_[Slot(e)].clean = true;
    ++cleanCount_;
  }
  return owned_[Slot(e)].text;
}

void LineStore::Tidy() {
  // Amortised: a pass over the index only after as many lines were read.
  if (cleanCount_ < 4096 || cleanCount_ < Count() / 8) return;
  for (size_t n = 0; n < Count(); ++n) {
    const Entry e = At(n);
    if (!IsOwned(e) || !owned_[Slot(e)].clean) continue;
    // Taken out first, because Release resets the slot that holds it.
    const Entry read = owned_[Slot(e)].read;
    Release(e);
    Put(n, read);
  }
  cleanCount_ = 0;
}

LineStore::Entry LineStore::Adopt(common::Bytes&& text) {
  if (!freeSlots_.empty()) {
    const size_t slot = freeSlots_.back();
    freeSlots_.pop_back();
    // The new slot starts as not clean; Own marks it afterwards when the text still equals the
    // buffer's.
    owned_[slot] = Owned{std::move(text)};
    return OwnedEntry(slot);
  }
  owned_.push_back(Owned{std::move(text)});
  return OwnedEntry(owned_.size() - 1);
}

// The caller must overwrite or erase the entry afterwards, since the next Adopt may give its slot
// to another line.
void LineStore::Release(Entry e) {
  if (!IsOwned(e)) return;
  Owned& owned = owned_[Slot(e)];
  if (owned.clean) --cleanCount_;
  owned = Owned();
  freeSlots_.push_back(Slot(e));
}

void LineStore::Set(size_t n, common::Bytes&& text) {
  const Entry e = At(n);
  if (IsOwned(e)) {
    Owned& owned = owned_[Slot(e)];
    if (owned.clean) --cleanCount_;
    owned.text = std::move(text);
    // If the line stayed clean, Tidy would put the buffer's old text back and lose the change.
    owned.clean = false;
    return;
  }
  Put(n, Adopt(std::move(text)));
}

void LineStore::Replace(size_t first, size_t count, std::vector<common::Bytes>&& lines) {
  // Lines present on both sides are set in place; only the difference adds or removes entries.
  // Replacing three lines by one sets the first, releases two and erases ten index bytes.
  const size_t common = std::min(count, lines.size());
  for (size_t i = 0; i < common; ++i) Set(first + i, std::move(lines[i]));
  if (count > common) {
    // Slots are released while the entries that name them still exist.
    for (size_t n = first + common; n < first + count; ++n) Release(At(n));
    index_.erase(index_.begin() + static_cast<std::ptrdiff_t>((first + common) * kEntryBytes),
                 index_.begin() + static_cast<std::ptrdiff_t>((first + count) * kEntryBytes));
  } else if (lines.size() > common) {
    std::vector<Entry> added;
    added.reserve(lines.size() - common);
    for (size_t i = common; i < lines.size(); ++i) added.push_back(Adopt(std::move(lines[i])));
    InsertEntries(first + common, added);
  }
}

}  // namespace moxi
