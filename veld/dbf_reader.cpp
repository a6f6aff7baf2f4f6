#include "veld/dbf_reader.h"

#include <filesystem>

#include "common/failures.h"
#include "common/files.h"
#include "common/text.h"
#include "veld/foxpro_fields.h"
#include "veld/run.h"

namespace veld {

using common::Gb;

namespace {

constexpr int kBlock = 32;
constexpr int kMaxFields = 128;
constexpr long kMaxRecordLength = 30720;

unsigned Word(const std::string& b, int at) {
  // Low byte first: the bytes 0x20 0x01 give 0x0120 = 288. The casts keep a byte of 0x80 or more
  // from turning negative where char is signed.
  return static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8;
}

unsigned long Long(const std::string& b, int at) {
  return Word(b, at) | static_cast<unsigned long>(Word(b, at + 2)) << 16;
}

// Bytes up to the first zero byte.
Bytes UpToZero(const std::string& b, int at, int n) {
  Bytes out = b.substr(at, n);
  size_t zero = out.find('\0');
  return zero == Bytes::npos ? out : out.substr(0, zero);
}

[[noreturn]] void Unusable(const Bytes& name, std::string_view why, std::string_view english) {
  EndRun(1, Gb("数据库文件 ") + name + Gb(" 不能使用: ") + Gb(why) + "\n" +
                Gb("The dBASE file cannot be used: ") + Gb(english));
}

// A file or other entry of that name that is not a regular file.
bool IsOtherThanFile(const Bytes& name) {
  std::error_code ec;
  std::filesystem::file_status st = std::filesystem::status(common::ResolveName(name), ec);
  return !ec && std::filesystem::exists(st) && !std::filesystem::is_regular_file(st);
}

// The .cpg beside the data file, else the language driver, else GB2312.
CodePage CodePageOf(const Bytes& baseName, unsigned char driver) {
  Bytes cpg = baseName + ".cpg";
  std::optional<long> length = common::FileLength(cpg);
  if (length && *length > 0) {
    // A file above 1024 bytes is not read at all; the empty content then takes the same path as
    // any other text.
    Bytes content = *length <= 1024 ? common::ReadWholeFile(cpg) : Bytes();  // a name, not a document
    if (std::optional<CodePage> cp = CodePageNamed(content)) return *cp;
    Bytes shown;
    // At most 30 bytes of the first line are shown, with "?" for anything outside printable ASCII,
    // so a stray file cannot send control bytes to the screen.
    for (char c : content.substr(0, content.find_first_of("\r\n")).substr(0, 30))
      shown += (c >= ' ' && c <= '~') ? c : '?';
    ShowMessage(Gb("代码页文件 ") + cpg + Gb(" 所写的代码页 \"") + shown + Gb("\" 不认识\nUnknown code page in ") + cpg +
                Gb(": the header's or GB2312 is used"));
  }
  return CodePageOfDriver(driver).value_or(CodePage::kGb2312);
}

// The records of a .dbf, read in place: the file's bytes, in its code page,
// with Visual FoxPro's binary fields decoded.
struct DbfRecords : RecordSource {
  bool Read(DataFile& d, long r) override;
};

}  // namespace

void OpenDataFile(State& s, const Bytes& baseName) {
  DataFile& d = s.data;
  if (baseName.empty())
    EndRun(1, Gb("参数表文件 VELD 中没有数据库文件名\nNo dBASE file name in VELD"));
  d.name = baseName + ".dbf";
  std::optional<long> length = common::FileLength(d.name);
  if (!length && IsOtherThanFile(d.name))
    EndRun(1, Gb("数据库文件 ") + d.name + Gb(" 不是文件 (是文件夹或设备)\nThe dBASE file name is not a file (a folder or a device)"));
  if (!length) EndRun(1, Gb("找不到数据库文件 ") + d.name + Gb("\ndBASE file not found"));
  // The file is the user's: the check above created nothing, so nothing is removed.
  if (*length == 0) EndRun(1, Gb("数据库文件 ") + d.name + Gb(" 是空文件\nThe dBASE file is empty"));
  d.path = d.name;
  if (*length < 70) Unusable(d.name, "文件太短", "too short");

  d.file = std::make_unique<RandomFile>(common::ResolveName(d.name));
  d.records = std::make_unique<DbfRecords>();
  d.fileLength = d.file->Length();
  std::string header = d.file->Read(0, kBlock);
  if (header.size() < kBlock) Unusable(d.name, "文件太短", "too short");
  unsigned long count = Long(header, 4);
  d.headerLength = Word(header, 8);
  d.recordLength = Word(header, 10);
  if (d.recordLength > kMaxRecordLength) Unusable(d.name, "记录长度超过 30720", "record length above 30720");

  d.codePage = CodePageOf(baseName, static_cast<unsigned char>(header[29]));
  // Names and titles in another code page are converted before the length
  // rule, so that a file reads as its GB2312 twin would.
  int marked = 0;
  auto inGb2312 = [&](const Bytes& text) {
    Bytes out;
    marked += !ToGb2312(d.codePage, text, &out);
    return out;
  };

  d.fields.clear();
  const unsigned char version = static_cast<unsigned char>(header[0]);
  d.foxPro = version >= 0x30 && version <= 0x32;
  d.nullFlagsAt = -1;
  int nullBits = 0;
  long sum = 0;
  bool terminated = false;
  int descriptors = 0;
  for (int i = 1; i <= kMaxFields; ++i) {
    std::string b = d.file->Read(static_cast<long>(kBlock) * i, kBlock);
    if (!b.empty() && b[0] == 13) {
      terminated = true;
      break;
    }
    if (b.size() < kBlock) Unusable(d.name, "字段说明不完整", "field descriptors cut short");
    ++descriptors;
    FieldInfo f;
    Bytes name = inGb2312(UpToZero(b, 0, 10));
    Bytes longTitle = inGb2312(UpToZero(b, 20, 12));
    f.title = longTitle.size() > 2 ? longTitle : name;
    f.type = b[11];
    f.length = f.stored = static_cast<unsigned char>(b[16]);
    f.decimals = static_cast<unsigned char>(b[17]);
    sum += f.stored;
    if (d.foxPro) {
      if (f.type == '0') {  // _NullFlags: a bit for each field that may be null
        d.nullFlagsAt = static_cast<int>(sum - f.stored);
        d.nullFlagsLength = f.stored;
        continue;
      }
      if (static_cast<unsigned char>(b[18]) & 0x02) f.nullBit = nullBits++;
      ShapeFoxProField(f);
    }
    d.fields.push_back(f);
  }
  long descriptorsEnd = kBlock * (static_cast<long>(descriptors) + 1);
  // A 129th descriptor where the list should have ended: the header is
  // longer than 128 descriptors and their terminator.
  if (!terminated && d.headerLength > descriptorsEnd + 1) {
    std::string next = d.file->Read(descriptorsEnd, 1);
    if (!next.empty() && next[0] != 13)
      Unusable(d.name, "字段超过 128 个", "more than 128 fields");
  }
  if (sum + 1 != d.recordLength)
    Unusable(d.name, "字段长度与记录长度不符", "field lengths do not fill the record");
  // Records start after the descriptors and their terminator.
  if (d.headerLength < descriptorsEnd + (terminated ? 1 : 0))
    Unusable(d.name, "文件头长度 " + std::to_string(d.headerLength) + " 指向字段说明之内",
             "header length " + std::to_string(d.headerLength) + " points inside the descriptors");
  d.recordCount = static_cast<long>(count);  // 32 bits, unsigned
  long room = d.fileLength - d.headerLength;
  d.recordsPresent = room > 0 ? room / d.recordLength : 0;
  if (d.recordsPresent > d.recordCount) d.recordsPresent = d.recordCount;
  if (d.skipDeleted) {
    // Record numbers count the records printed.
    long kept = 0;
    for (long r = 1; r <= d.recordsPresent; ++r)
      if (d.file->View(d.headerLength + (r - 1) * d.recordLength, 1) != "*") ++kept;
    // Records the header promises beyond the file's end still count as
    // missing: a file cut short says so.
    d.recordCount = kept + (d.recordCount - d.recordsPresent);
    d.recordsPresent = kept;
    d.physical = d.logical = 0;
  }

  if (d.codePage == CodePage::kGb2312) return;
  Bytes cp(CodePageName(d.codePage));
  ShowMessage(Gb("数据库文件 ") + d.name + Gb(" 的字符按 ") + cp + Gb(" 读, 印成 GB2312\nCharacters are read as ") + cp +
              Gb(" and printed in GB2312"));
  if (marked > 0) {
    Bytes mark(kReplacementMark);
    ShowMessage(Gb("字段名中有 ") + std::to_string(marked) + Gb(" 个含 GB2312 没有的字符, 已写作 ") + mark + "\n" +
                std::to_string(marked) + Gb(" field names held characters GB2312 lacks; written as ") + mark);
  }
}

namespace {

// The file record that holds record r when deleted records are left out
// (records are asked for in ascending order); 0 when there is none.
long PhysicalRecord(DataFile& d, long r) {
  long& logical = d.logical;
  if (r <= logical) return 0;
  const long present = (d.fileLength - d.headerLength) / d.recordLength;
  while (logical < r) {
    if (++d.physical > present) return 0;
    if (d.file->View(d.headerLength + (d.physical - 1) * d.recordLength, 1) != "*") ++logical;
  }
  return d.physical;
}

}  // namespace

bool ReadRecord(State& s, long r) {
  DataFile& d = s.data;
  if (r < 1 || r > d.recordsPresent || !d.records) return false;
  return d.records->Read(d, r);
}

bool DbfRecords::Read(DataFile& d, long r) {
  const long physical = d.skipDeleted ? PhysicalRecord(d, r) : r;
  if (physical == 0) return false;
  long offset = d.headerLength + (physical - 1) * d.recordLength + 1;
  std::string_view all = d.file->View(offset, d.recordLength - 1);
  if (static_cast<long>(all.size()) < d.recordLength - 1) return false;
  std::string_view nullFlags = d.nullFlagsAt >= 0 ? all.substr(d.nullFlagsAt, d.nullFlagsLength) : std::string_view();
  size_t at = 0;
  for (FieldInfo& f : d.fields) {
    if (d.nullFlagsAt >= 0 && static_cast<int>(at) == d.nullFlagsAt) at += d.nullFlagsLength;
    std::string_view raw = all.substr(at, f.stored);
    at += f.stored;
    if (d.foxPro) {
      if (f.nullBit >= 0 && IsNullBitSet(nullFlags, f.nullBit)) {
        f.value.clear();
        continue;
      }
      if (DecodeFoxProValue(f, raw, &f.value)) continue;
    }
    bool beyond = false;
    if (!ToGb2312(d.codePage, raw, &f.value, &beyond)) ++f.marked;
    else if (beyond) ++f.beyond;
  }
  return true;
}

}  // namespace veld
