// Layout of a printer definition, the same as positions 1-210 of the
// printer-code block: name (or marker), 28 offset entries, code area.
#pragma once
#include <string>

namespace moxiset {

constexpr int kEntries = 28;     // entries 1-26 letters, 27 end, 28 spare
constexpr int kTablePos = 11;    // position of entry 1
constexpr int kCodeAreaPos = 39; // first code byte; also a fresh entry's value
constexpr int kLastPos = 210;    // last position of the managed part
constexpr int kMaxCodeBytes = 20;

// Value of entry k (1-28) of a definition.
inline int Entry(const std::string& d, int k) {
  return static_cast<unsigned char>(d[kTablePos + k - 2]);
}
inline void SetEntry(std::string& d, int k, int value) {
  d[kTablePos + k - 2] = static_cast<char>(value);
}

}  // namespace moxiset
