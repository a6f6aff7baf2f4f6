/*
 * Turns the parameter file into an Options value, and writes that file from answers given at the
 * console. ParseParameterLines separates the data name from a string of /KEY=value options and
 * searches that string for each key, so the order of the options does not matter.
 * CreateParameterFile writes the two-line form that the parser reads back, which is why Ask
 * refuses answers that would split wrongly.
 */
#include <algorithm>
#include <cmath>
#include <ctime>
#include <optional>

#include "common/console.h"
#include "common/files.h"
#include "common/number.h"
#include "veld/data_source.h"
#include "veld/format.h"
#include "veld/options.h"
#include "veld/run.h"

namespace veld {

using common::Gb;

Date SystemDate() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return Date{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

bool ParameterFileMissing() {
  std::optional<long> length = common::FileLength(kParameterFile);
  return !length || *length < 3;
}

namespace {

// Text after the key up to the next "/" (or the end); nullopt when absent.
std::optional<Bytes> TextOption(const Bytes& options, std::string_view key) {
  // The first occurrence counts when a key is repeated. The slash is part of the key, so "/M=" is
  // not found inside "/LM=". In "/S=T.TAB/O=PRN" the key "/S=" gives "T.TAB".
  size_t at = options.find(key);
  if (at == Bytes::npos) return std::nullopt;
  size_t from = at + key.size();
  size_t to = options.find('/', from);
  return options.substr(from, to == Bytes::npos ? Bytes::npos : to - from);
}

std::optional<double> NumberOption(const Bytes& options, std::string_view key) {
  size_t at = options.find(key);
  if (at == Bytes::npos) return std::nullopt;
  // The rest of the line goes along, later options included; where the number ends is left to
  // ReadNumber.
  return common::ReadNumber(std::string_view(options).substr(at + key.size()));
}

// DOS ignored blanks around a file name; a device may be written "PRN:".
Bytes FileNameValue(const Bytes& value) {
  Bytes name = common::TrimLeft(common::TrimRight(value));
  // The colon goes because PageBreak compares the output name with plain "PRN".
  if (common::IsPrinterDevice(name) && !name.empty() && name.back() == ':') name.pop_back();
  return name;
}

}  // namespace

Options ParseParameterLines(const std::vector<Bytes>& lines, const Date& today) {
  Bytes line1 = lines.empty() ? Bytes() : common::TrimLeft(common::TrimRight(lines[0]));
  Options opt;
  Bytes options;
  // A connection URI holds "/" of its own: its options follow a blank.
  size_t slash = IsConnectionUri(line1) ? line1.find(" /") : line1.find('/');
  // True for a connection URI alone, where the search stopped at the blank; the step makes the
  // options begin at their slash.
  if (slash != Bytes::npos && line1[slash] == ' ') ++slash;
  if (slash != Bytes::npos) {
    opt.dataName = line1.substr(0, slash);
    options = line1.substr(slash);
  } else {
    opt.dataName = line1;
    if (lines.size() < 2)
      EndRun(1, Gb("参数表文件 VELD 缺少第二行(选择项 /S=...)\nThe parameter file VELD has no second line with the options"));
    options = lines[1];
  }
  // Keys may be typed in lower case, but the values are raised with them, file names included.
  options = common::UpcaseAscii(options);

  std::optional<Bytes> sample = TextOption(options, "/S=");
  if (!sample || FileNameValue(*sample).empty())
    EndRun(1, Gb("参数表文件 VELD 中没有样本表格文件名 /S=\nThe parameter file VELD names no sample table (/S=)"));
  opt.sample = FileNameValue(*sample);
  if (std::optional<Bytes> o = TextOption(options, "/O=")) opt.output = FileNameValue(*o);
  // Record numbers start at 1: a first record below it would print rows
  // of no record.
  if (auto v = NumberOption(options, "/B=")) opt.first = std::max(1L, ClampRecordNumber(*v));
  // NaN becomes 0, which lies below the lowest first record that /B= can set; ShowOptions then
  // shows the end as open.
  if (auto v = NumberOption(options, "/E=")) opt.last = std::isnan(*v) ? 0 : *v;
  if (auto v = NumberOption(options, "/PL=")) opt.pageLength = Clamp16(*v);
  if (auto v = NumberOption(options, "/LM=")) opt.leftMargin = Clamp16(*v);
  if (auto v = NumberOption(options, "/PM=")) opt.pageGap = Clamp16(*v);
  if (auto v = NumberOption(options, "/YM=")) opt.firstPage = Clamp16(*v);
  if (auto v = NumberOption(options, "/X=")) opt.strict = Clamp16(*v) == 1;
  if (auto v = NumberOption(options, "/DL=")) opt.keepDeleted = Clamp16(*v) != 0;
  // The date parts stay text as given: "/M=05" keeps its zero, while the system month gives "5". A
  // key with nothing after it gives an empty part, not the system date.
  opt.year = TextOption(options, "/Y=").value_or(std::to_string(today.year));
  opt.month = TextOption(options, "/M=").value_or(std::to_string(today.month));
  opt.day = TextOption(options, "/D=").value_or(std::to_string(today.day));
  return opt;
}

void ReadParameterFile(State& s, const Date& today) {
  s.opt = ParseParameterLines(common::SplitTextLines(common::ReadWholeFile(kParameterFile)), today);
}

namespace {

// A "/" would start the next option when the file is read back (a path
// given as the data file would leave no name at all), so it is refused.
// A connection URI, on a line of its own, keeps its "/".
Bytes Ask(std::string_view prompt, bool uriAllowed = false) {
  for (;;) {
    common::Print(Gb(prompt));
    common::Print("? ");
    Bytes reply = common::InputLine();
    common::EndLine();
    if (reply.find('/') == Bytes::npos) return reply;
    // A blank is refused because ParseParameterLines takes " /" in a URI line as the start of the
    // options.
    if (uriAllowed && IsConnectionUri(common::TrimLeft(reply)) && reply.find(' ') == Bytes::npos) return reply;
    common::PrintLine(Gb("回答中不能有 \"/\", 请重新输入  An answer cannot hold \"/\""));
  }
}

bool Blank(const Bytes& text) { return common::TrimRight(text).empty(); }

}  // namespace

void CreateParameterFile() {
  Bytes name;
  do name = Ask("数据库文件名   dBASE file name", /*uriAllowed=*/true);
  while (Blank(name));
  Bytes sample;
  do sample = Ask("样本表格文件名 SAMPLE TABLE file name  /S=");
  while (Blank(sample));
  Bytes options = "/S=" + sample;

  struct Question {
    const char* prompt;
    const char* key;
  };
  static const Question kQuestions[] = {
      {"输出文件文件名 OUTPUT file name  /O=[ PRN: ]", "/O="},
      {"打印的起始记录 START record /B=[ 1 ]", "/B="},
      {"打印的终止记录 END record /E=[ end ]", "/E="},
      {"每页打印行数   PAGE lenth (lines) /PL=[ 58 ]", "/PL="},
      {"左边空白       LEFT margin /LM=[ 1 ]", "/LM="},
      {"页间空白       MARGIN lines /PM=[ 1--页间暂停 ]", "/PM="},
      {"起始页码       PAGE CODE to start /YM=[ 1 ]", "/YM="},
      {"打表日期   年  YEAR  /Y=[ 系统日期 System time ]", "/Y="},
      {"           月  MONTH /M=[ 系统日期 System time ]", "/M="},
      {"           日  DAY   /D=[ 系统日期 System time ]", "/D="},
  };
  for (const Question& q : kQuestions) {
    Bytes reply = Ask(q.prompt);
    // An empty answer leaves its key out, so the parser does not touch that option's default. The
    // slash that begins each key also ends the value before it: sample T.TAB, no output name and
    // start record 5 give "/S=T.TAB/B=5".
    if (!reply.empty()) options += q.key + reply;
  }
  common::ReplaceFileAtomically(kParameterFile, name + "\r\n" + options + "\r\n",
                                common::AtALink::Replace);
  common::PrintLine("");
  common::PrintLine(Gb("参数表文件 VELD 已形成"));
}

}  // namespace veld
