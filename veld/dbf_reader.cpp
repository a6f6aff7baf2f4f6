#include "veld/dbf_reader.h"

#include "common/files.h"
#include "common/text.h"
#include "veld/run.h"

namespace veld {

using common::Gb;

namespace {

constexpr int kBlock = 32;
constexpr int kMaxFields = 128;
constexpr long kMaxRecordLength = 30720;
constexpr long kMaxRecords = 32767;

unsigned Word(const std::string& b, int at) {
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

}  // namespace

void OpenDataFile(State& s, const Bytes& baseName) {
  DataFile& d = s.data;
  if (baseName.empty())
    EndRun(1, Gb("参数表文件 VELD 中没有数据库文件名\nNo dBASE file name in VELD"));
  d.name = baseName + ".dbf";
  std::optional<long> length = common::FileLength(d.name);
  if (!length) EndRun(1, Gb("找不到数据库文件 ") + d.name + Gb("\ndBASE file not found"));
  if (*length == 0) {
    common::RemoveFile(d.name);
    EndRun(1, Gb("数据库文件 ") + d.name + Gb(" 是空文件, 已删除\nThe dBASE file was empty and has been removed"));
  }
  if (*length < 70) Unusable(d.name, "文件太短", "too short");

  d.file = std::make_unique<RandomFile>(common::ResolveName(d.name));
  d.fileLength = d.file->Length();
  std::string header = d.file->Read(0, kBlock);
  if (header.size() < kBlock) Unusable(d.name, "文件太短", "too short");
  unsigned long count = Long(header, 4);
  d.headerLength = Word(header, 8);
  d.recordLength = Word(header, 10);
  if (d.recordLength > kMaxRecordLength) Unusable(d.name, "记录长度超过 30720", "record length above 30720");

  d.fields.clear();
  long sum = 0;
  for (int i = 1; i <= kMaxFields; ++i) {
    std::string b = d.file->Read(static_cast<long>(kBlock) * i, kBlock);
    if (!b.empty() && b[0] == 13) break;
    if (b.size() < kBlock) Unusable(d.name, "字段说明不完整", "field descriptors cut short");
    FieldInfo f;
    Bytes name = UpToZero(b, 0, 10);
    Bytes longTitle = UpToZero(b, 20, 12);
    f.title = longTitle.size() > 2 ? longTitle : name;
    f.type = b[11];
    f.length = static_cast<unsigned char>(b[16]);
    sum += f.length;
    d.fields.push_back(f);
  }
  if (sum + 1 != d.recordLength)
    Unusable(d.name, "字段长度与记录长度不符", "field lengths do not fill the record");
  // The reader keeps record numbers in 16 bits.
  if (count > static_cast<unsigned long>(kMaxRecords))
    Unusable(d.name, "记录数超过 32767", "more than 32767 records");
  d.recordCount = static_cast<long>(count);
  long room = d.fileLength - d.headerLength;
  d.recordsPresent = room > 0 ? room / d.recordLength : 0;
  if (d.recordsPresent > d.recordCount) d.recordsPresent = d.recordCount;
}

bool ReadRecord(State& s, long r) {
  DataFile& d = s.data;
  if (r < 1 || r > d.recordsPresent) return false;
  long offset = d.headerLength + (r - 1) * d.recordLength + 1;
  std::string bytes = d.file->Read(offset, d.recordLength - 1);
  if (static_cast<long>(bytes.size()) < d.recordLength - 1) return false;
  size_t at = 0;
  for (FieldInfo& f : d.fields) {
    f.value.assign(bytes, at, f.length);
    at += f.length;
  }
  return true;
}

}  // namespace veld
