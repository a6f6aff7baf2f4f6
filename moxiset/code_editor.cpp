/*
 * Changes the code bytes stored for single letters of the printer definition held in memory.
 * EditCodes takes a letter, ReadCode collects its bytes through CodeByte, and SpliceCode puts them
 * into the code area and shifts the offset table to match.
 */
#include "moxiset/code_editor.h"

#include <algorithm>

#include "common/console.h"
#include "common/number.h"
#include "moxiset/layout.h"
#include "moxiset/printer_file.h"

namespace moxiset {

void SpliceCode(std::string& definition, int k, std::string_view code) {
  if (k < 1 || k > 26) return;
  definition.resize(kRecordSize, ' ');
  // Clamped so that a damaged table cannot reach outside the record.
  int start = std::clamp(Entry(definition, k), kCodeAreaPos, kLastPos);
  int next = std::clamp(Entry(definition, k + 1), start, kLastPos);
  std::string spliced = definition.substr(0, start - 1);
  spliced.append(code);
  spliced.append(definition.substr(next - 1));
  spliced.resize(kRecordSize, ' ');
  // A letter's code runs from its entry up to the next one, so with entries 39 and 42 a five-byte
  // code gives 5 - 3 = 2, and the later entries move up by 2.
  int delta = static_cast<int>(code.size()) - (next - start);
  if (delta != 0) {
    for (int j = k + 1; j <= kEntries; ++j)
      SetEntry(spliced, j, std::clamp(Entry(spliced, j) + delta, kCodeAreaPos, kLastPos));
  }
  definition = spliced;
}

std::optional<int> CodeByte(std::string_view answer) {
  if (answer.empty()) return std::nullopt;
  // A single digit counts as a character: "5" gives 53, while "27" gives 27.
  if (answer.size() == 1) return static_cast<unsigned char>(answer[0]);
  double v = common::ReadNumber(answer);
  // Checked before rounding so that a huge answer cannot overflow.
  if (!(v > -1.0 && v < 256.0)) return std::nullopt;
  long b = common::RoundToInt(v);
  // Rounding can still leave the range, as 255.7 becomes 256.
  if (b < 0 || b > 255) return std::nullopt;
  return static_cast<int>(b);
}

std::string ReadCode() {
  std::string code;
  for (int m = 1; m <= kMaxCodeBytes; ++m) {
    common::Print("Code " + std::to_string(m) + "    ? ");
    std::string answer = common::InputLine();
    common::EndLine();
    std::optional<int> b = CodeByte(answer);
    if (!b) break;
    code.push_back(static_cast<char>(*b));
  }
  return code;
}

void EditCodes(SetupState& s) {
  for (;;) {
    common::Cls();
    common::Print("PRINTER TYPE :" + ShownName(s.definition));
    common::EndLine();
    common::Print("Input A or B or C ...");
    std::string key = common::WaitWholeKey();
    unsigned char c = key.empty() ? 0 : static_cast<unsigned char>(key[0]);
    if (c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 32);
    if (c < 'A' || c > 'Z') return;
    common::Print(std::string("^") + static_cast<char>(c));
    common::EndLine();
    std::string code = ReadCode();
    // An empty first answer arrives here as an empty code, which removes the letter's old one.
    SpliceCode(s.definition, c - 'A' + 1, code);
  }
}

}  // namespace moxiset
