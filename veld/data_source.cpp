#include "veld/data_source.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "common/failures.h"
#include "common/text.h"
#include "veld/run.h"

namespace veld {

using common::Gb;

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A plain decimal number: sign, digits, a point and digits (blanks around
// it allowed). Its integer digits (with a minus sign) and decimals.
struct Decimal {
  bool negative = false;
  std::string_view integer, fraction;
};
std::optional<Decimal> ReadDecimal(std::string_view t) {
  while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
  while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
  Decimal d;
  if (!t.empty() && (t[0] == '-' || t[0] == '+')) {
    d.negative = t[0] == '-';
    t.remove_prefix(1);
  }
  size_t i = 0;
  while (i < t.size() && IsDigit(t[i])) ++i;
  d.integer = t.substr(0, i);
  if (i < t.size() && t[i] == '.') {
    size_t j = i + 1;
    while (j < t.size() && IsDigit(t[j])) ++j;
    d.fraction = t.substr(i + 1, j - i - 1);
    i = j;
  }
  if (i != t.size() || (d.integer.empty() && d.fraction.empty())) return std::nullopt;
  while (d.integer.size() > 1 && d.integer[0] == '0') d.integer.remove_prefix(1);
  return d;
}

// The number with exactly `decimals` decimals; nullopt for no number.
std::optional<std::string> NumberWithDecimals(std::string_view text, int decimals) {
  std::optional<Decimal> d = ReadDecimal(text);
  std::string out;
  if (d && static_cast<int>(d->fraction.size()) <= decimals) {
    if (d->negative) out += '-';
    out += d->integer.empty() ? std::string_view("0") : d->integer;
    if (decimals > 0) {
      out += '.';
      out += d->fraction;
      out.append(static_cast<size_t>(decimals) - d->fraction.size(), '0');
    }
    return out;
  }
  // More decimals than the field has, or an exponent: rounded.
  std::string copy(text);
  char* end = nullptr;
  double v = std::strtod(copy.c_str(), &end);
  while (end && *end == ' ') ++end;
  if (end == copy.c_str() || (end && *end) || !std::isfinite(v)) return std::nullopt;
  char buf[400];
  std::snprintf(buf, sizeof buf, "%.*f", std::clamp(decimals, 0, 30), v);
  return std::string(buf);
}

// A value's line breaks (CR LF, LF or CR) and other control characters as
// one blank each: a report line never breaks inside a cell. GB2312 bytes of
// a character are never below 0xA1, so only single bytes are met.
void BlankControlCharacters(Bytes* text) {
  size_t kept = 0;
  for (size_t i = 0; i < text->size(); ++i) {
    unsigned char c = static_cast<unsigned char>((*text)[i]);
    if (c == '\r' && i + 1 < text->size() && (*text)[i + 1] == '\n') continue;
    (*text)[kept++] = c < 0x20 || c == 0x7F ? ' ' : static_cast<char>(c);
  }
  text->resize(kept);
}

int DecimalsOf(const Decimal& d) { return static_cast<int>(d.fraction.size()); }
int IntegerWidth(const Decimal& d) {
  return std::max<int>(1, static_cast<int>(d.integer.size())) + (d.negative ? 1 : 0);
}

}  // namespace

bool ColumnShape::NeedsValues() const {
  switch (kind) {
    case kText: return width == 0;
    case kNumber: return width == 0 || decimals < 0;
    case kGuess: return true;
    default: return false;
  }
}

void ColumnShape::See(std::string_view v) {
  seen = true;
  widest = std::max(widest, static_cast<int>(v.size()));
  if (kind != kNumber && kind != kGuess) return;
  std::optional<Decimal> d = ReadDecimal(v);
  if (!d && kind == kNumber) {
    // An exponent (a real of a database): as many digits as it prints.
    if (std::optional<std::string> printed = NumberWithDecimals(v, 0))
      d = ReadDecimal(*printed).value_or(Decimal{});
  }
  if (!d) {
    numbers = false;
    return;
  }
  integerDigits = std::max(integerDigits, IntegerWidth(*d));
  fraction = std::max(fraction, DecimalsOf(*d));
}

FieldInfo ColumnShape::Field() const {
  FieldInfo f;
  f.title = name;
  Kind k = kind == kGuess ? (seen && numbers ? kNumber : kText) : kind;
  switch (k) {
    case kNumber: {
      f.type = 'N';
      f.decimals = decimals >= 0 ? decimals : std::min(fraction, 15);
      int fromValues = std::max(1, integerDigits) + (f.decimals > 0 ? f.decimals + 1 : 0);
      f.length = width > 0 ? width : fromValues;
      break;
    }
    case kDate: f.type = 'D'; f.length = 8; break;
    case kDateTime: f.type = 'T'; f.length = 17; break;
    case kLogical: f.type = 'L'; f.length = 1; break;
    default: f.type = 'C'; f.length = width > 0 ? width : std::max(1, widest); break;
  }
  f.stored = f.length;
  return f;
}

void PutDbfValue(const FieldInfo& f, std::string_view t, Bytes* out) {
  switch (f.type) {
    case 'N': {
      std::optional<std::string> n = NumberWithDecimals(t, f.decimals);
      if (!n) break;
      out->assign(f.length > static_cast<int>(n->size()) ? static_cast<size_t>(f.length) - n->size() : 0, ' ');
      out->append(*n);
      return;
    }
    case 'D':
    case 'T': {
      // YYYY-MM-DD[ HH:MM:SS]: the date's digits as dBASE keeps them.
      if (t.size() >= 10 && t[4] == '-' && t[7] == '-') {
        out->assign(t.substr(0, 4)).append(t.substr(5, 2)).append(t.substr(8, 2));
        if (f.type == 'T' && t.size() >= 19) out->append(" ").append(t.substr(11, 8));
        return;
      }
      break;
    }
    case 'L': {
      char c = t.empty() ? ' ' : t[0];
      if (std::string_view("tTyY1").find(c) != std::string_view::npos) return void(out->assign("T"));
      if (std::string_view("fFnN0").find(c) != std::string_view::npos) return void(out->assign("F"));
      return void(out->assign("?"));
    }
    default: break;
  }
  out->assign(t);
}

DataSource::DataSource(std::unique_ptr<RowCursor> cursor, std::vector<ColumnShape> shapes)
    : cursor_(std::move(cursor)), shapes_(std::move(shapes)) {}

long DataSource::Prepare(std::optional<long> knownCount) {
  bool needed = !knownCount;
  for (const ColumnShape& c : shapes_) needed = needed || c.NeedsValues();
  if (!needed) return *knownCount;
  long rows = 0;
  const CodePage cp = cursor_->Encoding();
  while (cursor_->NextRow()) {
    ++rows;
    for (size_t i = 0; i < shapes_.size(); ++i) {
      ColumnShape& c = shapes_[i];
      if (!c.NeedsValues() || cursor_->IsNull(static_cast<int>(i))) continue;
      std::string_view raw = cursor_->Text(static_cast<int>(i));
      // Printable ASCII is the same in every code page and prints as it
      // is: no conversion to measure it.
      if (std::all_of(raw.begin(), raw.end(), [](char b) { return b >= 0x20 && b < 0x7f; })) {
        c.See(raw);
        continue;
      }
      ToGb2312(cp, raw, &gb_);
      BlankControlCharacters(&gb_);
      c.See(gb_);
    }
  }
  cursor_->Restart();
  return rows;
}

std::vector<FieldInfo> DataSource::Fields() const {
  std::vector<FieldInfo> fields;
  for (const ColumnShape& c : shapes_) fields.push_back(c.Field());
  return fields;
}

bool DataSource::Next(std::vector<FieldInfo>& fields) {
  if (!cursor_->NextRow()) return false;
  const CodePage cp = cursor_->Encoding();
  previous_.resize(fields.size());
  for (size_t i = 0; i < fields.size(); ++i) {
    FieldInfo& f = fields[i];
    if (cursor_->IsNull(static_cast<int>(i))) {
      f.value.clear();
      continue;
    }
    std::string_view raw = cursor_->Text(static_cast<int>(i));
    Previous& before = previous_[i];
    const bool kept = before.rows < 256 || before.repeats * 8 > before.rows;
    ++before.rows;
    bool clean, beyond;
    if (!kept) {
      clean = ToGb2312(cp, raw, &gb_, &beyond);
      BlankControlCharacters(&gb_);
    } else if (raw == before.raw) {
      ++before.repeats;
      clean = before.clean;
      beyond = before.beyond;
      gb_.assign(before.gb);
    } else {
      before.raw.assign(raw);
      before.clean = clean = ToGb2312(cp, raw, &before.gb, &before.beyond);
      BlankControlCharacters(&before.gb);
      beyond = before.beyond;
      gb_.assign(before.gb);
    }
    if (!clean) ++f.marked;
    else if (beyond) ++f.beyond;
    if (f.type == 'C') f.value.swap(gb_);
    else PutDbfValue(f, gb_, &f.value);
  }
  return true;
}

bool DataSource::Read(DataFile& d, long r) {
  if (r < next_) return false;
  // Rows that went while the run was reading print blank, not as the row
  // before.
  auto ended = [&d] {
    for (FieldInfo& f : d.fields) f.value.clear();
    return false;
  };
  try {
    for (; next_ < r; ++next_)
      if (!Next(d.fields)) return ended();
    if (!Next(d.fields)) return ended();
  } catch (const SourceError& e) {
    throw common::FileError(d.name + ": " + OneLine(e.what()));
  }
  ++next_;
  return true;
}

namespace {

bool EndsWithNoCase(std::string_view s, std::string_view end) {
  if (s.size() < end.size()) return false;
  s = s.substr(s.size() - end.size());
  for (size_t i = 0; i < end.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != end[i]) return false;
  return true;
}

bool StartsWithNoCase(std::string_view s, std::string_view start) {
  return s.size() >= start.size() && EndsWithNoCase(s.substr(0, start.size()), start);
}

// The URI without veld's own table=NAME, and that name.
std::pair<std::string, std::string> WithoutTable(const std::string& uri) {
  size_t q = uri.find('?');
  if (q == std::string::npos) return {uri, ""};
  std::string kept, table;
  size_t from = q + 1;
  while (from <= uri.size()) {
    size_t amp = uri.find('&', from);
    std::string param = uri.substr(from, amp == std::string::npos ? std::string::npos : amp - from);
    if (param.rfind("table=", 0) == 0) table = param.substr(6);
    else if (!param.empty()) kept += (kept.empty() ? "" : "&") + param;
    if (amp == std::string::npos) break;
    from = amp + 1;
  }
  return {uri.substr(0, q) + (kept.empty() ? "" : "?" + kept), table};
}

// %XX escapes of a URI part decoded (a table name may hold them).
std::string PercentDecoded(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%' && i + 2 < s.size() && std::isxdigit(static_cast<unsigned char>(s[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(s[i + 2]))) {
      out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += s[i] == '+' ? ' ' : s[i];
    }
  }
  return out;
}

}  // namespace

