#include "moxi/core/line_store.h"

#include <algorithm>
#include <cstring>
#include <iterator>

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

void LineStore::Load(std::string text) {
  Clear();
  text_ = std::move(text);
  const char* const p = text_.data();
  const size_t size = text_.size();
  // One entry per LF, and rarely more (lone CRs): counted first so that the
  // index is made once at its size.
  entries_.reserve(static_cast<size_t>(std::count(p, p + size, '\n')) + 1);
  size_t pos = 0;
  size_t lf = 0;  // the next LF at or after pos (size: none)
  bool lfKnown = false;
  while (pos < size) {
    if (!lfKnown || lf < pos) {
      const void* hit = std::memchr(p + pos, '\n', size - pos);
      lf = hit ? static_cast<const char*>(hit) - p : size;
      lfKnown = true;
    }
    const void* crHit = std::memchr(p + pos, '\r', lf - pos);
    if (crHit) {
      const size_t cr = static_cast<const char*>(crHit) - p;
      AddRead(pos, cr - pos);
      pos = cr + 1 == lf ? lf + 1 : cr + 1;
    } else {
      AddRead(pos, lf - pos);
      pos = lf + 1;
    }
  }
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
