#include "common/document_encoding.h"

#include <cstdio>

#include "common/files.h"
#include "common/gb2312_conversion.h"

namespace common {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool InRange(unsigned char c, unsigned char lo, unsigned char hi) { return c >= lo && c <= hi; }

// Bytes and pairs that break the GB2312 form: a pair's first byte in the
// rows of GB2312 (A1h-A9h, B0h-F7h, so the display system's row-06 codes
// count), its second byte in A1h-FEh.
// The offset of the first one is put in *first.
long GbFaults(std::string_view s, size_t* first = nullptr) {
  long faults = 0;
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      ++i;
    } else if ((InRange(c, 0xA1, 0xA9) || InRange(c, 0xB0, 0xF7)) && i + 1 < s.size() &&
               InRange(static_cast<unsigned char>(s[i + 1]), 0xA1, 0xFE)) {
      i += 2;
    } else {
      if (faults++ == 0 && first) *first = i;
      ++i;
    }
  }
  return faults;
}

struct Utf8Count {
  long faults = 0;
  long characters = 0;  // beyond ASCII
};

Utf8Count CountUtf8(std::string_view s) {
  Utf8Count count;
  for (size_t i = 0; i < s.size();) {
    const Utf8Step step = NextUtf8(s, i);
    if (!step.valid) ++count.faults;
    else if (step.length > 1) ++count.characters;
    i += step.length;
  }
  return count;
}

bool IsUtf8Document(std::string_view file, bool byteOrderMark) {
  // A mark decides unless what follows it is no UTF-8 and the whole file
  // is GB2312 text that happens to start with those three bytes.
  if (byteOrderMark)
    return CountUtf8(file.substr(kByteOrderMark.size())).faults == 0 || GbFaults(file) != 0;
  // The GB2312 count first: it decides a GB2312 file alone, without the
  // slower pass over the file as UTF-8.
  const long gb = GbFaults(file);
  if (gb == 0) return false;
  const Utf8Count utf8 = CountUtf8(file);
  return utf8.faults == 0 || (utf8.faults < gb && utf8.characters > 0);
}

// The most frequent line end of the text, the first one on a tie; LF when
// there is none.
LineEnd MostFrequentLineEnd(std::string_view s) {
  long counts[3] = {0, 0, 0};
  int first = -1;
  for (size_t i = 0; i < s.size(); ++i) {
    int kind;
    if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') {
      kind = static_cast<int>(LineEnd::CrLf);
      ++i;
    } else if (s[i] == '\n') {
      kind = static_cast<int>(LineEnd::Lf);
    } else if (s[i] == '\r') {
      kind = static_cast<int>(LineEnd::Cr);
    } else {
      continue;
    }
    if (first < 0) first = kind;
    ++counts[kind];
  }
  if (first < 0) return LineEnd::Lf;
  int best = first;
  for (int k = 0; k < 3; ++k)
    if (counts[k] > counts[best]) best = k;
  return static_cast<LineEnd>(best);
}

std::string_view LineEndBytes(LineEnd end) {
  switch (end) {
    case LineEnd::CrLf: return "\r\n";
    case LineEnd::Lf: return "\n";
    case LineEnd::Cr: return "\r";
  }
  return "\r\n";
}

// Line and column (in GB2312 bytes) of the end of gb: a CR LF, a lone LF
// or a lone CR ends a line.
void PlaceAtEnd(std::string_view gb, EncodingFault* fault) {
  size_t lineStart = 0;
  for (size_t i = 0; i < gb.size(); ++i) {
    if (gb[i] == '\r' && i + 1 < gb.size() && gb[i + 1] == '\n') ++i;
    if (gb[i] == '\n' || gb[i] == '\r') {
      ++fault->line;
      lineStart = i + 1;
    }
  }
  fault->column = static_cast<int>(gb.size() - lineStart) + 1;
}

// UTF-8 text to GB2312; the first character GB2312 lacks, or the first
// ill-formed bytes, stop it. Only the code point a pair is saved as is
// taken, so that saving gives the bytes back.
std::optional<EncodingFault> ToGb2312(std::string_view text, Bytes* out) {
  const std::optional<Gb2312Fault> stop = Utf8ToGb2312(text, out, Spellings::kOwn);
  if (!stop) return std::nullopt;
  EncodingFault fault;
  if (stop->codePoint) {
    fault.kind = EncodingFault::NotInGb2312;
    fault.codePoint = stop->codePoint;
  } else {
    fault.kind = EncodingFault::NotUtf8;
    fault.bytes = stop->bytes;
  }
  PlaceAtEnd(*out, &fault);
  return fault;
}

}  // namespace

