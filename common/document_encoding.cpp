#include "common/document_encoding.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "common/extra_characters.h"
#include "common/files.h"
#include "common/gb18030.h"
#include "common/gb2312_conversion.h"

namespace common {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool InRange(unsigned char c, unsigned char lo, unsigned char hi) { return c >= lo && c <= hi; }
unsigned char At(std::string_view s, size_t i) { return static_cast<unsigned char>(s[i]); }
bool IsPairByte(unsigned char c) { return InRange(c, 0xA1, 0xFE); }

// Bytes and pairs that break the GB2312 form: a pair's first byte in the
// rows of GB2312 (A1h-A9h, B0h-F7h, so the display system's row-06 codes
// count), its second byte in A1h-FEh. Counts them, or stops at the first
// one when stopAtFirst; the offset of the first one is put in *first.
long GbFaults(std::string_view s, size_t* first = nullptr, bool stopAtFirst = false) {
  long faults = 0;
  for (size_t i = 0; i < s.size();) {
    i += AsciiPrefix(s.substr(i));
    if (i == s.size()) break;
    const unsigned char c = At(s, i);
    if ((InRange(c, 0xA1, 0xA9) || InRange(c, 0xB0, 0xF7)) && i + 1 < s.size() &&
        IsPairByte(At(s, i + 1))) {
      i += 2;
    } else {
      if (faults++ == 0 && first) *first = i;
      if (stopAtFirst) break;
      ++i;
    }
  }
  return faults;
}

bool IsGb2312InForm(std::string_view s) { return GbFaults(s, nullptr, true) == 0; }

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

bool IsValidUtf8(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    i += AsciiPrefix(s.substr(i));
    if (i == s.size()) break;
    const Utf8Step step = NextUtf8(s, i);
    if (!step.valid) return false;
    i += step.length;
  }
  return true;
}


// The most frequent line end of the text, the first one on a tie; none
// (nullopt) when there is no line end.
std::optional<LineEnd> MostFrequentLineEnd(std::string_view s) {
  long counts[3] = {0, 0, 0};
  int first = -1;
  const char* p = s.data();
  const char* const end = p + s.size();
  while (p < end) {
    // Line ends are rare against the other bytes: look for the next one.
    const char* lf = static_cast<const char*>(std::memchr(p, '\n', end - p));
    const char* cr = static_cast<const char*>(std::memchr(p, '\r', (lf ? lf : end) - p));
    int kind;
    if (cr) {
      const bool crlf = cr + 1 < end && cr[1] == '\n';
      kind = static_cast<int>(crlf ? LineEnd::CrLf : LineEnd::Cr);
      p = cr + (crlf ? 2 : 1);
    } else if (lf) {
      kind = static_cast<int>(LineEnd::Lf);
      p = lf + 1;
    } else {
      break;
    }
    if (first < 0) first = kind;
    ++counts[kind];
  }
  if (first < 0) return std::nullopt;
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

// Line and column (in the suite's bytes) of the end of text: a CR LF, a
// lone LF or a lone CR ends a line.
void PlaceAtEnd(std::string_view text, EncodingFault* fault) {
  size_t lineStart = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    if (text[i] == '\n' || text[i] == '\r') {
      ++fault->line;
      lineStart = i + 1;
    }
  }
  fault->column = static_cast<int>(text.size() - lineStart) + 1;
}

void AppendPair(unsigned pair, Bytes* out) {
  out->push_back(static_cast<char>(pair >> 8));
  out->push_back(static_cast<char>(pair & 0xFF));
}

EncodingFault CharacterFault(char32_t cp) {
  EncodingFault fault;
  fault.kind = TakesDoubleByteCell(cp) ? EncodingFault::NoFreeCode : EncodingFault::NoCell;
  fault.codePoint = cp;
  return fault;
}

EncodingFault BytesFault(EncodingFault::Kind kind, std::string_view bytes) {
  EncodingFault fault;
  fault.kind = kind;
  fault.bytes = std::string(bytes);
  return fault;
}

