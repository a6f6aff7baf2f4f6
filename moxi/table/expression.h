// Arithmetic on text: expressions are rewritten one operation at a time,
// each result put back as number text, until one number remains.
#pragma once
#include <string>
#include <string_view>

namespace moxi {

// Number text: blank (or "-"), then at most 16 significant digits without a
// zero before the point; "D" exponent form when fixed form would need more
// than 16 digits or more than 16 zeros after the point ("1D+16", "1.5D-17").
// Throws common::CalcError for a value that is not finite.
std::string FormatNumber(double value);

// Value of an expression without parentheses, as number text ("+" in place
// of the leading blank). Throws common::CalcError on division by zero,
// overflow and a negative number raised to a fraction.
std::string EvaluateFlat(std::string_view text);

// Value of the expression, parentheses innermost first. decimals 0-13 round
// (halves up) to that many places; 14 and 15 only pad with zeros; above 15
// the result stays as formatted. No leading blank. Throws common::CalcError.
std::string EvaluateExpression(std::string_view text, int decimals);

}  // namespace moxi
