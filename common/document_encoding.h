// Documents on disk in GB2312 (the suite's own form, bytes as they are) or
// in UTF-8: which one a file is, its lines in GB2312, and its bytes back.
//
// A file is a UTF-8 document when it starts with a UTF-8 byte order mark,
// or when it is valid UTF-8 and not GB2312 in form (a byte below 80h, or a
// pair with its first byte in rows A1h-A9h or B0h-F7h and its second in
// A1h-FEh). A file of both forms stays GB2312. A file of neither form is a
// UTF-8 document with a fault when it has fewer faults as UTF-8 than as
// GB2312 and holds some UTF-8 character; otherwise it is GB2312 bytes, as
// it always was.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/text.h"

namespace common {

enum class LineEnd { CrLf, Lf, Cr };

struct DocumentFormat {
  bool utf8 = false;           // false: GB2312, every line ended by CR LF
  bool byteOrderMark = false;  // UTF-8 only, as the file had it
  LineEnd lineEnd = LineEnd::CrLf;
  bool lastLineEnded = true;   // UTF-8 only: the file ends with a line end
};

// Where a document cannot be converted, and why.
struct EncodingFault {
  enum Kind {
    NotInGb2312,  // a UTF-8 character that GB2312 lacks (codePoint)
    NotUtf8,      // bytes that are no UTF-8 character (bytes)
    NoUtf8Form,   // GB2312 text with bytes that have no UTF-8 form (bytes)
    ReadsAsUtf8,  // GB2312 bytes that would be read back as UTF-8 (bytes:
                  // the first one that breaks the GB2312 form)
  } kind = NotInGb2312;
  int line = 1;    // 1-based
  int column = 1;  // 1-based, in GB2312 bytes: the editor's column
  char32_t codePoint = 0;
  std::string bytes;
};

struct DecodedDocument {
  DocumentFormat format;
  std::vector<Bytes> lines;  // GB2312; empty when fault is set
  std::optional<EncodingFault> fault;
};

// The lines of a file's bytes (CR LF, a lone LF or a lone CR ends a line; a
// last line without an end counts when it is not empty), in GB2312.
DecodedDocument DecodeDocument(std::string_view file);

// A file's bytes as one GB2312 text, its line ends as they were (a GB2312
// file is its own text and is moved, not copied): for stores that find
// the lines themselves.
struct DecodedText {
  DocumentFormat format;
  std::string text;  // empty when fault is set
  std::optional<EncodingFault> fault;
};
DecodedText DecodeDocumentText(std::string file);

struct EncodedDocument {
  std::string bytes;
  std::optional<EncodingFault> fault;  // set: bytes is empty
};

// The file bytes of lines in the format. A UTF-8 document's lines may
// only hold ASCII and the pairs that PairOfCodePoint gives.
EncodedDocument EncodeDocument(const std::vector<Bytes>& lines, const DocumentFormat& format);
// The same for count lines that line(n) gives (0-based).
EncodedDocument EncodeDocument(size_t count, const std::function<std::string_view(size_t)>& line,
                               const DocumentFormat& format);

// Whether the file bytes open as a UTF-8 document (refused or not).
bool OpensAsUtf8(std::string_view file);

// True when every byte of text is ASCII or part of a pair of the GB2312
// form. File bytes made of such lines (and line ends) open as GB2312 again
// unless they start with the UTF-8 byte order mark.
bool IsGb2312Form(std::string_view text);

// Set when GB2312 file bytes would not open as GB2312 again (stray bytes
// left in a document read as bytes can make valid UTF-8 of it).
std::optional<EncodingFault> ReadsBackAsUtf8(std::string_view gbFile);

// "U+20AC", or the bytes in hexadecimal ("FF", "E4 B8").
std::string FaultCode(const EncodingFault& fault);

}  // namespace common
