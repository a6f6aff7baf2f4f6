// libFuzzer target: arbitrary bytes as a document file. Whatever encoding
// they are read in, the text written back in that encoding (as the editor
// saves it: a byte order mark where UTF-8 would read as GB2312, no save
// where GB bytes would read as UTF-8) opens as the same lines; a refused
// file takes no extra codes; every high byte of the text is one of a pair.
#include <cstddef>
#include <cstdint>
#include <string>

#include "common/document_encoding.h"
#include "common/extra_characters.h"
#include "common/gb2312_conversion.h"
#include "fuzz/fuzz_support.h"

namespace {

bool PairsWhole(std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    if (!common::IsHighByte(static_cast<unsigned char>(text[i]))) continue;
    if (i + 1 >= text.size() || !common::IsHighByte(static_cast<unsigned char>(text[i + 1]))) return false;
    ++i;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string file(reinterpret_cast<const char*>(data), size);
  const int codes = common::ExtraCodesAssigned();
  const common::DecodedDocument doc = common::DecodeDocument(file);
  if (doc.fault) {
    FUZZ_CHECK(common::ExtraCodesAssigned() == codes);
    FUZZ_CHECK(doc.lines.empty());
    return 0;
  }
  // Converted text is whole pairs; text read as bytes may keep stray ones.
  if (doc.format.encoding != common::Encoding::kGb2312)
    for (const common::Bytes& line : doc.lines) FUZZ_CHECK(PairsWhole(line));

  common::DocumentFormat format = doc.format;
  common::EncodedDocument saved = common::EncodeDocument(doc.lines, format);
  FUZZ_CHECK(!saved.fault);
  if (format.IsUtf8() && !common::OpensAsUtf8(saved.bytes)) {
    format.byteOrderMark = true;
    saved = common::EncodeDocument(doc.lines, format);
  }
  if (!format.IsUtf8() && common::ReadsBackAsUtf8(saved.bytes)) return 0;
  const common::DecodedDocument again = common::DecodeDocument(saved.bytes);
  FUZZ_CHECK(!again.fault);
  FUZZ_CHECK(again.lines == doc.lines);
  FUZZ_CHECK(again.format.IsUtf8() == format.IsUtf8());

  // UTF-8 of any bytes converts to whole pairs as far as it goes.
  common::Bytes text;
  common::Utf8ToText(file, &text);
  FUZZ_CHECK(PairsWhole(text));
  return 0;
}
