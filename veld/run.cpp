#include "veld/run.h"

#include <sys/stat.h>

#include <filesystem>

#include "common/console.h"
#include "common/failures.h"
#include "common/files.h"
#include "common/linetypes.h"
#include "veld/buffered_output.h"
#include "veld/data_source.h"
#include "veld/dbf_reader.h"
#include "veld/format.h"
#include "veld/options.h"
#include "veld/report.h"
#include "veld/sample_table.h"
#include "veld/screen.h"
#include "veld/template.h"

namespace veld {

using common::Gb;

namespace {

// A message on lines of its own; "\n" separates its lines.
void MessageLine(const Bytes& message) {
  if (common::CursorCol() != 1) common::EndLine();
  size_t from = 0;
  for (;;) {
    size_t nl = message.find('\n', from);
    common::PrintLine(std::string_view(message).substr(from, nl == Bytes::npos ? Bytes::npos : nl - from));
    if (nl == Bytes::npos) break;
    from = nl + 1;
  }
}

// Line 1's name without blanks at its ends and without its extension.
Bytes DataBaseName(const Bytes& asRead) {
  Bytes name = common::TrimLeft(common::TrimRight(asRead));
  size_t dot = name.find('.');
  return dot == Bytes::npos ? name : name.substr(0, dot);
}

// Output O would be written over one of the files the run reads.
bool OutputIsOwnFile(const Bytes& output, const std::vector<Bytes>& own) {
  if (common::IsPrinterDevice(output)) return false;
  auto path = [](const Bytes& name) {
    return std::filesystem::path(common::ResolveName(name)).lexically_normal();
  };
  std::filesystem::path target = path(output);
  // The report takes the place of the entry at its name: the file there
  // may be one of them under another name (read through a link).
  struct stat out;
  const bool outExists = lstat(target.c_str(), &out) == 0;
  for (const Bytes& name : own) {
    if (path(name) == target) return true;
    struct stat st;
    if (outExists && stat(path(name).c_str(), &st) == 0 && st.st_dev == out.st_dev && st.st_ino == out.st_ino)
      return true;
  }
  return false;
}

// Says how many printed values needed a replacement mark: on the screen,
// or as the run's error with /X=1. Whether that makes the run fail.
bool TellMarkedValues(const State& s, const Layout& layout) {
  const std::vector<FieldInfo>& fields = s.data.fields;
  std::vector<bool> printed(fields.size() + 1, false);
  for (const Column& c : layout.columns)
    if (c.field >= 1 && c.field <= static_cast<int>(fields.size())) printed[c.field] = true;
  // A printer device prints characters beyond GB2312 as marks too.
  const bool device = common::IsPrinterDevice(s.opt.output);
  long marked = 0;
  for (size_t i = 0; i < fields.size(); ++i)
    if (printed[i + 1]) marked += fields[i].marked + (device ? fields[i].beyond : 0);
  if (marked == 0) return false;
  Bytes n = std::to_string(marked);
  Bytes mark(kReplacementMark);
  Bytes message = Gb("有 ") + n + Gb(" 个字段值含 GB2312 没有的字符或无效字节, 已印作 ") + mark + "\n" + n +
                  Gb(" values held characters GB2312 lacks (or broken bytes); printed as ") + mark;
  if (!s.opt.strict) {
    MessageLine(message);
    return false;
  }
  common::ReportError(message);
  return true;
}

}  // namespace

void ShowMessage(const Bytes& message) { MessageLine(message); }

void EndRun(int status, const Bytes& message) {
  // The reason of a failed run is an error message, for standard error.
  if (!message.empty()) {
    if (status != 0)
      common::ReportError(message);
    else
      MessageLine(message);
  }
  throw common::ProgramExit{status};
}

void Run(State& s) {
  SetUpScreen(s);
  if (ParameterFileMissing()) CreateParameterFile();
  ReadParameterFile(s, SystemDate());
  ShowOptions(s.opt);

  Options& o = s.opt;
  const Bytes named = common::TrimLeft(common::TrimRight(o.dataName));
  if (std::optional<SourceName> source = ParseSourceName(named)) {
    OpenSource(s, *source);
  } else {
    s.data.skipDeleted = !o.keepDeleted;
    OpenDataFile(s, DataBaseName(o.dataName));
  }
  const DataFile& d = s.data;
  if (o.first > d.recordCount)
    EndRun(1, Gb("起始记录 /B=") + NumberText(o.first) + Gb(" 超出数据库 ") + d.name + Gb(" 的记录数") +
                  ScreenNumber(d.recordCount) + Gb("\nSTART record beyond the last record"));
  if (o.first > o.last || o.last > d.recordCount) o.last = d.recordCount;
  // A file cut short holds fewer records than its header says.
  bool truncated = d.recordsPresent < o.last;
  Bytes shortage = Gb("数据库文件 ") + d.name + Gb(" 的文件头记录数为") + ScreenNumber(d.recordCount) +
                   Gb(", 实有记录数为") + ScreenNumber(d.recordsPresent) +
                   Gb("\nThe header promises more records than the file holds");
  if (truncated && o.first > d.recordsPresent && o.first >= 1) EndRun(1, shortage);
  if (OutputIsOwnFile(o.output, {d.path.empty() ? o.sample : d.path, o.sample, kParameterFile}))
    EndRun(1, Gb("输出文件 /O=") + o.output + Gb(" 是本程序要读的文件, 不能覆盖\nThe output /O= would overwrite the data file, the sample table or VELD"));

  std::optional<long> sampleLength = common::FileLength(o.sample);
  if (sampleLength && *sampleLength > 3) {
    ReadTemplate(s);
  } else if (!GenerateSampleTable(s)) {
    EndRun(0);
  }

  // Every check is made before the output is opened: a refused run leaves
  // an existing output file as it was.
  const Layout layout = CheckedLayout(s);
  for (const Column& c : layout.columns)
    if (c.field >= 1 && c.field <= static_cast<int>(d.fields.size()) && d.fields[c.field - 1].unprintable)
      EndRun(1, Gb("样本表格 ") + o.sample + Gb(" 的第 ") + std::to_string(c.field) + Gb(" 栏 ") +
                    d.fields[c.field - 1].title + Gb(" 的类型 ") + Bytes(1, d.fields[c.field - 1].type) +
                    Gb(" 不能打印  (field of a type that cannot be printed)"));
  ShowBanner(s);
  if (o.output.empty()) o.output = "PRN";
  s.out = OpenReportOutput(o.output, {d.name, common::IsLineTypeTwo(s.lineType)});
  try {
    PrintReport(s, layout, truncated ? static_cast<double>(d.recordsPresent) : o.last);
  } catch (const common::ProgramExit& e) {  // a stop at the pause for paper
    if (TellMarkedValues(s, layout)) throw common::ProgramExit{1};
    throw;
  }
  bool failed = TellMarkedValues(s, layout);
  if (truncated) EndRun(1, shortage);
  if (failed) EndRun(1);
}

void CloseFiles(State& s) {
  s.data.file.reset();
  if (s.out) {
    std::unique_ptr<common::OutputStream> out = std::move(s.out);
    out->Close();
    if (!out->Notice().empty()) {
      if (common::CursorCol() > 1) common::EndLine();  // on a line of its own
      common::PrintLine(out->Notice());
    }
  }
}

int RunProgram(State& s) {
  int status = 0;
  try {
    try {
      Run(s);
    } catch (const common::ProgramExit& e) {
      status = e.status;
    }
    CloseFiles(s);
  } catch (const common::InputEnded&) {
    try {
      CloseFiles(s);
    } catch (const common::FileError&) {
    }
    common::ReportError(Gb("输入已结束, 程序终止  Input ended"));
    status = 1;
  } catch (const common::FileError& e) {
    try {
      CloseFiles(s);
    } catch (const common::FileError&) {
    }
    common::ReportError(Gb("文件或设备出错  File or device failure:\n") + e.what());
    status = 1;
  }
  return status;
}

}  // namespace veld
