// Documents on disk in GB2312, GBK, GB18030 or UTF-8: which one a file
// is, its text in the suite's own form (gb2312_conversion.h), and its bytes
// back in its own encoding and with its own line ends.
//
// A file that starts with a UTF-8 byte order mark is a UTF-8 document
// (unless what follows is no UTF-8 and the whole file is GB2312 text that
// happens to start with those bytes). Otherwise a file GB2312 in form (a
// byte below 80h, or a pair with its first byte in rows A1h-A9h or
// B0h-F7h and its second in A1h-FEh) is GB2312; one that is valid UTF-8 is
// UTF-8; one of GBK pairs is GBK; one that also needs GB18030's four-byte
// sequences is GB18030. A file of none of these forms is a UTF-8 document
// with a fault when it has fewer faults as UTF-8 than as GB2312 and holds
// some UTF-8 character; otherwise it is GB2312 bytes, as it always was.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/text.h"

namespace common {

enum class LineEnd { CrLf, Lf, Cr };

// Ordered: each one holds what the ones before it hold.
enum class Encoding { kGb2312, kGbk, kGb18030, kUtf8 };

struct DocumentFormat {
  Encoding encoding = Encoding::kGb2312;
  bool byteOrderMark = false;  // UTF-8 only, as the file had it
  LineEnd lineEnd = LineEnd::CrLf;
  bool lastLineEnded = true;  // the file ends with a line end
  // UTF-8 only: the pairs that the file spelled with glibc's code points
  // (U+2015 for A1AA, U+30FB for A1A4), as iconv writes GB2312 text.
  std::vector<unsigned> glibcSpelled;

  bool IsUtf8() const { return encoding == Encoding::kUtf8; }
};

// What the status line calls the encoding: "" for GB2312, the suite's own.
std::string_view EncodingMark(Encoding encoding);
// "GB2312", "GBK", "GB18030", "UTF-8".
std::string_view EncodingName(Encoding encoding);

// Where a document cannot be converted, and why.
struct EncodingFault {
  enum Kind {
    NoCell,       // a character that fits no double-byte cell (codePoint)
    NoFreeCode,   // a character beyond GB2312 when no free code is left (codePoint)
    NotUtf8,      // bytes that are no UTF-8 character (bytes)
    NoUtf8Form,   // text with bytes that have no UTF-8 form (bytes)
    ReadsAsUtf8,  // GB bytes that would be read back as UTF-8 (bytes: the
                  // first one that breaks the GB2312 form)
    ReadsOtherwise,  // GB bytes that would be read back as other text (bytes:
                     // the first character that differs)
  } kind = NoCell;
  int line = 1;    // 1-based
  int column = 1;  // 1-based, in the suite's bytes: the editor's column
  char32_t codePoint = 0;
  std::string bytes;
};

struct DecodedText {
  DocumentFormat format;
  Bytes text;  // the suite's text with the file's line ends; empty when fault is set
  std::optional<EncodingFault> fault;
};

// The file's bytes in the suite's text with its line ends as they were,
// converted in one pass over the whole buffer (a GB2312 file that needs no
// conversion is its own text and is moved, not copied): for stores that
// find the lines themselves. Characters beyond GB2312 take extra codes; a
// document that is refused takes back the codes it took.
DecodedText DecodeDocumentText(std::string file);

// GB18030 bytes (GB2312 and GBK are such bytes) in the suite's text, for
// files the suite writes in GB18030; bytes that are no character, and
// characters without a code, stay as they are.
Bytes TextOfGb18030(std::string_view bytes);

struct DecodedDocument {
  DocumentFormat format;
  std::vector<Bytes> lines;  // empty when fault is set
  std::optional<EncodingFault> fault;
};

// The same, cut into lines (CR LF, a lone LF or a lone CR ends a line; a
// last line without an end counts when it is not empty).
DecodedDocument DecodeDocument(std::string_view file);

struct EncodedDocument {
  std::string bytes;
  Encoding encoding = Encoding::kGb2312;  // what the bytes are in
  std::optional<EncodingFault> fault;     // set: bytes is empty
};

// The file bytes of lines in the format. A GB2312 or GBK document whose
// text needs more is written in GBK or GB18030 (encoding says which); its
// GB2312 bytes stay as they are.
EncodedDocument EncodeDocument(const std::vector<Bytes>& lines, const DocumentFormat& format);
// The same for count lines that line(n) gives (0-based).
EncodedDocument EncodeDocument(size_t count, const std::function<std::string_view(size_t)>& line,
                               const DocumentFormat& format);

// The bytes that end each line in a file of that line end.
std::string_view LineEndBytes(LineEnd end);

// Whether the file bytes open as a UTF-8 document (refused or not).
bool OpensAsUtf8(std::string_view file);

// True when every byte of text is ASCII or part of a pair of the GB2312
// form. File bytes made of such lines (and line ends) open as GB2312 again
// unless they start with the UTF-8 byte order mark.
bool IsGb2312Form(std::string_view text);

// Set when GB file bytes would not open as GB again (stray bytes left in a
// document read as bytes can make valid UTF-8 of it).
std::optional<EncodingFault> ReadsBackAsUtf8(std::string_view gbFile);

// Set when file bytes written from count lines (lineAt(n), 0-based) would
// open as other lines: stray bytes of a document read as bytes can pair up
// as GBK characters. Names the first place that differs; empty lines at
// the end do not count.
std::optional<EncodingFault> ReadsBackOtherwise(std::string_view file, size_t count,
                                                const std::function<std::string_view(size_t)>& lineAt);

// "U+20AC", or the bytes in hexadecimal ("FF", "E4 B8").
std::string FaultCode(const EncodingFault& fault);

// Why, in English: "U+0301 fits no double-byte cell", "bytes FF are not
// UTF-8", ...
std::string FaultReason(const EncodingFault& fault);

}  // namespace common
