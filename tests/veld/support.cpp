/*
 * Builds the fixtures the report tests share: dBASE data files assembled byte by byte, the sample
 * tables and reports expected for them, and access to the scripted console. MakeDbf returns a
 * whole file as a string, which WriteSalesDbf saves as it is, while WriteNumberedDbf takes just
 * its header and streams the records itself. Chinese text is written in UTF-8 and goes through G,
 * since data files and tables hold GB2312. The screen readers show whatever the scripted console
 * holds, so a test calls NewState before them.
 */
#include "tests/veld/support.h"

#include <cstdio>
#include <fstream>

#include "common/console.h"
#include "common/failures.h"
#include "common/scripted.h"
#include "tests/harness/scratch.h"
#include "veld/screen.h"

namespace veld_test {

namespace {

// Low byte first, as dBASE headers store numbers; bits above the sixteenth are dropped.
void PutWord(std::string& b, size_t at, unsigned v) {
  b[at] = static_cast<char>(v & 0xFF);
  b[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}

}  // namespace

std::string MakeDbf(const std::vector<DbfField>& fields, const std::vector<DbfRecord>& records,
                    const DbfOptions& options) {
  // Starts at 1 for the deletion flag in front of each record. The sales fields give 1 + 8 + 8 + 8
  // = 25, and their header 32 + 3 * 32 + 1 = 129 bytes.
  long recordLength = 1;
  for (const DbfField& f : fields) recordLength += f.length;
  long headerLength = 32 + 32 * static_cast<long>(fields.size()) + (options.terminator ? 1 : 0);
  long count = options.headerCount >= 0 ? options.headerCount : static_cast<long>(records.size());
  std::string b(32, '\0');
  b[0] = 3;
  b[1] = 89;
  b[2] = 2;
  b[3] = 24;
  PutWord(b, 4, static_cast<unsigned>(count & 0xFFFF));
  PutWord(b, 6, static_cast<unsigned>((count >> 16) & 0xFFFF));
  PutWord(b, 8, static_cast<unsigned>(headerLength));
  // Only the header changes with the delta: the records below keep their real length, so a test
  // can make the two disagree.
  PutWord(b, 10, static_cast<unsigned>(recordLength + options.recordLengthDelta));
  b[29] = static_cast<char>(options.languageDriver);
  for (const DbfField& f : fields) {
    std::string d(32, '\0');
    // At most 10 bytes of the name are copied, so byte 10 stays zero and ends it. Equal lengths on
    // both sides of replace keep the descriptor at 32 bytes.
    d.replace(0, std::min<size_t>(f.name.size(), 10), f.name.substr(0, 10));
    d[11] = f.type;
    d[16] = static_cast<char>(f.length);
    d.replace(20, std::min<size_t>(f.longTitle.size(), 12), f.longTitle.substr(0, 12));
    b += d;
  }
  if (options.terminator) b += '\r';
  for (const DbfRecord& r : records) {
    b += r.deleted ? '*' : ' ';
    for (size_t i = 0; i < fields.size(); ++i) {
      // A record may list fewer values than there are fields; the rest become blanks.
      std::string v = i < r.values.size() ? r.values[i] : std::string();
      int len = fields[i].length;
      if (static_cast<int>(v.size()) > len) v.resize(len);
      std::string pad(len - v.size(), ' ');
      // Numbers are right-aligned and everything else left-aligned: "12.50" in a field of 8
      // becomes three blanks and "12.50".
      b += (fields[i].type == 'N') ? pad + v : v + pad;
    }
  }
  if (options.endMark) b += '\x1a';
  return b;
}

void WriteNumberedDbf(const std::string& path, long n) {
  std::vector<DbfField> fields = {{"NAME", 'C', 12, ""}, {"CITY", 'C', 8, ""}, {"AMOUNT", 'N', 10, ""},
                                  {"DAY", 'D', 8, ""}, {"NOTE", 'C', 20, ""}};
  // Made without records, so the count in it is 0 and bytes 4-7 are patched below; without the end
  // mark, so records can follow directly.
  std::string header = MakeDbf(fields, {}, {.endMark = false});
  header[4] = static_cast<char>(n & 0xFF);
  header[5] = static_cast<char>((n >> 8) & 0xFF);
  header[6] = static_cast<char>((n >> 16) & 0xFF);
  header[7] = static_cast<char>((n >> 24) & 0xFF);
  std::ofstream out(path, std::ios::binary);
  out << header;
  const std::string name = G("张三"), city = G("北京") + "    ";
  std::string chunk;
  char buf[128];
  for (long i = 1; i <= n; ++i) {
    // Must match the field list above: flag 1, name 4 + 8, city 4 + 4, amount 7 + 3, day 8, note
    // 20, together 59 bytes. The remainder keeps the amount within its seven digits.
    std::snprintf(buf, sizeof buf, " %s%-8ld%s%7ld.50%s%-20s", name.c_str(), i, city.c_str(), i % 10000000,
                  "19890224", ("NOTE " + std::to_string(i * 7)).c_str());
    chunk += buf;
    // Records reach the disk in pieces of about 1 MiB, so a large n doesn't need the whole file in
    // memory.
    if (chunk.size() > (1 << 20)) {
      out << chunk;
      chunk.clear();
    }
  }
  out << chunk << '\x1a';
}

std::string NumberedTemplate() {
  return CrLfLines({"NUMBERED&title", "┎────┰──────┰────┰─────┰────┰──────────┒&head",
                    "┠────╂──────╂────╂─────╂────╂──────────┨&head",
                    "┃*0      ┃*1          ┃*2      ┃*3        ┃*4      ┃*5                  ┃&field",
                    "┖────┸──────┸────┸─────┸────┸──────────┚&bottom", " *#   *^&bottom", "END&end"});
}

std::vector<DbfField> SalesFields() {
  return {{"NAME", 'C', 8, ""}, {"AMOUNT", 'N', 8, ""}, {"CITY", 'C', 8, ""}};
}

std::vector<DbfRecord> SalesRecords() {
  return {{{G("张三"), "12.50", G("北京")}}, {{G("李四"), "100.00", G("上海")}}};
}

void WriteSalesDbf(const std::string& path) {
  testing_support::WriteFile(path, MakeDbf(SalesFields(), SalesRecords()));
}

std::string SalesSampleTable() {
  return CrLfLines({
      "         sales.dbf 数据库报表         &title",
      "                                      &title",
      "┎──┰────┰────┰────┒&head",
      "┃序号┃  NAME  ┃ AMOUNT ┃  CITY  ┃&head",
      "┠──╂────╂────╂────┨&head &inter",
      "┃*0  ┃*1      ┃*2      ┃*3      ┃&field",
      "┃    ┃        ┃        ┃        ┃&spaceline",
      "┖──┸────┸────┸────┚&bottom",
      " *#                           *^      &bottom",
      "               -- 完 --               &end",
  });
}

// Literals in braces select this overload, which converts; the vector overload takes lines already
// in GB2312 and leaves their bytes alone.
std::string CrLfLines(std::initializer_list<std::string_view> utf8Lines) {
  std::string out;
  for (std::string_view l : utf8Lines) out += G(l) + "\r\n";
  return out;
}

std::string CrLfLines(const std::vector<std::string>& gbLines) {
  std::string out;
  for (const std::string& l : gbLines) out += l + "\r\n";
  return out;
}

veld::State NewState() {
  common::scripted::Start();
  veld::State s;
  veld::SetUpScreen(s);
  return s;
}

std::string ScreenText() {
  std::string out;
  for (int r = 1; r <= common::kScreenRows; ++r) out += common::scripted::RowText(r) + "\n";
  return out;
}

std::vector<std::string> ScreenLines() {
  std::vector<std::string> out;
  for (int r = 1; r <= common::kScreenRows; ++r) {
    std::string t = common::scripted::RowText(r);
    // Dropping empty rows means that an index here is not a screen row number.
    if (!t.empty()) out.push_back(t);
  }
  return out;
}

// Only ProgramExit is caught; another exception passes through to the test.
int ExitStatusOf(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const common::ProgramExit& e) {
    return e.status;
  }
  return -1;
}

veld::Options SalesOptions(const std::string& output) {
  veld::Options o;
  o.dataName = "sales";
  o.sample = "SALES.TAB";
  o.output = output;
  o.year = "1989";
  o.month = "2";
  o.day = "24";
  return o;
}

// What SalesSampleTable and SalesRecords yield together: the &inter line stands between the two
// records but not after the last, and *# and *^ have become the date and the page number.
std::string ExampleReport() {
  return CrLfLines({
      "         sales.dbf 数据库报表         ",
      "                                      ",
      "┎──┰────┰────┰────┒",
      "┃序号┃  NAME  ┃ AMOUNT ┃  CITY  ┃",
      "┠──╂────╂────╂────┨",
      "┃ 1  ┃张三    ┃   12.50┃北京    ┃",
      "┠──╂────╂────╂────┨",
      "┃ 2  ┃李四    ┃  100.00┃上海    ┃",
      "┖──┸────┸────┸────┚",
      " 1989年2月24日                第 1 页 ",
      "               -- 完 --               ",
  });
}

}  // namespace veld_test
