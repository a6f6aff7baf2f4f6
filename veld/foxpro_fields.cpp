#include "veld/foxpro_fields.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace veld {

namespace {

uint64_t Little(std::string_view raw, size_t n) {
  uint64_t v = 0;
  for (size_t i = 0; i < n && i < raw.size(); ++i) v |= static_cast<uint64_t>(static_cast<unsigned char>(raw[i])) << (8 * i);
  return v;
}

void RightAligned(const FieldInfo& f, const std::string& text, Bytes* out) {
  out->assign(f.length > static_cast<int>(text.size()) ? static_cast<size_t>(f.length) - text.size() : 0, ' ');
  out->append(text);
}

// A Julian day number as YYYYMMDD (the Gregorian calendar).
std::string JulianDate(long jdn) {
  long a = jdn + 32044, b = (4 * a + 3) / 146097, c = a - 146097 * b / 4;
  long d = (4 * c + 3) / 1461, e = c - 1461 * d / 4, m = (5 * e + 2) / 153;
  long day = e - (153 * m + 2) / 5 + 1, month = m + 3 - 12 * (m / 10), year = 100 * b + d - 4800 + m / 10;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04ld%02ld%02ld", year, month, day);
  return buf;
}

}  // namespace

void ShapeFoxProField(FieldInfo& f) {
  switch (f.type) {
    case 'I': f.length = 11; f.decimals = 0; break;
    case 'Y': f.length = 21; f.decimals = 4; break;
    case 'T': f.length = 17; break;
    case 'B': f.length = 20; break;
    case 'C': case 'N': case 'F': case 'D': case 'L': break;
    default: f.unprintable = true; break;  // M, G, P, W, Q, V: no text in the record
  }
}

bool DecodeFoxProValue(const FieldInfo& f, std::string_view raw, Bytes* out) {
  switch (f.type) {
    case 'I':
      RightAligned(f, std::to_string(static_cast<int32_t>(Little(raw, 4))), out);
      return true;
    case 'Y': {
      int64_t v = static_cast<int64_t>(Little(raw, 8));
      uint64_t magnitude = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
      char frac[8];
      std::snprintf(frac, sizeof frac, "%04u", static_cast<unsigned>(magnitude % 10000));
      RightAligned(f, (v < 0 ? "-" : "") + std::to_string(magnitude / 10000) + "." + frac, out);
      return true;
    }
    case 'B': {
      uint64_t bits = Little(raw, 8);
      double v;
      std::memcpy(&v, &bits, sizeof v);
      char buf[400];
      if (!std::isfinite(v)) std::snprintf(buf, sizeof buf, "%s", "*");
      else if (f.decimals > 0) std::snprintf(buf, sizeof buf, "%.*f", f.decimals > 15 ? 15 : f.decimals, v);
      else std::snprintf(buf, sizeof buf, "%.15g", v);
      RightAligned(f, buf, out);
      return true;
    }
    case 'T': {
      long day = static_cast<long>(static_cast<uint32_t>(Little(raw, 4)));
      long ms = static_cast<long>(static_cast<uint32_t>(Little(raw.substr(raw.size() >= 4 ? 4 : raw.size()), 4)));
      // Blanks, or day 0 (whatever the time), hold no date and time.
      if (raw.find_first_not_of(' ') == std::string_view::npos || day == 0) {
        out->clear();
        return true;
      }
      long seconds = ms / 1000;
      char time[16];
      std::snprintf(time, sizeof time, " %02ld:%02ld:%02ld", seconds / 3600 % 24, seconds / 60 % 60, seconds % 60);
      out->assign(JulianDate(day) + time);
      return true;
    }
    default:
      if (f.unprintable) {
        out->clear();
        return true;
      }
      return false;
  }
}

bool IsNullBitSet(std::string_view nullFlags, int bit) {
  size_t byte = static_cast<size_t>(bit) / 8;
  return byte < nullFlags.size() && (static_cast<unsigned char>(nullFlags[byte]) >> (bit % 8)) & 1;
}

}  // namespace veld
