#include "moxitab/commands.h"

#include <filesystem>

#include "common/document_encoding.h"
#include "common/failures.h"
#include "common/files.h"
#include "common/linetypes.h"
#include "common/standard_streams.h"
#include "common/text.h"
#include "moxitab/data_text.h"
#include "moxitab/data_writers.h"
#include "moxitab/document_tables.h"
#include "moxitab/options.h"
#include "moxitab/program_line_type.h"
#include "moxitab/ruled_writer.h"

namespace moxitab {

namespace {

constexpr int kDefaultLineType = 3;
constexpr int kEditorLines = 1000;        // what the editor's line table holds
constexpr int kEditorLineLength = 1500;   // what its table tools work on

bool FromStandardInput(const State& s) { return s.input.empty() || s.input == "-"; }

std::string InputName(const State& s) {
  return FromStandardInput(s) ? "standard input" : common::ShownName(s.input);
}

std::string ReadInput(const State& s) {
  if (FromStandardInput(s)) return common::ReadStandardInput();
  const std::string path = common::ResolveName(s.input);
  if (!common::FileExists(path)) {
    std::error_code ec;
    const bool other = std::filesystem::exists(path, ec);
    throw RunFailure{"cannot read " + InputName(s) +
                     (other ? ": not a file (a folder or a device)" : ": no such file")};
  }
  return common::ReadWholeFile(path);
}

std::vector<Table> ChosenTables(const State& s, std::vector<Table> tables) {
  if (tables.empty()) throw RunFailure{InputName(s) + " holds no ruled table"};
  if (s.tableNumber == 0) return tables;
  if (s.tableNumber > static_cast<int>(tables.size()))
    throw RunFailure{InputName(s) + " holds " + std::to_string(tables.size()) +
                     " ruled table" + (tables.size() == 1 ? "" : "s") + ", no table " +
                     std::to_string(s.tableNumber)};
  return {std::move(tables[s.tableNumber - 1])};
}

// The document's lines in GB2312, from a GB2312 or a UTF-8 file, as the
// editor opens it.
std::vector<Bytes> DocumentLines(const State& s) {
  common::DecodedDocument doc = common::DecodeDocument(ReadInput(s));
  if (doc.fault) {
    const common::EncodingFault& f = *doc.fault;
    throw RunFailure{InputName(s) + ": line " + std::to_string(f.line) + ", column " +
                     std::to_string(f.column) + ": " +
                     (f.kind == common::EncodingFault::NotInGb2312
                          ? common::FaultCode(f) + " is not in GB2312"
                          : "bytes " + common::FaultCode(f) + " are not UTF-8") +
                     "; the document is not read"};
  }
  return std::move(doc.lines);
}

}  // namespace

void ExportTables(State& s) {
  const std::vector<Bytes> lines = DocumentLines(s);
  const std::vector<Table> tables = ChosenTables(s, FindTables(lines));
  Bytes gb;
  switch (s.command) {
    case Command::kCsv: gb = TablesAsCsv(tables); break;
    case Command::kHtml: gb = TablesAsHtml(tables, s.encoding == Encoding::kUtf8 ? "utf-8" : "gb2312"); break;
    default: gb = TablesAsMarkdown(tables); break;
  }
  s.output = ToDataSide(gb, s.encoding);
}

void ImportTable(State& s) {
  CsvRows rows;
  try {
    rows = ReadCsvAsGb2312(ReadInput(s), s.encoding);
  } catch (const CsvError& e) {
    throw RunFailure{InputName(s) + ": " + e.what()};
  } catch (RunFailure& f) {
    f.message = InputName(s) + ": " + f.message;
    throw;
  }
  if (rows.empty()) throw RunFailure{InputName(s) + " holds no CSV record"};
  const int type = s.lineType ? s.lineType : EditorLineType(kDefaultLineType);
  const std::string lineType = common::LoadLineType(type);
  try {
    RefuseRulingsInValues(rows, lineType, type);
  } catch (RunFailure& f) {
    f.message = InputName(s) + ": " + f.message;
    throw;
  }
  const std::vector<Bytes> lines = RuledTable(rows, lineType);
  for (const Bytes& line : lines) s.output += line + "\r\n";
  if (static_cast<int>(lines.size()) > kEditorLines)
    s.warnings.push_back("the table has " + std::to_string(lines.size()) +
                         " lines; the editor reads the first " + std::to_string(kEditorLines));
  if (static_cast<int>(lines[0].size()) > kEditorLineLength)
    s.warnings.push_back("the table is " + std::to_string(lines[0].size()) +
                         " bytes wide; the editor's table tools work on lines up to " +
                         std::to_string(kEditorLineLength));
}

void RunCommand(State& s) {
  try {
    switch (s.command) {
      case Command::kHelp: s.output = kHelp; return;
      case Command::kVersion: s.output = kVersion; return;
      case Command::kTable: ImportTable(s); return;
      case Command::kNone: return;
      default: ExportTables(s); return;
    }
  } catch (const common::FileError& e) {
    throw RunFailure{e.what()};
  }
}

}  // namespace moxitab