// The pairs of a document's characters. A pair of GB2312 is its own; the
// two characters that glibc spells otherwise (U+2015, U+30FB) take their
// pair in a document that has not used the standard's spelling first, and
// an extra code where it has, so that either file comes back as it was.
class DocumentPairs {
 public:
  explicit DocumentPairs(DocumentFormat* format) : format_(format) {}

  unsigned Of(char32_t cp) {
    if (const unsigned own = PairOfCodePoint(cp)) {
      if (!GlibcCodePointOfPair(own)) return own;
      if (Has(format_->glibcSpelled, own)) return ExtraCode(cp);
      if (!Has(standard_, own)) standard_.push_back(own);
      return own;
    }
    if (const unsigned alias = PairOfCodePointOrAlias(cp); alias && !Has(standard_, alias)) {
      if (!Has(format_->glibcSpelled, alias)) format_->glibcSpelled.push_back(alias);
      return alias;
    }
    return ExtraCode(cp);
  }

 private:
  static bool Has(const std::vector<unsigned>& pairs, unsigned pair) {
    return std::find(pairs.begin(), pairs.end(), pair) != pairs.end();
  }

  DocumentFormat* format_;
  std::vector<unsigned> standard_;  // pairs met with the standard's code point
};

// UTF-8 text into the suite's text, up to the first fault.
std::optional<EncodingFault> DecodeUtf8(std::string_view text, Bytes* out, DocumentFormat* format) {
  DocumentPairs pairs(format);
  for (size_t i = 0; CopyAsciiRun(text, &i, out);) {
    const Utf8Step step = NextUtf8(text, i);
    if (!step.valid) return BytesFault(EncodingFault::NotUtf8, text.substr(i, step.length));
    const char32_t cp = step.codePoint;
    // GB2312's hanzi, most of any document, are never spelled otherwise.
    unsigned pair = cp >= 0x4E00 && cp <= 0x9FFF ? PairOfCodePoint(cp) : 0;
    if (!pair) pair = pairs.Of(cp);
    if (!pair) return CharacterFault(cp);
    AppendPair(pair, out);
    i += step.length;
  }
  return std::nullopt;
}

// GB2312, GBK or GB18030 bytes into the suite's text. GB2312 pairs stay as
// they are; a free code stands for its own character, which keeps that
// code unless another character took it first. With bytesStay (a file read
// as bytes) what is no pair of high bytes is copied; otherwise it must be a
// GB18030 character.
std::optional<EncodingFault> DecodeGb(std::string_view file, Bytes* out, bool bytesStay) {
  for (size_t i = 0; CopyAsciiRun(file, &i, out);) {
    const unsigned char c = At(file, i), d = ByteAt(file, i + 1);
    if (IsPairByte(c) && IsPairByte(d) && !IsFreeCode(c, d)) {
      out->push_back(static_cast<char>(c));
      out->push_back(static_cast<char>(d));
      i += 2;
      continue;
    }
    const Gb18030Char ch = NextGb18030(file, i);
    const bool free = IsPairByte(c) && IsPairByte(d);
    if (ch.length == 0 || (bytesStay && !free)) {
      if (!bytesStay) return BytesFault(EncodingFault::NotUtf8, file.substr(i, 1));
      out->push_back(static_cast<char>(c));
      ++i;
      continue;
    }
    const unsigned pair = PairOfCodePoint(ch.codePoint) ? PairOfCodePoint(ch.codePoint)
                                                        : ExtraCode(ch.codePoint);
    if (!pair) return CharacterFault(ch.codePoint);
    AppendPair(pair, out);
    i += ch.length;
  }
  return std::nullopt;
}

// Whether the bytes are GB18030 characters only, and whether any of them
// takes four bytes.
struct GbCheck {
  bool valid = true;
  bool fourBytes = false;
};

