#include "moxi/table/expression.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

#include "common/failures.h"
#include "common/number.h"

namespace moxi {
namespace {

// The number range of the calculations: about 1.7E+38 at the top; smaller
// magnitudes than 2.9E-39 count as 0.
const double kOverflow = std::ldexp(1.0, 127);
const double kSmallest = std::ldexp(1.0, -128);

double InRange(double value) {
  if (!std::isfinite(value) || std::fabs(value) >= kOverflow)
    throw common::CalcError("overflow (beyond 1.7D+38)");
  if (std::fabs(value) < kSmallest) return 0;
  return value;
}

// Text positions count from 1; outside the text every character is NUL.
char At(const std::string& t, long pos) {
  return (pos >= 1 && pos <= static_cast<long>(t.size())) ? t[pos - 1] : '\0';
}

bool IsDigitOrPoint(char c) { return (c >= '0' && c <= '9') || c == '.'; }
bool IsSign(char c) { return c == '+' || c == '-'; }
// Lower case too, as the number reader takes it.
bool IsExponentLetter(char c) {
  return c == 'E' || c == 'D' || c == 'e' || c == 'd';
}

double Read(std::string_view text) { return InRange(common::ReadNumber(text)); }

// Number text as the evaluator puts it back: "+" in place of the blank.
std::string SignedText(double value) {
  std::string text = FormatNumber(value);
  if (text[0] == ' ') text[0] = '+';
  return text;
}

// Last position of the right operand of the operator at p.
long RightEnd(const std::string& t, long p) {
  long e = p + 2;  // the first character after the operator always belongs
  const long length = static_cast<long>(t.size());
  while (e <= length) {
    char c = At(t, e);
    if (IsDigitOrPoint(c)) {
      e += 1;
    } else if (IsExponentLetter(c)) {
      e += 2;
    } else {
      e -= 1;
      break;
    }
  }
  return e;
}

// First position of the left operand of the operator at p; p itself when
// there is nothing before the operator that can be an operand.
long LeftStart(const std::string& t, long p) {
  long b = p - 1;
  for (;;) {
    char c = At(t, b);
    if (IsDigitOrPoint(c)) {
      b -= 1;
      if (b < 1) return 1;
    } else if (b >= 3 && IsExponentLetter(At(t, b - 1))) {
      b -= 2;  // a signed exponent, as the formatter writes it
    } else {
      if (!IsSign(c)) b += 1;
      return b;
    }
  }
}

// Leftmost "-" or "+" from index from on that is an operator: not at
// position 1, not the sign of an exponent, and with an operand before it.
// Without that last rule a stray character before the sign would make the
// rewriting loop for ever.
long FindAdditive(const std::string& t, char op, size_t from) {
  for (;;) {
    size_t found = t.find(op, from);
    if (found == std::string::npos) return 0;
    long p = static_cast<long>(found) + 1;
    if (p > 1 && !IsExponentLetter(At(t, p - 1)) && LeftStart(t, p) < p)
      return p;
    from = found + 1;
  }
}

double Apply(char op, double left, double right) {
  switch (op) {
    case '^':
      if (left < 0 && right != std::floor(right))
        throw common::CalcError("a negative number to a fractional power");
      if (left == 0 && right < 0) throw common::CalcError("division by zero");
      return std::pow(left, right);
    case '/':
      if (right == 0) throw common::CalcError("division by zero");
      return left / right;
    case '*':
      return left * right;
    case '-':
      return left - right;
    default:
      return left + right;
  }
}

// Decimal digits of a positive value (without the point) and the power of
// ten of the first one; precision < 0 gives the shortest exact round trip.
int ScientificDigits(double value, int precision, std::string& digits) {
  char buffer[64];
  auto result =
      precision < 0
          ? std::to_chars(buffer, buffer + sizeof buffer, value,
                          std::chars_format::scientific)
          : std::to_chars(buffer, buffer + sizeof buffer, value,
                          std::chars_format::scientific, precision);
  digits.clear();
  const char* p = buffer;
  for (; p < result.ptr && *p != 'e'; ++p)
    if (*p != '.') digits += *p;
  int exponent = 0;
  std::from_chars(p + 1 + (p[1] == '+'), result.ptr, exponent);
  return exponent;
}

}  // namespace

std::string FormatNumber(double value) {
  if (!std::isfinite(value)) throw common::CalcError("overflow (beyond 1.7D+38)");
  if (value == 0) return " 0";

  // The shortest digits that read back as the same value, when there are
  // at most 16 of them (so 1E-20 stays 1D-20); otherwise the exact
  // expansion rounded at the 17th digit, halves up.
  std::string digits;
  int exponent = ScientificDigits(std::fabs(value), -1, digits);
  if (digits.size() > 16) {
    exponent = ScientificDigits(std::fabs(value), 40, digits);
    bool round_up = digits[16] >= '5';
    digits.resize(16);
    if (round_up) {
      int i = 15;
      while (i >= 0 && digits[i] == '9') digits[i--] = '0';
      if (i >= 0) {
        ++digits[i];
      } else {
        digits.insert(digits.begin(), '1');
        digits.pop_back();
        ++exponent;
      }
    }
  }
  digits.erase(digits.find_last_not_of('0') + 1);

  // value = digits x 10^e; exponent is the power of the first digit.
  const int k = static_cast<int>(digits.size());
  const int e = exponent - k + 1;
  std::string text(1, value < 0 ? '-' : ' ');
  if (e >= -16 && k + e <= 16) {
    if (k + e > 0) {
      if (k + e >= k) {
        text += digits;
        text.append(static_cast<size_t>(e), '0');
      } else {
        text += digits.substr(0, static_cast<size_t>(k + e));
        text += '.';
        text += digits.substr(static_cast<size_t>(k + e));
      }
    } else {
      text += '.';
      text.append(static_cast<size_t>(-(k + e)), '0');
      text += digits;
    }
  } else {
    text += digits[0];
    if (k > 1) {
      text += '.';
      text += digits.substr(1);
    }
    text += 'D';
    text += exponent < 0 ? '-' : '+';
    std::string power = std::to_string(std::abs(exponent));
    if (power.size() < 2) power.insert(power.begin(), '0');
    text += power;
  }
  return text;
}

std::string EvaluateFlat(std::string_view text) {
  size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return "";
  std::string t(text.substr(first));

  static const char kOrder[] = {'^', '/', '*', '-', '+'};
  for (char op : kOrder) {
    // Whether a sign before the last result is an operator depends only on
    // the text before it, which no later step changes: each search goes on
    // where the last result begins (so a long run of signs that are no
    // operators is not scanned again for every operation).
    size_t from = 0;
    for (;;) {
      long p;
      if (op == '-' || op == '+') {
        p = FindAdditive(t, op, from);
      } else {
        size_t found = t.find(op, from);
        p = found == std::string::npos ? 0 : static_cast<long>(found) + 1;
      }
      if (p == 0) break;

      double right = Read(std::string_view(t).substr(static_cast<size_t>(p)));
      long e = RightEnd(t, p);
      long b = LeftStart(t, p);
      double left = Read(std::string_view(t).substr(static_cast<size_t>(b - 1)));
      double value = InRange(Apply(op, left, right));
      if (b >= 2 && IsSign(At(t, b - 1))) {
        b -= 1;
        if (At(t, b) == '-') value = -value;
      }
      const long length = static_cast<long>(t.size());
      if (e > length) e = length;
      t.replace(static_cast<size_t>(b - 1), static_cast<size_t>(e - b + 1),
                SignedText(value));
      from = static_cast<size_t>(b - 1);
    }
  }
  return t;
}

std::string EvaluateExpression(std::string_view text, int decimals) {
  std::string s(text);

  for (;;) {
    size_t close = s.find(')');
    if (close == std::string::npos || close == 0) break;
    const long q = static_cast<long>(close) + 1;
    size_t open = s.rfind('(', close);
    long p = open == std::string::npos ? 1 : static_cast<long>(open) + 1;
    std::string inner = EvaluateFlat(
        std::string_view(s).substr(static_cast<size_t>(p), static_cast<size_t>(q - p - 1)));
    if (p >= 2 && IsSign(At(s, p - 1))) p -= 1;
    double value = Read(inner);
    if (At(s, p) == '-') value = -value;
    s.replace(static_cast<size_t>(p - 1), static_cast<size_t>(q - p + 1),
              SignedText(value));
  }

  double x = Read(EvaluateFlat(s));
  // Halves go up. The scale is an exact power of ten: a single-precision
  // one, exact only up to 10^10, would turn .1 at 12 places into
  // .0999999999996.
  if (decimals >= 0 && decimals < 14) {
    const double scale = std::pow(10.0, decimals);
    x = InRange(std::floor(x * scale + 0.5) / scale);
  } else if (decimals < 0) {
    const double scale = std::pow(10.0, -decimals);
    x = InRange(std::floor(x / scale + 0.5) * scale);
  }
  std::string result = FormatNumber(x);
  if (x >= 0) result.erase(0, 1);

  if (result.find_first_of("DE") != std::string::npos || decimals <= 0 ||
      decimals > 15)
    return result;
  size_t point = result.find('.');
  if (point == std::string::npos) {
    result += '.';
    result.append(static_cast<size_t>(decimals), '0');
  } else {
    long after = static_cast<long>(result.size() - point - 1);
    if (decimals > after) result.append(static_cast<size_t>(decimals - after), '0');
  }
  return result;
}

}  // namespace moxi