DecodedText DecodeDocumentText(std::string file) {
  DecodedText doc;
  const bool mark = std::string_view(file).substr(0, kByteOrderMark.size()) == kByteOrderMark;
  if (!IsUtf8Document(file, mark)) {
    doc.text = std::move(file);
    return doc;
  }
  const std::string_view text =
      mark ? std::string_view(file).substr(kByteOrderMark.size()) : std::string_view(file);
  doc.format.utf8 = true;
  doc.format.byteOrderMark = mark;
  doc.format.lineEnd = MostFrequentLineEnd(text);
  doc.format.lastLineEnded = text.empty() || text.back() == '\n' || text.back() == '\r';
  doc.text.reserve(text.size());
  doc.fault = ToGb2312(text, &doc.text);
  if (doc.fault) doc.text.clear();
  return doc;
}

DecodedDocument DecodeDocument(std::string_view file) {
  DecodedText text = DecodeDocumentText(std::string(file));
  DecodedDocument doc;
  doc.format = text.format;
  doc.fault = text.fault;
  if (!doc.fault) doc.lines = SplitTextLines(text.text);
  return doc;
}

EncodedDocument EncodeDocument(const std::vector<Bytes>& lines, const DocumentFormat& format) {
  return EncodeDocument(
      lines.size(), [&lines](size_t n) { return std::string_view(lines[n]); }, format);
}

EncodedDocument EncodeDocument(size_t count, const std::function<std::string_view(size_t)>& lineAt,
                               const DocumentFormat& format) {
  EncodedDocument out;
  if (!format.utf8) {
    size_t size = 0;
    for (size_t n = 0; n < count; ++n) size += lineAt(n).size() + 2;
    out.bytes.reserve(size);
    for (size_t n = 0; n < count; ++n) {
      out.bytes += lineAt(n);
      out.bytes += "\r\n";
    }
    return out;
  }
  if (format.byteOrderMark) out.bytes += kByteOrderMark;
  const std::string_view end = LineEndBytes(format.lineEnd);
  for (size_t n = 0; n < count; ++n) {
    const std::string_view line = lineAt(n);
    for (size_t i = 0; i < line.size();) {
      const unsigned char c = static_cast<unsigned char>(line[i]);
      if (c < 0x80) {
        out.bytes.push_back(static_cast<char>(c));
        ++i;
        continue;
      }
      const unsigned char d = i + 1 < line.size() ? static_cast<unsigned char>(line[i + 1]) : 0;
      if (const char32_t cp = CodePointOfPair(c, d)) {
        AppendUtf8(cp, &out.bytes);
        i += 2;
        continue;
      }
      EncodingFault fault;
      fault.kind = EncodingFault::NoUtf8Form;
      fault.line = static_cast<int>(n) + 1;
      fault.column = static_cast<int>(i) + 1;
      fault.bytes = std::string(line.substr(i, IsHighByte(c) && IsHighByte(d) ? 2 : 1));
      out.bytes.clear();
      out.fault = fault;
      return out;
    }
    if (n + 1 < count || format.lastLineEnded) out.bytes += end;
  }
  return out;
}

bool IsGb2312Form(std::string_view text) { return GbFaults(text) == 0; }

bool OpensAsUtf8(std::string_view file) {
  return IsUtf8Document(file, file.substr(0, kByteOrderMark.size()) == kByteOrderMark);
}

std::optional<EncodingFault> ReadsBackAsUtf8(std::string_view gbFile) {
  if (!OpensAsUtf8(gbFile)) return std::nullopt;
  size_t at = 0;
  GbFaults(gbFile, &at);  // not 0: GB2312 in form stays GB2312, mark or not
  EncodingFault fault;
  fault.kind = EncodingFault::ReadsAsUtf8;
  fault.bytes = gbFile.substr(at, 1);
  PlaceAtEnd(gbFile.substr(0, at), &fault);
  return fault;
}

std::string FaultCode(const EncodingFault& fault) {
  char buf[16];
  if (fault.kind == EncodingFault::NotInGb2312) {
    std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(fault.codePoint));
    return buf;
  }
  std::string out;
  for (unsigned char c : fault.bytes) {
    std::snprintf(buf, sizeof buf, "%s%02X", out.empty() ? "" : " ", c);
    out += buf;
  }
  return out;
}

}  // namespace common