GbCheck CheckGb18030(std::string_view s) {
  GbCheck check;
  for (size_t i = 0; i < s.size();) {
    i += AsciiPrefix(s.substr(i));
    if (i == s.size()) break;
    const Gb18030Char ch = NextGb18030(s, i);
    if (ch.length == 0) return {false, check.fourBytes};
    check.fourBytes = check.fourBytes || ch.length == 4;
    i += ch.length;
  }
  return check;
}

// What the file is, as the header tells.
struct Detected {
  Encoding encoding = Encoding::kGb2312;
  bool byteOrderMark = false;
  bool bytes = false;  // GB2312 of neither form: read as bytes
};

Detected Detect(std::string_view file) {
  if (file.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
    // A mark decides unless what follows it is no UTF-8 and the whole file
    // is GB2312 text that happens to start with those three bytes.
    if (IsValidUtf8(file.substr(kByteOrderMark.size())) || !IsGb2312InForm(file))
      return {Encoding::kUtf8, true, false};
    return {};
  }
  if (IsGb2312InForm(file)) return {};
  if (IsValidUtf8(file)) return {Encoding::kUtf8, false, false};
  // GBK takes almost any high bytes in pairs, broken UTF-8 too; GBK text
  // read as UTF-8 has more faults than characters, UTF-8 with a fault the
  // other way round.
  const Utf8Count utf8 = CountUtf8(file);
  if (utf8.characters > utf8.faults) return {Encoding::kUtf8, false, false};
  const GbCheck gb = CheckGb18030(file);
  if (gb.valid) return {gb.fourBytes ? Encoding::kGb18030 : Encoding::kGbk, false, false};
  // Neither: closer to UTF-8 than to GB2312, or GB2312 bytes as always.
  if (utf8.faults < GbFaults(file) && utf8.characters > 0) return {Encoding::kUtf8, false, false};
  return {Encoding::kGb2312, false, true};
}

}  // namespace

std::string_view EncodingMark(Encoding encoding) {
  switch (encoding) {
    case Encoding::kGb2312: return "";
    case Encoding::kGbk: return "GBK";
    case Encoding::kGb18030: return "GB18030";
    case Encoding::kUtf8: return "UTF8";
  }
  return "";
}

std::string_view EncodingName(Encoding encoding) {
  switch (encoding) {
    case Encoding::kGb2312: return "GB2312";
    case Encoding::kGbk: return "GBK";
    case Encoding::kGb18030: return "GB18030";
    case Encoding::kUtf8: return "UTF-8";
  }
  return "";
}

DecodedText DecodeDocumentText(std::string_view file) {
  DecodedText doc;
  const Detected form = Detect(file);
  const std::string_view text = form.byteOrderMark ? file.substr(kByteOrderMark.size()) : file;
  doc.format.encoding = form.encoding;
  doc.format.byteOrderMark = form.byteOrderMark;
  const std::optional<LineEnd> end = MostFrequentLineEnd(text);
  // A file without any line end is given the one its encoding had before.
  doc.format.lineEnd = end ? *end : form.encoding == Encoding::kUtf8 ? LineEnd::Lf : LineEnd::CrLf;
  doc.format.lastLineEnded = text.empty() || text.back() == '\n' || text.back() == '\r';

  const int codesBefore = ExtraCodesAssigned();
  doc.text.reserve(text.size());
  doc.fault = form.encoding == Encoding::kUtf8 ? DecodeUtf8(text, &doc.text, &doc.format)
                                               : DecodeGb(text, &doc.text, form.bytes || form.encoding == Encoding::kGb2312);
  if (doc.fault) {
    PlaceAtEnd(doc.text, &*doc.fault);
    doc.text.clear();
    ForgetExtraCodesFrom(codesBefore);
  }
  return doc;
}

DecodedDocument DecodeDocument(std::string_view file) {
  DecodedText text = DecodeDocumentText(file);
  DecodedDocument doc;
  doc.format = std::move(text.format);
  doc.fault = std::move(text.fault);
  if (!doc.fault) doc.lines = SplitTextLines(text.text);
  return doc;
}

