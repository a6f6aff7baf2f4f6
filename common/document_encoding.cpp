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

// Counts until the faults are many and far more than the characters: text
// of another encoding, which is all the counts are asked to tell.
Utf8Count CountUtf8(std::string_view s) {
  Utf8Count count;
  for (size_t i = 0; i < s.size();) {
    i += AsciiPrefix(s.substr(i));
    if (i == s.size()) break;
    const Utf8Step step = NextUtf8(s, i);
    if (!step.valid) ++count.faults;
    else ++count.characters;
    if (count.faults >= 4096 && count.faults > 2 * count.characters) break;
    i += step.length;
  }
  return count;
}

bool IsValidUtf8(std::string_view s) {
  const auto* u = reinterpret_cast<const unsigned char*>(s.data());
  for (size_t i = 0; i < s.size();) {
    i += AsciiPrefix(s.substr(i));
    // Three-byte characters, most of a Chinese document, checked in a run.
    while (s.size() - i >= 3 && (u[i] & 0xF0) == 0xE0 && (u[i + 1] & 0xC0) == 0x80 &&
           (u[i + 2] & 0xC0) == 0x80 && (u[i] != 0xE0 || u[i + 1] >= 0xA0) &&
           (u[i] != 0xED || u[i + 1] < 0xA0))
      i += 3;
    if (i == s.size()) break;
    if (s[i] >= 0 && static_cast<unsigned char>(s[i]) < 0x80) continue;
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
      if (Has(format_->glibcSpelled, own)) return Extra(cp);
      if (!Has(standard_, own)) standard_.push_back(own);
      return own;
    }
    if (const unsigned known = Cached(cp)) return known;
    if (const unsigned alias = PairOfCodePointOrAlias(cp); alias && !Has(standard_, alias)) {
      if (!Has(format_->glibcSpelled, alias)) format_->glibcSpelled.push_back(alias);
      return alias;
    }
    return Extra(cp);
  }

 private:
  static bool Has(const std::vector<unsigned>& pairs, unsigned pair) {
    return std::find(pairs.begin(), pairs.end(), pair) != pairs.end();
  }
  // The extra codes met in the file so far, 0 for a character not met.
  unsigned Cached(char32_t cp) const {
    const Slot& slot = cache_[cp % kCacheSlots];
    return slot.cp == cp ? slot.pair : 0;
  }
  // The extra table, behind a small cache of the file's own characters.
  unsigned Extra(char32_t cp) {
    if (const unsigned known = Cached(cp)) return known;
    const unsigned pair = ExtraCode(cp);
    if (pair) cache_[cp % kCacheSlots] = {cp, pair};
    return pair;
  }

  static constexpr size_t kCacheSlots = 512;
  struct Slot {
    char32_t cp = 0;
    unsigned pair = 0;
  };
  DocumentFormat* format_;
  std::vector<unsigned> standard_;  // pairs met with the standard's code point
  std::vector<Slot> cache_ = std::vector<Slot>(kCacheSlots);
};

// Copies the ASCII bytes from *p on to *o, eight at a time where it can.
inline void CopyAscii(const unsigned char*& p, const unsigned char* end, char*& o) {
  for (; end - p >= 8; p += 8, o += 8) {
    uint64_t word;
    std::memcpy(&word, p, 8);
    if (word & 0x8080808080808080ull) break;
    std::memcpy(o, &word, 8);  // from the word: o may run behind p in the same buffer
  }
  while (p < end && *p < 0x80) *o++ = static_cast<char>(*p++);
}

inline void PutPair(unsigned pair, char*& o) {
  *o++ = static_cast<char>(pair >> 8);
  *o++ = static_cast<char>(pair & 0xFF);
}

// One pass over an input, writing into the end of out: out is grown by
// `room` bytes for each input byte first and cut to what was written when
// the pass ends.
struct Pass {
  Pass(std::string_view in, std::string* into, size_t room)
      : text(in),
        begin(reinterpret_cast<const unsigned char*>(in.data())),
        p(begin),
        end(begin + in.size()),
        out(into) {
    const size_t start = out->size();
    out->resize(start + room * in.size());
    o = out->data() + start;
  }
  // A pass over buffer from offset on that writes over the buffer from its
  // start: for conversions whose output never outruns their input.
  Pass(std::string* buffer, size_t offset)
      : text(std::string_view(*buffer).substr(offset)),
        begin(reinterpret_cast<const unsigned char*>(text.data())),
        p(begin),
        end(begin + text.size()),
        out(buffer),
        o(buffer->data()) {}
  ~Pass() { out->resize(static_cast<size_t>(o - out->data())); }
  Pass(const Pass&) = delete;
  Pass& operator=(const Pass&) = delete;

