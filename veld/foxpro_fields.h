// The binary field types of Visual FoxPro files (version bytes 30h-32h):
// integers, currency, date-times and doubles decoded to the text a report
// prints, and the _NullFlags that mark null values.
#pragma once
#include <string_view>

#include "veld/state.h"

namespace veld {

// Printed type and width of a field as the file describes it; types whose
// bytes are no text (general, picture, blob, varbinary, memo pointers)
// are marked unprintable.
void ShapeFoxProField(FieldInfo& f);

// The value of a binary field as text; false for the text types, whose
// bytes are printed as stored.
bool DecodeFoxProValue(const FieldInfo& f, std::string_view raw, Bytes* out);

bool IsNullBitSet(std::string_view nullFlags, int bit);

}  // namespace veld
