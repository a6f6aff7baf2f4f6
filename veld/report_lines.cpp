#include "common/blocks.h"
#include "common/files.h"
#include "common/text.h"
#include "veld/format.h"
#include "veld/report.h"

namespace veld {

using common::Gb;

namespace {

Bytes Margin(const Options& opt) {
  return opt.leftMargin > 1 ? Bytes(opt.leftMargin - 1, ' ') : Bytes();
}

// Overwrites the text at the mark's first occurrence, keeping the length
// of the line and every double-byte character whole.
void Overwrite(Bytes& line, std::string_view mark, const Bytes& with) {
  size_t at = line.find(mark);
  if (at == Bytes::npos) return;
  int room = static_cast<int>(line.size() - at);
  Bytes put = common::CutPairSafe(with, room);
  if (static_cast<int>(put.size()) < room && put.size() < with.size()) put += ' ';
  size_t end = at + put.size();
  bool orphan = end < line.size() && common::IsSecondByte(line, static_cast<int>(end) + 1);
  line.replace(at, put.size(), put);
  if (orphan) line[end] = ' ';
}

}  // namespace

Bytes ReplaceMarks(const Bytes& drawn, long pageNumber, const Options& opt) {
  Bytes line = drawn;
  Overwrite(line, "*^", Gb("第") + SignedText(pageNumber) + Gb(" 页"));
  Bytes date = opt.year.empty() ? Bytes("  ") : opt.year + Gb("年");
  if (!opt.month.empty()) {
    date += opt.month + Gb("月");
    if (!opt.day.empty()) date += opt.day + Gb("日");
  }
  Overwrite(line, "*#", date);
  return line;
}

Bytes RecordLine(State& s, const Layout& layout, bool* allFitted) {
  const Bytes& fr = layout.fieldRow;
  bool firstLine = s.page.recordState == 1;
  int nf = static_cast<int>(s.data.fields.size());
  *allFitted = true;
  Bytes line = Margin(s.opt);
  int from = 1;
  for (const Column& c : layout.columns) {
    line += common::Mid(fr, from, c.pos - from);
    Bytes cell;
    if (c.field == 0 && firstLine) {
      cell = Centre(std::to_string(s.page.current).substr(0, c.width), c.width);
    } else if (c.field > nf || c.field == 0) {
      cell = Bytes();
    } else {
      Bytes& value = s.data.fields[c.field - 1].value;
      Bytes t = firstLine ? common::TrimRight(value) : value;
      if (static_cast<int>(t.size()) <= c.width) {
        cell = t;
        value.clear();
      } else {
        *allFitted = false;
        int k = c.width;
        if (common::HighByteRun(t, k) % 2 == 1 &&
            common::IsHighByte(static_cast<unsigned char>(t[k])))
          --k;  // byte k begins a pair: it goes to the next line
        cell = t.substr(0, k);
        value = t.substr(k);
      }
    }
    cell.append(c.width - cell.size(), ' ');
    line += cell;
    from = c.pos + c.width;
  }
  line += common::Mid(fr, from, static_cast<int>(fr.size()) - from + 1);
  return line;
}

void WriteLine(State& s, const Bytes& text) {
  Bytes out = Margin(s.opt);
  if (!common::IsPrinterDevice(s.opt.output)) {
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
        out += common::PrinterCode(s.codes, c);
      } else {
        out += '^';
      }
    }
  }
  out += "\r\n";
  s.out->Write(out);
}

}  // namespace veld