  size_t Offset() const { return static_cast<size_t>(p - begin); }
  // Copies ASCII on; false at the end of the input.
  bool CopyAscii() {
    common::CopyAscii(p, end, o);
    return p < end;
  }
  unsigned char Next() const { return end - p >= 2 ? p[1] : 0; }

  std::string_view text;
  const unsigned char* const begin;
  const unsigned char* p;
  const unsigned char* const end;
  std::string* out;
  char* o;
};


// UTF-8 text into the suite's text (appended to out), up to the first
// fault. No character takes more bytes inside than in UTF-8.
std::optional<EncodingFault> DecodeUtf8(Pass& x, DocumentFormat* format) {
  const std::string_view text = x.text;
  DocumentPairs pairs(format);
  const uint16_t* plain = PlainPairsOfBmp();
  while (x.CopyAscii()) {
    // Three bytes, most of a Chinese document, straight through the table,
    // one after another while they come.
    const unsigned char* p = x.p;
    char* o = x.o;
    while (x.end - p >= 3 && (p[0] & 0xF0) == 0xE0 && (p[1] & 0xC0) == 0x80 && (p[2] & 0xC0) == 0x80) {
      const char32_t cp = static_cast<char32_t>((p[0] & 0x0F) << 12 | (p[1] & 0x3F) << 6 | (p[2] & 0x3F));
      if (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF)) break;
      const unsigned pair = plain[cp] ? plain[cp] : pairs.Of(cp);
      if (!pair) {
        x.p = p;
        x.o = o;
        return CharacterFault(cp);
      }
      PutPair(pair, o);
      p += 3;
    }
    const bool moved = p != x.p;
    x.p = p;
    x.o = o;
    if (moved) continue;
    const Utf8Step step = NextUtf8(text, x.Offset());
    if (!step.valid) return BytesFault(EncodingFault::NotUtf8, text.substr(x.Offset(), step.length));
    const unsigned pair = pairs.Of(step.codePoint);
    if (!pair) return CharacterFault(step.codePoint);
    PutPair(pair, x.o);
    x.p += step.length;
  }
  return std::nullopt;
}

std::optional<EncodingFault> DecodeUtf8(std::string_view text, Bytes* out, DocumentFormat* format) {
  Pass x(text, out, 1);
  return DecodeUtf8(x, format);
}

enum class GbRead {
  kBytes,   // a file read as bytes: pairs of high bytes are characters, the rest stays
  kStrict,  // a GBK or GB18030 file: every sequence is a character
  kKeep,    // GB18030 where it is, bytes that are no character as they are
};

// GB2312, GBK or GB18030 bytes into the suite's text (appended to out). A
// GB2312 pair stays as it is; a free code stands for its own character,
// which keeps that code unless another character took it first. *four is
// set when a four-byte sequence was read. Extra codes never take more
// bytes than the sequences they stand for.
std::optional<EncodingFault> DecodeGb(std::string_view file, Bytes* out, GbRead read,
                                      bool* four = nullptr) {
  Pass x(file, out, 1);
  while (x.CopyAscii()) {
    const unsigned char c = x.p[0], d = x.Next();
    const bool pair = IsPairByte(c) && IsPairByte(d);
    // The rows of hanzi hold no free code: the common case first.
    if (pair && (InRange(c, 0xB0, 0xF7) || !IsFreeCode(c, d))) {
      PutPair(c << 8 | d, x.o);
      x.p += 2;
      continue;
    }
    const Gb18030Char ch = NextGb18030(file, x.Offset());
    if (ch.length == 0 || (read == GbRead::kBytes && !pair)) {
      if (read == GbRead::kStrict) return BytesFault(EncodingFault::NotUtf8, file.substr(x.Offset(), 1));
      // Bytes kept as they are pair up as the suite's text pairs them: two
      // high bytes (FFh too) are one character, so that the text after
      // them keeps its pairs.
      const int n = IsHighByte(c) && IsHighByte(d) ? 2 : 1;
      std::memcpy(x.o, x.p, n);
      x.o += n;
      x.p += n;
      continue;
    }
    const unsigned code = PairOfCodePoint(ch.codePoint) ? PairOfCodePoint(ch.codePoint)
                                                        : ExtraCode(ch.codePoint);
    if (!code && read != GbRead::kKeep) return CharacterFault(ch.codePoint);
    if (four && ch.length == 4) *four = true;
    if (code) {
      PutPair(code, x.o);
    } else {
      std::memcpy(x.o, x.p, ch.length);
      x.o += ch.length;
    }
    x.p += ch.length;
  }
  return std::nullopt;
}

