#include "moxi/core/line_store.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace moxi {

void LineStore::Clear() {
  text_.clear();
  text_.shrink_to_fit();
  entries_.clear();
  entries_.shrink_to_fit();
  owned_.clear();
  freeSlots_.clear();
  cleanCount_ = 0;
}

void LineStore::AddRead(size_t start, size_t length) {
  if (length >= kOwned || start >= (std::uint64_t{1} << kStartBits)) {
    // Too long (or too far) for an entry of its own: kept as a string.
    entries_.push_back(Adopt(text_.substr(start, length)));
    return;
  }
  entries_.push_back((static_cast<std::uint64_t>(length) << kStartBits) | start);
}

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
    unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(
        _mm_or_si128(_mm_cmpeq_epi8(block, cr), _mm_cmpeq_epi8(block, lf))));
    while (mask != 0) {
      end(i + static_cast<size_t>(__builtin_ctz(mask)));
      mask &= mask - 1;
    }
  }
#endif
  for (; i < size; ++i)
    if (p[i] == '\r' || p[i] == '\n') end(i);
}

}  // namespace

void LineStore::Load(std::string text) {
  Clear();
  text_ = std::move(text);
  // An estimate of the lines, so that the index rarely grows while it is
  // made (and is then cut to its size).
  entries_.reserve(text_.size() / 40 + 16);
  const char* const p = text_.data();
  size_t start = 0;
  bool afterCr = false;  // the last end was a CR: an LF right behind it belongs to it
  ForEachLineEnd(text_, [&](size_t at) {
    if (p[at] == '\n' && afterCr && at == start) {
      start = at + 1;
      afterCr = false;
      return;
    }
    AddRead(start, at - start);
    afterCr = p[at] == '\r';
    start = at + 1;
  });
  if (start < text_.size()) AddRead(start, text_.size() - start);
  if (entries_.capacity() > entries_.size() + entries_.size() / 4) entries_.shrink_to_fit();
}

std::string_view LineStore::View(size_t n) const {
  const Entry e = entries_[n];
  if (IsOwned(e)) return owned_[Slot(e)].text;
  return std::string_view(text_.data() + Slot(e), e >> kStartBits);
}

const common::Bytes& LineStore::Own(size_t n) {
  Entry& e = entries_[n];
  if (!IsOwned(e)) {
    const Entry read = e;
    e = Adopt(common::Bytes(View(n)));
    owned_[Slot(e)].read = read;
    owned_[Slot(e)].clean = true;
    ++cleanCount_;
  }
  return owned_[Slot(e)].text;
}

void LineStore::Tidy() {
  // Amortised: a pass over the index only after as many lines were read.
  if (cleanCount_ < 4096 || cleanCount_ < entries_.size() / 8) return;
  for (Entry& e : entries_) {
    if (!IsOwned(e) || !owned_[Slot(e)].clean) continue;
    const Entry read = owned_[Slot(e)].read;
    Release(e);
    e = read;
  }
  cleanCount_ = 0;
}

LineStore::Entry LineStore::Adopt(common::Bytes&& text) {
  if (!freeSlots_.empty()) {
    const size_t slot = freeSlots_.back();
    freeSlots_.pop_back();
    owned_[slot] = Owned{std::move(text)};
    return OwnedEntry(slot);
  }
  owned_.push_back(Owned{std::move(text)});
  return OwnedEntry(owned_.size() - 1);
}

void LineStore::Release(Entry e) {
  if (!IsOwned(e)) return;
  Owned& owned = owned_[Slot(e)];
  if (owned.clean) --cleanCount_;
  owned = Owned();
  freeSlots_.push_back(Slot(e));
}

void LineStore::Set(size_t n, common::Bytes&& text) {
  Entry& e = entries_[n];
  if (IsOwned(e)) {
    Owned& owned = owned_[Slot(e)];
    if (owned.clean) --cleanCount_;
    owned.text = std::move(text);
    owned.clean = false;
    return;
  }
  e = Adopt(std::move(text));
}

void LineStore::Replace(size_t first, size_t count, std::vector<common::Bytes>&& lines) {
  const size_t common = std::min(count, lines.size());
  for (size_t i = 0; i < common; ++i) Set(first + i, std::move(lines[i]));
  if (count > common) {
    const auto from = entries_.begin() + first + common;
    const auto to = entries_.begin() + first + count;
    std::for_each(from, to, [this](Entry e) { Release(e); });
    entries_.erase(from, to);
  } else if (lines.size() > common) {
    std::vector<Entry> added;
    added.reserve(lines.size() - common);
    for (size_t i = common; i < lines.size(); ++i) added.push_back(Adopt(std::move(lines[i])));
    entries_.insert(entries_.begin() + first + common, added.begin(), added.end());
  }
}

}  // namespace moxi
