/*
 * Turns numbers into the short decimal texts of the screen and report, and forces option values
 * into their ranges.
 */
#include "veld/format.h"

#include <cmath>
#include <cstdio>

#include "common/number.h"

namespace veld {

Bytes NumberText(double v) {
  if (std::isnan(v)) return "0";
  if (std::isinf(v)) return v > 0 ? "1.701412E+38" : "-1.701412E+38";
  // Whole numbers below 1e15 fit a long long and keep every digit; others get seven significant
  // digits. 0.25 becomes ".25" and -0.5 becomes "-.5".
  if (v == std::floor(v) && std::fabs(v) < 1e15) {
    return std::to_string(static_cast<long long>(v));
  }
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.7G", v);
  Bytes s = buf;
  // No zero before the decimal point, as the screen always showed it.
  if (s.rfind("0.", 0) == 0) s.erase(0, 1);
  else if (s.rfind("-0.", 0) == 0) s.erase(1, 1);
  return s;
}

Bytes ScreenNumber(double v) {
  Bytes t = NumberText(v);
  if (t.empty() || t[0] != '-') t.insert(0, " ");
  return t + " ";
}

Bytes SignedText(long v) {
  return v < 0 ? std::to_string(v) : " " + std::to_string(v);
}

Bytes Centre(const Bytes& x, int w) {
  // An odd blank goes to the right: 4 bytes in 7 give one before and two after.
  int d = w - static_cast<int>(x.size());
  if (d <= 0) return x;
  return Bytes(d / 2, ' ') + x + Bytes(d - d / 2, ' ');
}

int DigitCount(long n) {
  int d = 1;
  while (n >= 10) {
    n /= 10;
    ++d;
  }
  return d;
}

namespace {

long ClampTo(double v, double low, double high) {
  // NaN fails both comparisons below, so it is settled first. For Clamp16, 40000 becomes 32767.
  if (std::isnan(v)) return 0;
  if (v > high) return static_cast<long>(high);
  if (v < low) return static_cast<long>(low);
  return common::RoundToInt(v);
}

}  // namespace

long Clamp16(double v) { return ClampTo(v, -32768, 32767); }

long ClampRecordNumber(double v) { return ClampTo(v, -2147483648.0, 4294967295.0); }

}  // namespace veld