// GB2312 in form, and no pair a free code: the file is its own text.
bool IsPlainGb2312(std::string_view file) {
  if (file.substr(0, kByteOrderMark.size()) == kByteOrderMark) return false;
  const auto* p = reinterpret_cast<const unsigned char*>(file.data());
  const auto* const end = p + file.size();
  while (p < end) {
    for (; end - p >= 8; p += 8) {
      uint64_t word;
      std::memcpy(&word, p, 8);
      if (word & 0x8080808080808080ull) break;
    }
    while (p < end && *p < 0x80) ++p;
    if (p == end) break;
    const unsigned char c = p[0], d = end - p >= 2 ? p[1] : 0;
    if (!IsPairByte(d) || !(InRange(c, 0xB0, 0xF7) || (InRange(c, 0xA1, 0xA9) && !IsFreeCode(c, d))))
      return false;
    p += 2;
  }
  return true;
}

// Whether the bytes are GB18030 characters only.
bool IsValidGb18030(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    i += AsciiPrefix(s.substr(i));
    if (i == s.size()) break;
    const Gb18030Char ch = NextGb18030(s, i);
    if (ch.length == 0) return false;
    i += ch.length;
  }
  return true;
}

// Whether text that did not convert is still all UTF-8: a character that
// fits no cell stopped it, not a broken sequence.
bool StillUtf8(const std::optional<EncodingFault>& fault, std::string_view text) {
  return !fault || (fault->kind != EncodingFault::NotUtf8 && IsValidUtf8(text));
}

// The suite's text of a file and the encoding it was read in; the extra
// codes of attempts that were given up are taken back.
struct Reading {
  Encoding encoding = Encoding::kGb2312;
  bool byteOrderMark = false;
  std::optional<EncodingFault> fault;
};

Reading Read(std::string_view file, Bytes* out, DocumentFormat* format) {
  const int codesBefore = ExtraCodesAssigned();
  auto giveUp = [&] {
    out->clear();
    format->glibcSpelled.clear();
    ForgetExtraCodesFrom(codesBefore);
  };
  if (file.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
    // A mark decides unless what follows it is no UTF-8 and the whole file
    // is GB2312 text that happens to start with those three bytes.
    const std::string_view text = file.substr(kByteOrderMark.size());
    std::optional<EncodingFault> fault = DecodeUtf8(text, out, format);
    if (StillUtf8(fault, text) || !IsGb2312InForm(file)) return {Encoding::kUtf8, true, fault};
    giveUp();
    return {Encoding::kGb2312, false, DecodeGb(file, out, GbRead::kBytes)};
  }
  // GB2312 in form: its pairs are read as a file of bytes reads them. The
  // check gives up at the first byte that breaks the form.
  if (IsGb2312InForm(file)) return {Encoding::kGb2312, false, DecodeGb(file, out, GbRead::kBytes)};
  std::optional<EncodingFault> fault = DecodeUtf8(file, out, format);
  if (StillUtf8(fault, file)) return {Encoding::kUtf8, false, fault};
  giveUp();
  // GBK takes almost any high bytes in pairs, broken UTF-8 too; GBK text
  // read as UTF-8 has more faults than characters, UTF-8 with a fault the
  // other way round.
  const Utf8Count utf8 = CountUtf8(file);
  const auto asUtf8 = [&] { return Reading{Encoding::kUtf8, false, DecodeUtf8(file, out, format)}; };
  if (utf8.characters > utf8.faults) return asUtf8();
  bool four = false;
  fault = DecodeGb(file, out, GbRead::kStrict, &four);
  if (!fault || (fault->kind != EncodingFault::NotUtf8 && IsValidGb18030(file)))
    return {four ? Encoding::kGb18030 : Encoding::kGbk, false, fault};
  giveUp();
  // Neither: closer to UTF-8 than to GB2312, or GB2312 bytes as always.
  if (utf8.faults < GbFaults(file) && utf8.characters > 0) return asUtf8();
  return {Encoding::kGb2312, false, DecodeGb(file, out, GbRead::kBytes)};
}

