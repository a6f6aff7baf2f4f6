/*
 * Reads and writes numbered fields in byte blocks held as strings, looks up codes in a position
 * table, and finds and overwrites a block inside a file. Field and table positions count from 1,
 * file offsets from 0. The writers pad or cut their text to the field's exact width before handing
 * it to Put, so a block keeps its length. The offset in a FindBlock hit is in the form
 * RewriteFileBytes takes.
 */
#include "common/blocks.h"

#include "common/files.h"
#include "common/number.h"

namespace common {

std::string LoadEmbedded(const volatile char* block, int size) {
  std::string out(size, ' ');
  for (int i = 0; i < size; ++i) out[i] = block[i];
  return out;
}

std::string FieldText(std::string_view block, Field f) {
  if (f.first > static_cast<int>(block.size())) return std::string();
  return std::string(block.substr(f.first - 1, f.last - f.first + 1));
}

long FieldNumber(std::string_view block, Field f) {
  return RoundToInt(ReadNumber(FieldText(block, f)));
}

namespace {

int Width(Field f) { return f.last - f.first + 1; }

void Put(std::string& block, Field f, const std::string& text) {
  if (f.last > static_cast<int>(block.size())) return;
  block.replace(f.first - 1, Width(f), text);
}

}  // namespace

void WriteLeft(std::string& block, Field f, long value) {
  std::string digits = std::to_string(value);
  digits.resize(Width(f), ' ');
  Put(block, f, digits);
}

void WriteRight(std::string& block, Field f, long value) {
  // The sign blank goes first when the field is short: 25 in a two-byte field starts as " 25" and
  // is cut to "25".
  std::string text = (value < 0 ? "" : " ") + std::to_string(value);
  int w = Width(f);
  if (static_cast<int>(text.size()) > w) text = text.substr(text.size() - w);
  else text.insert(0, w - text.size(), ' ');
  Put(block, f, text);
}

void WriteText(std::string& block, Field f, std::string_view text) {
  std::string t(text);
  t.resize(Width(f), ' ');
  Put(block, f, t);
}

std::string PrinterCode(std::string_view codeBlock, char letter) {
  int c = static_cast<unsigned char>(letter);
  if (c >= 'a' && c <= 'z') c -= 32;
  if (c < 'A' || c > 'Z') return std::string();
  int size = static_cast<int>(codeBlock.size());
  // Bytes 11 (A) to 37 hold 1-based start positions, and a code ends just before the next letter's
  // start. Equal starts give an empty code.
  int startPos = c - 54, nextPos = c - 53;
  if (nextPos > size) return std::string();
  int start = static_cast<unsigned char>(codeBlock[startPos - 1]);
  int next = static_cast<unsigned char>(codeBlock[nextPos - 1]);
  // A damaged table (decreasing, or pointing outside) gives no code.
  if (start < 1 || next < start || next - 1 > size) return std::string();
  return std::string(codeBlock.substr(start - 1, next - start));
}

std::optional<BlockHit> FindBlock(std::string_view file, int recordSize,
                                  std::string_view marker) {
  if (recordSize <= 0 || marker.empty()) return std::nullopt;
  long complete = static_cast<long>(file.size()) / recordSize;
  // The last complete record is left out of the search.
  long n = complete - 1;
  std::string carry(kMarkerSize, ' ');
  for (long rec = 1; rec <= n; ++rec) {
    std::string search = carry;
    search.append(file.substr((rec - 1) * recordSize, recordSize));
    size_t at = search.find(marker);
    if (at != std::string::npos) {
      int p = static_cast<int>(at) + 1;
      // With 128-byte records, p = 8 in record 2 gives 128 + (8 - 10) - 1 = 125, three bytes
      // before that record.
      long offset = (rec - 1) * recordSize + (p - kMarkerSize) - 1;
      return BlockHit{rec, p, offset};
    }
    carry = search.substr(search.size() - kMarkerSize);
  }
  return std::nullopt;
}

void RewriteFileBytes(const std::string& path, long offset, std::string_view bytes) {
  std::string content = ReadWholeFile(path);
  if (offset < 0 || offset >= static_cast<long>(content.size())) return;
  size_t n = std::min(bytes.size(), content.size() - offset);
  content.replace(offset, n, bytes.substr(0, n));
  ReplaceFileAtomically(path, content, AtALink::Replace);
}

}  // namespace common
