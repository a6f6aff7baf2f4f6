#include "common/number.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <limits>
#include <string>

namespace common {
namespace {

// Reads one number from the text, skipping blanks, tabs and line feeds
// wherever they stand. Records whether any digit was seen and where the
// reading stopped, so that the well-formedness test shares the grammar.
class NumberScanner {
 public:
  explicit NumberScanner(std::string_view text) : text_(text) {}

  double Scan() {
    Skip();
    if (Peek() == '&') {
      Take();
      return ScanRadix();
    }
    bool negative = false;
    if (Peek() == '+' || Peek() == '-') negative = Take() == '-';
    std::string digits;  // integer and fraction digits, no point
    int int_digits = 0;
    while (IsDigit(Peek())) {
      digits += Take();
      ++int_digits;
    }
    if (Peek() == '.') {
      Take();
      while (IsDigit(Peek())) digits += Take();
    }
    if (digits.empty()) return 0;
    saw_digit_ = true;
    long exponent = 0;
    char c = Upper(Peek());
    if (c == 'E' || c == 'D') {
      Take();
      bool exp_negative = false;
      if (Peek() == '+' || Peek() == '-') exp_negative = Take() == '-';
      while (IsDigit(Peek())) {
        // Saturate: such exponents are far outside any double anyway.
        if (exponent < 100000) exponent = exponent * 10 + (Take() - '0');
        else Take();
      }
      if (exp_negative) exponent = -exponent;
    }
    TakeTypeMark();
    double value = Convert(digits, int_digits, exponent);
    return negative ? -value : value;
  }

  // True when nothing but blanks follows what Scan() read.
  bool AtEnd() {
    Skip();
    return pos_ >= text_.size();
  }
  bool SawDigit() const { return saw_digit_; }

 private:
  static bool IsDigit(char c) { return c >= '0' && c <= '9'; }
  static char Upper(char c) { return (c >= 'a' && c <= 'z') ? c - 32 : c; }

  void Skip() {
    while (pos_ < text_.size() &&
           (text_[pos_] == ' ' || text_[pos_] == '\t' || text_[pos_] == '\n'))
      ++pos_;
  }
  char Peek() {
    Skip();
    return pos_ < text_.size() ? text_[pos_] : '\0';
  }
  char Take() {
    char c = text_[pos_++];
    return c;
  }
  void TakeTypeMark() {
    char c = Peek();
    if (c == '%' || c == '#' || c == '!') Take();
  }

  double ScanRadix() {
    int base = 8;
    char c = Upper(Peek());
    if (c == 'H') {
      base = 16;
      Take();
    } else if (c == 'O') {
      Take();
    }
    double value = 0;
    for (;;) {
      int d = DigitValue(Upper(Peek()));
      if (d < 0 || d >= base) break;
      Take();
      value = value * base + d;
      saw_digit_ = true;
    }
    if (saw_digit_) TakeTypeMark();
    return value;
  }
  static int DigitValue(char c) {
    if (IsDigit(c)) return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }

  // Decimal digits with the point after int_digits of them, times
  // 10^exponent. from_chars is used because it ignores the locale.
  static double Convert(const std::string& digits, int int_digits,
                        long exponent) {
    size_t cut = std::min(static_cast<size_t>(int_digits), digits.size());
    std::string text = digits.substr(0, cut) + "." + digits.substr(cut) + "e";
    text += std::to_string(exponent);
    double value = 0;
    auto result =
        std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
      // Out of range either way: decide by where the first nonzero digit
      // stands relative to the point.
      size_t first = digits.find_first_not_of('0');
      if (first == std::string::npos) return 0;
      long magnitude = exponent + int_digits - static_cast<long>(first);
      return magnitude > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    }
    return value;
  }

  std::string_view text_;
  size_t pos_ = 0;
  bool saw_digit_ = false;
};

}  // namespace

double ReadNumber(std::string_view text) {
  NumberScanner scanner(text);
  return scanner.Scan();
}

bool IsWellFormedNumber(std::string_view text) {
  NumberScanner scanner(text);
  if (scanner.AtEnd()) return true;
  scanner.Scan();
  return scanner.SawDigit() && scanner.AtEnd();
}

long RoundToInt(double value) {
  if (std::isnan(value)) return 0;
  double rounded = std::round(value);
  // Values past the range of long saturate instead of being undefined.
  if (rounded >= static_cast<double>(LONG_MAX)) return LONG_MAX;
  if (rounded <= static_cast<double>(LONG_MIN)) return LONG_MIN;
  return static_cast<long>(rounded);
}

long ReadInteger(std::string_view text) { return RoundToInt(ReadNumber(text)); }

}  // namespace common