// A file that is all UTF-8 reads as UTF-8 whatever its characters (unless,
// without a mark, it is also GB2312 in form): it is converted over its own
// buffer, which then holds the text or, when a character fits no cell, the
// text up to it. Nothing when the file is no such UTF-8.
std::optional<Reading> ReadUtf8InPlace(std::string* file, DocumentFormat* format) {
  const std::string_view bytes = *file;
  const bool mark = bytes.substr(0, kByteOrderMark.size()) == kByteOrderMark;
  const size_t start = mark ? kByteOrderMark.size() : 0;
  if (!IsValidUtf8(bytes.substr(start)) || (!mark && IsGb2312InForm(bytes))) return std::nullopt;
  Reading read{Encoding::kUtf8, mark, std::nullopt};
  Pass x(file, start);
  read.fault = DecodeUtf8(x, format);
  return read;
}

}  // namespace

std::string_view LineEndBytes(LineEnd end) {
  switch (end) {
    case LineEnd::CrLf: return "\r\n";
    case LineEnd::Lf: return "\n";
    case LineEnd::Cr: return "\r";
  }
  return "\r\n";
}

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

DecodedText DecodeDocumentText(std::string bytes) {
  DecodedText doc;
  std::string_view file = bytes;
  const int codesBefore = ExtraCodesAssigned();
  Reading read;
  bool inPlace = false;
  if (IsPlainGb2312(file)) {
    doc.text = std::move(bytes);  // its own text
    file = doc.text;
  } else if (std::optional<Reading> utf8 = ReadUtf8InPlace(&bytes, &doc.format)) {
    // Converted over the file's own buffer: the text is never longer.
    read = *utf8;
    doc.text = std::move(bytes);
    file = doc.text;
    inPlace = true;
  } else {
    read = Read(file, &doc.text, &doc.format);
  }
  doc.format.encoding = read.encoding;
  doc.format.byteOrderMark = read.byteOrderMark;
  doc.fault = read.fault;
  if (doc.fault) {
    PlaceAtEnd(doc.text, &*doc.fault);
    doc.text.clear();
    ForgetExtraCodesFrom(codesBefore);
    return doc;
  }
  const std::string_view text = read.byteOrderMark && !inPlace ? file.substr(kByteOrderMark.size()) : file;
  const std::optional<LineEnd> end = MostFrequentLineEnd(text);
  // A file without any line end is given the one its encoding had before.
  doc.format.lineEnd = end ? *end : read.encoding == Encoding::kUtf8 ? LineEnd::Lf : LineEnd::CrLf;
  doc.format.lastLineEnded = text.empty() || text.back() == '\n' || text.back() == '\r';
  return doc;
}

Bytes TextOfGb18030(std::string_view bytes) {
  Bytes text;
  text.reserve(bytes.size());
  DecodeGb(bytes, &text, GbRead::kKeep);
  return text;
}

DecodedDocument DecodeDocument(std::string_view file) {
  DecodedText text = DecodeDocumentText(std::string(file));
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
  const char32_t* gb2312 = PairCodePoints();
  const bool respelled = !format.glibcSpelled.empty();
  // Two bytes inside never take more than four in UTF-8.
  Pass x(line, out, 2);
  while (x.CopyAscii()) {
    const unsigned char c = x.p[0], d = x.Next();
    char32_t cp = IsPairByte(c) && IsPairByte(d) ? gb2312[(c - 0xA1) * 94 + (d - 0xA1)] : 0;
    if (!cp || respelled) {
      cp = IsHighByte(c) && IsHighByte(d) ? CharacterOfPair(c, d) : 0;
      if (!cp) {
        EncodingFault fault = BytesFault(EncodingFault::NoUtf8Form,
                                         line.substr(x.Offset(), IsHighByte(c) && IsHighByte(d) ? 2 : 1));
        fault.column = static_cast<int>(x.Offset()) + 1;
        return fault;
      }
      const unsigned pair = c << 8 | d;
      if (std::find(format.glibcSpelled.begin(), format.glibcSpelled.end(), pair) !=
          format.glibcSpelled.end())
        cp = GlibcCodePointOfPair(pair);
    }
    if (cp >= 0x800 && cp < 0x10000) {
      *x.o++ = static_cast<char>(0xE0 | cp >> 12);
      *x.o++ = static_cast<char>(0x80 | (cp >> 6 & 0x3F));
      *x.o++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      std::string utf8;
      AppendUtf8(cp, &utf8);
      std::memcpy(x.o, utf8.data(), utf8.size());
      x.o += utf8.size();
    }
    x.p += 2;
  }
  return std::nullopt;
}

}  // namespace

