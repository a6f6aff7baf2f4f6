// How veld writes numbers and centres texts.
#pragma once
#include <string>

#include "common/text.h"

namespace veld {

using common::Bytes;

// Decimal text of a number without sign blank ("12", "-3", "2.5").
Bytes NumberText(double v);
// A number as the screen shows it: sign blank (or minus), digits, one blank.
Bytes ScreenNumber(double v);
// Decimal text with a leading sign blank: " 3", "-3" (page numbers).
Bytes SignedText(long v);
// x centred in w bytes: floor(d/2) blanks before, the rest after; x as it
// is when it is not shorter than w.
Bytes Centre(const Bytes& x, int w);
// Number of decimal digits of a non-negative number (1 for 0).
int DigitCount(long n);
// Value of a number option, kept within 16 bits.
long Clamp16(double v);
// A record number option, kept within the 32-bit record counts of the format.
long ClampRecordNumber(double v);

}  // namespace veld