namespace {

// A line's text in UTF-8; the first byte that has no UTF-8 form stops it.
std::optional<EncodingFault> AppendUtf8Line(std::string_view line, const DocumentFormat& format,
                                            std::string* out) {
  for (size_t i = 0; CopyAsciiRun(line, &i, out);) {
    const unsigned char c = At(line, i), d = ByteAt(line, i + 1);
    char32_t cp = IsHighByte(c) && IsHighByte(d) ? CharacterOfPair(c, d) : 0;
    if (!cp) {
      EncodingFault fault =
          BytesFault(EncodingFault::NoUtf8Form, line.substr(i, IsHighByte(c) && IsHighByte(d) ? 2 : 1));
      fault.column = static_cast<int>(i) + 1;
      return fault;
    }
    const unsigned pair = c << 8 | d;
    if (!format.glibcSpelled.empty() &&
        std::find(format.glibcSpelled.begin(), format.glibcSpelled.end(), pair) !=
            format.glibcSpelled.end())
      cp = GlibcCodePointOfPair(pair);
    AppendUtf8(cp, out);
    i += 2;
  }
  return std::nullopt;
}

}  // namespace

EncodedDocument EncodeDocument(const std::vector<Bytes>& lines, const DocumentFormat& format) {
  EncodedDocument out;
  out.encoding = format.encoding;
  const std::string_view end = LineEndBytes(format.lineEnd);
  size_t size = 0;
  for (const Bytes& line : lines) size += line.size() + end.size();
  out.bytes.reserve(size + (size >> 2));
  if (format.IsUtf8() && format.byteOrderMark) out.bytes += kByteOrderMark;
  GbForm needed = GbForm::kGb2312;
  for (size_t n = 0; n < lines.size(); ++n) {
    if (format.IsUtf8()) {
      if (std::optional<EncodingFault> fault = AppendUtf8Line(lines[n], format, &out.bytes)) {
        fault->line = static_cast<int>(n) + 1;
        out.bytes.clear();
        out.fault = fault;
        return out;
      }
    } else {
      needed = std::max(needed, AppendGb18030Text(lines[n], &out.bytes));
    }
    if (n + 1 < lines.size() || format.lastLineEnded) out.bytes += end;
  }
  if (!format.IsUtf8()) {
    const Encoding form = needed == GbForm::kGb18030 ? Encoding::kGb18030
                          : needed == GbForm::kGbk   ? Encoding::kGbk
                                                     : Encoding::kGb2312;
    out.encoding = std::max(out.encoding, form);
  }
  return out;
}

bool OpensAsUtf8(std::string_view file) { return Detect(file).encoding == Encoding::kUtf8; }

std::optional<EncodingFault> ReadsBackAsUtf8(std::string_view gbFile) {
  if (!OpensAsUtf8(gbFile)) return std::nullopt;
  size_t at = 0;
  GbFaults(gbFile, &at, true);  // not 0: GB2312 in form stays GB2312, mark or not
  EncodingFault fault = BytesFault(EncodingFault::ReadsAsUtf8, gbFile.substr(at, 1));
  PlaceAtEnd(gbFile.substr(0, at), &fault);
  return fault;
}

std::string FaultCode(const EncodingFault& fault) {
  char buf[16];
  if (fault.kind == EncodingFault::NoCell || fault.kind == EncodingFault::NoFreeCode) {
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

std::string FaultReason(const EncodingFault& fault) {
  const std::string code = FaultCode(fault);
  switch (fault.kind) {
    case EncodingFault::NoCell: return code + " fits no double-byte character";
    case EncodingFault::NoFreeCode:
      return "no free code is left for " + code + " (" + std::to_string(FreeCodeCount()) +
             " characters beyond GB2312 in use)";
    case EncodingFault::NotUtf8: return "bytes " + code + " are no character";
    case EncodingFault::NoUtf8Form: return "bytes " + code + " have no UTF-8 form";
    case EncodingFault::ReadsAsUtf8: return "byte " + code + " would be read as UTF-8";
  }
  return code;
}

}  // namespace common