std::string OneLine(std::string_view message) {
  std::string out;
  for (char c : message) {
    if (c == '\n' || c == '\r' || c == '\t') {
      if (!out.empty() && out.back() != ' ') out += ' ';
    } else if (static_cast<unsigned char>(c) >= ' ') {
      out += c;
    }
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

std::string Listed(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
  return out.empty() ? "none" : out;
}

bool IsConnectionUri(std::string_view name) {
  return StartsWithNoCase(name, "postgresql://") || StartsWithNoCase(name, "postgres://");
}

Bytes MaskedName(const Bytes& name) {
  if (!IsConnectionUri(name)) return name;
  size_t authority = name.find("://") + 3;
  size_t end = name.find_first_of("/?", authority);
  size_t at = name.rfind('@', end == Bytes::npos ? Bytes::npos : end);
  Bytes out = name;
  if (at != Bytes::npos && at >= authority) {
    size_t colon = name.find(':', authority);
    if (colon != Bytes::npos && colon < at) out = name.substr(0, colon + 1) + "***" + name.substr(at);
  }
  // password=... among the parameters
  size_t p = out.find("password=");
  if (p != Bytes::npos && p > 0 && (out[p - 1] == '?' || out[p - 1] == '&')) {
    size_t e = out.find('&', p);
    out = out.substr(0, p + 9) + "***" + (e == Bytes::npos ? Bytes() : out.substr(e));
  }
  return out;
}

std::optional<SourceName> ParseSourceName(const Bytes& name) {
  // The parameter file is GB2312; libraries and servers name things in UTF-8.
  if (IsConnectionUri(name)) {
    auto [uri, table] = WithoutTable(common::Utf8(name));
    return SourceName{SourceName::kPostgres, uri, PercentDecoded(table), MaskedName(name)};
  }
  struct Extension {
    std::string_view ext;
    SourceName::Kind kind;
  };
  static const Extension kExtensions[] = {
      {".csv", SourceName::kCsv},       {".xlsx", SourceName::kSheet},  {".ods", SourceName::kSheet},
      {".sqlite", SourceName::kSqlite}, {".sqlite3", SourceName::kSqlite}, {".db", SourceName::kSqlite},
      {".gpkg", SourceName::kSqlite},
  };
  for (const Extension& e : kExtensions) {
    if (EndsWithNoCase(name, e.ext)) return SourceName{e.kind, name, "", name};
    if (e.kind == SourceName::kCsv) continue;  // a CSV holds one table
    // NAME.ext:PART
    for (size_t colon = name.find(':'); colon != Bytes::npos; colon = name.find(':', colon + 1))
      if (EndsWithNoCase(std::string_view(name).substr(0, colon), e.ext))
        return SourceName{e.kind, name.substr(0, colon), common::Utf8(name.substr(colon + 1)), name};
  }
  return std::nullopt;
}

void OpenSource(State& s, const SourceName& name) {
  DataFile& d = s.data;
  d.name = name.shown;
  d.path = name.kind == SourceName::kPostgres ? std::string() : name.path;
  try {
    OpenedRows rows;
    switch (name.kind) {
      case SourceName::kCsv: rows = OpenCsv(name); break;
      case SourceName::kSheet: rows = OpenSheet(name); break;
      case SourceName::kSqlite: rows = OpenSqlite(name); break;
      case SourceName::kPostgres: rows = OpenPostgres(name); break;
    }
    auto source = std::make_unique<DataSource>(std::move(rows.cursor), std::move(rows.shapes));
    d.recordCount = source->Prepare(rows.count);
    d.fields = source->Fields();
    d.records = std::move(source);
  } catch (const SourceError& e) {
    EndRun(1, Gb("数据源 ") + d.name + Gb(" 不能使用 (cannot be used): ") + Gb(OneLine(e.what())));
  }
  d.recordsPresent = d.recordCount;
}

}  // namespace veld
