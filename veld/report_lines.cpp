/*
 * Turns template lines and records into output bytes. AppendRecordLine fills the cells of the
 * field row and removes what it printed from the values in s.data.fields, so calling it again for
 * the same record gives the continuation line, until allFitted comes back true. Its lines already
 * hold the left margin, while WriteLine adds margin and line end itself and writes to s.out, which
 * must be open by then. ReplaceMarks works on a copy of a template line.
 */
#include <charconv>
#include <cstring>

#include "common/blocks.h"
#include "common/files.h"
#include "common/gb2312_conversion.h"
#include "common/text.h"
#include "veld/format.h"
#include "veld/report.h"

namespace veld {

using common::Gb;

namespace {

// The margin is given as the first printed column: 5 means four blanks, and 1 or less means none.
size_t MarginWidth(const Options& opt) {
  return opt.leftMargin > 1 ? static_cast<size_t>(opt.leftMargin - 1) : 0;
}

Bytes Margin(const Options& opt) { return Bytes(MarginWidth(opt), ' '); }

// Overwrites the text at the mark's first occurrence, keeping the length
// of the line and every double-byte character whole.
void Overwrite(Bytes& line, std::string_view mark, const Bytes& with) {
  size_t at = line.find(mark);
  if (at == Bytes::npos) return;
  int room = static_cast<int>(line.size() - at);
  Bytes put = common::CutPairSafe(with, room);
  if (static_cast<int>(put.size()) < room && put.size() < with.size()) put += ' ';
  size_t end = at + put.size();
  // Asked before the replace, because the answer depends on the old bytes: when the new text ends
  // inside a double-byte character, the second byte left behind is blanked.
  bool orphan = end < line.size() && common::IsSecondByte(line, static_cast<int>(end) + 1);
  line.replace(at, put.size(), put);
  if (orphan) line[end] = ' ';
}

}  // namespace

Bytes ReplaceMarks(const Bytes& drawn, long pageNumber, const Options& opt) {
  static const Bytes kPage = Gb("第"), kPageEnd = Gb(" 页"), kYear = Gb("年"), kMonth = Gb("月"),
                     kDay = Gb("日");
  Bytes line = drawn;
  Overwrite(line, "*^", kPage + SignedText(pageNumber) + kPageEnd);
  // Without a year, two blanks wipe out the two-byte mark. A day is printed only together with a
  // month.
  Bytes date = opt.year.empty() ? Bytes("  ") : opt.year + kYear;
  if (!opt.month.empty()) {
    date += opt.month + kMonth;
    if (!opt.day.empty()) date += opt.day + kDay;
  }
  Overwrite(line, "*#", date);
  return line;
}

void AppendRecordLine(State& s, const Layout& layout, bool* allFitted, Bytes* out) {
  std::string_view fr = layout.fieldRow;
  // Only the first line of a record shows its number and trims its values; on continuation lines
  // the number's cell stays blank.
  bool firstLine = s.page.recordState == 1;
  int nf = static_cast<int>(s.data.fields.size());
  *allFitted = true;
  // The line is written in place: millions of them make a report.
  size_t margin = MarginWidth(s.opt);
  // Upper bound for the unchecked copies through p: a margin of 4, a row of 20 and cells of 6 and
  // 8 reserve 38 bytes. The last resize cuts the line to what was written.
  size_t bound = margin + fr.size();
  for (const Column& c : layout.columns) bound += static_cast<size_t>(c.width);
  size_t base = out->size();
  out->resize(base + bound);
  char* p = out->data() + base;
  auto put = [&p](const char* bytes, size_t n) {
    std::memcpy(p, bytes, n);
    p += n;
  };
  auto blanks = [&p](size_t n) {
    std::memset(p, ' ', n);
    p += n;
  };
  blanks(margin);
  size_t from = 0;  // 0-based: the byte after the previous cell
  for (const Column& c : layout.columns) {
    size_t pos = static_cast<size_t>(c.pos - 1), width = static_cast<size_t>(c.width);
    if (pos > from) put(fr.data() + from, pos - from);
    char* start = p;
    if (c.field == 0 && firstLine) {
      // A number cut to the cell would be another record's number.
      char digits[24];
      size_t len = static_cast<size_t>(std::to_chars(digits, digits + sizeof digits, s.page.current).ptr - digits);
      // Centred, with the odd blank on the right: 3 digits in a cell of 6 get one blank before and
      // two after.
      if (len <= width) {
        blanks((width - len) / 2);
        put(digits, len);
      } else {
        std::memset(p, '*', width);
        p += width;
      }
    } else if (c.field > 0 && c.field <= nf) {
      Bytes& value = s.data.fields[c.field - 1].value;
      // For a value of blanks only, npos + 1 wraps to 0 and the whole value is erased.
      if (firstLine) value.erase(value.find_last_not_of(' ') + 1);
      if (value.size() <= width) {
        put(value.data(), value.size());
        value.clear();
      } else {
        *allFitted = false;
        // A cell is at least two bytes wide ("*" and a digit), so k stays above 0 and each call
        // shortens the value. With width 6 and a pair starting at byte 6, five bytes go out and a
        // blank fills the cell.
        int k = c.width;
        if (common::CharacterWidth(value, k) == 2) --k;  // byte k begins a pair: it goes to the next line
        put(value.data(), static_cast<size_t>(k));
        value.erase(0, k);
      }
    }
    blanks(width - static_cast<size_t>(p - start));
    from = pos + width;
  }
  // A last column that runs to the row's end is one byte wider than the row, so from can pass
  // fr.size(); the test keeps the subtraction from wrapping.
  if (from < fr.size()) put(fr.data() + from, fr.size() - from);
  out->resize(static_cast<size_t>(p - out->data()));
}

void ForOutput(const State& s, Bytes* text) {
  if (s.out->Paged() || !common::HoldsExtraCharacters(*text)) return;
  Bytes printed;
  common::AppendPrinted(*text,
                        common::IsPrinterDevice(s.opt.output) ? common::PrintedBeyond::kMark
                                                              : common::PrintedBeyond::kGb18030,
                        &printed);
  *text = std::move(printed);
}

void WriteLine(State& s, const Bytes& input) {
  Bytes text = input;
  ForOutput(s, &text);
  Bytes out = Margin(s.opt);
  // A PDF takes the codes out, as a printer would, and prints none.
  const bool paged = s.out->Paged();
  if (!common::IsPrinterDevice(s.opt.output) && !paged) {
    out += text;
  } else {
    std::string_view rest = text;
    for (;;) {
      size_t caret = rest.find('^');
      if (caret == std::string_view::npos) {
        out += rest;
        break;
      }
      out += rest.substr(0, caret);
      rest.remove_prefix(caret + 1);
      if (rest.empty()) break;  // a "^" that ends the line is not sent
      char c = rest[0];
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
      if (c >= 'A' && c <= 'Z') {
        rest.remove_prefix(1);
        if (!paged) out += common::PrinterCode(s.codes, c);
      } else {
        // The character after this "^" stays in rest and is looked at again: "^^A" gives a printed
        // "^" and then the code for A.
        out += '^';
      }
    }
  }
  out += "\r\n";
  s.out->Write(out);
}

}  // namespace veld