EncodedDocument EncodeDocument(const std::vector<Bytes>& lines, const DocumentFormat& format) {
  return EncodeDocument(
      lines.size(), [&lines](size_t n) { return std::string_view(lines[n]); }, format);
}

EncodedDocument EncodeDocument(size_t count, const std::function<std::string_view(size_t)>& lineAt,
                               const DocumentFormat& format) {
  EncodedDocument out;
  out.encoding = format.encoding;
  const std::string_view end = LineEndBytes(format.lineEnd);
  size_t size = 0;
  for (size_t n = 0; n < count; ++n) size += lineAt(n).size() + end.size();
  out.bytes.reserve(size + (size >> 2));
  if (format.IsUtf8() && format.byteOrderMark) out.bytes += kByteOrderMark;
  GbForm needed = GbForm::kGb2312;
  for (size_t n = 0; n < count; ++n) {
    const std::string_view line = lineAt(n);
    if (format.IsUtf8()) {
      if (std::optional<EncodingFault> fault = AppendUtf8Line(line, format, &out.bytes)) {
        fault->line = static_cast<int>(n) + 1;
        out.bytes.clear();
        out.fault = fault;
        return out;
      }
    } else {
      needed = std::max(needed, AppendGb18030Text(line, &out.bytes));
    }
    if (n + 1 < count || format.lastLineEnded) out.bytes += end;
  }
  if (!format.IsUtf8()) {
    const Encoding form = needed == GbForm::kGb18030 ? Encoding::kGb18030
                          : needed == GbForm::kGbk   ? Encoding::kGbk
                                                     : Encoding::kGb2312;
    out.encoding = std::max(out.encoding, form);
  }
  return out;
}

bool IsGb2312Form(std::string_view text) { return IsGb2312InForm(text); }

bool OpensAsUtf8(std::string_view file) {
  // Read as it would be opened; the codes that took are taken back.
  const int codesBefore = ExtraCodesAssigned();
  Bytes text;
  DocumentFormat format;
  const bool utf8 = Read(file, &text, &format).encoding == Encoding::kUtf8;
  ForgetExtraCodesFrom(codesBefore);
  return utf8;
}

std::optional<EncodingFault> ReadsBackAsUtf8(std::string_view gbFile) {
  if (!OpensAsUtf8(gbFile)) return std::nullopt;
  size_t at = 0;
  GbFaults(gbFile, &at, true);  // not 0: GB2312 in form stays GB2312, mark or not
  EncodingFault fault = BytesFault(EncodingFault::ReadsAsUtf8, gbFile.substr(at, 1));
  PlaceAtEnd(gbFile.substr(0, at), &fault);
  return fault;
}

std::optional<EncodingFault> ReadsBackOtherwise(std::string_view file, size_t count,
                                                const std::function<std::string_view(size_t)>& lineAt) {
  const int codesBefore = ExtraCodesAssigned();
  const DecodedDocument back = DecodeDocument(file);
  ForgetExtraCodesFrom(codesBefore);
  const size_t lines = std::max(count, back.lines.size());
  for (size_t n = 0; n < lines; ++n) {
    const std::string_view was = n < count ? lineAt(n) : std::string_view();
    const std::string_view is = n < back.lines.size() ? std::string_view(back.lines[n]) : std::string_view();
    if (was == is) continue;
    size_t at = 0;
    while (at < was.size() && at < is.size() && was[at] == is[at]) ++at;
    at = static_cast<size_t>(CharacterStart(was, static_cast<int>(at) + 1) - 1);
    EncodingFault fault =
        BytesFault(EncodingFault::ReadsOtherwise, was.substr(at, std::min<size_t>(CharacterWidth(was, static_cast<int>(at) + 1) + 1, was.size() - at)));
    fault.line = static_cast<int>(n) + 1;
    fault.column = static_cast<int>(at) + 1;
    return fault;
  }
  return std::nullopt;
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
    case EncodingFault::NotUtf8: return "bytes " + code + " are not UTF-8";
    case EncodingFault::NoUtf8Form: return "bytes " + code + " have no UTF-8 form";
    case EncodingFault::ReadsAsUtf8: return "byte " + code + " would be read as UTF-8";
    case EncodingFault::ReadsOtherwise: return "bytes " + code + " would be read as another character";
  }
  return code;
}

}  // namespace common
