#include "moxitab/commands.h"

#include <filesystem>
#include <set>
#include <utility>

#include "common/document_encoding.h"
#include "common/failures.h"
#include "common/files.h"
#include "common/gb2312_conversion.h"
#include "common/linetypes.h"
#include "common/standard_streams.h"
#include "common/text.h"
#include "moxitab/data_text.h"
#include "moxitab/data_writers.h"
#include "moxitab/document_tables.h"
#include "moxitab/held_values.h"
#include "moxitab/options.h"
#include "moxitab/program_line_type.h"
#include "moxitab/ruled_writer.h"

namespace moxitab {

namespace {

constexpr int kDefaultLineType = 3;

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

std::vector<DocumentTable> ChosenTables(const State& s, std::vector<DocumentTable> tables) {
  if (tables.empty()) throw RunFailure{InputName(s) + " holds no ruled table"};
  if (s.tableNumber == 0) return tables;
  if (s.tableNumber > static_cast<int>(tables.size()))
    throw RunFailure{InputName(s) + " holds " + std::to_string(tables.size()) +
                     " ruled table" + (tables.size() == 1 ? "" : "s") + ", no table " +
                     std::to_string(s.tableNumber)};
  return {std::move(tables[s.tableNumber - 1])};
}

// The document in GB2312, from a GB2312 or a UTF-8 file, as the editor
// opens it: one text (a GB2312 file is its own), its lines views of it.
struct Document {
  std::string text;
  LineViews lines;
};

Document ReadDocument(const State& s) {
  common::DecodedText doc = common::DecodeDocumentText(ReadInput(s));
  if (doc.fault) {
    const common::EncodingFault& f = *doc.fault;
    throw RunFailure{InputName(s) + ": line " + std::to_string(f.line) + ", column " +
                     std::to_string(f.column) + ": " + common::FaultReason(f) +
                     "; the document is not read"};
  }
  Document d{std::move(doc.text), {}};  // the tables read their rows from it
  d.lines = SplitLineViews(d.text);
  return d;
}

// Values the table cannot hold: an error naming every cell, or with
// --lossy one warning per cell (warned: the cells warned of already),
// saying what was done. True when there were some.
bool TakeWhatIsHeld(State& s, const std::vector<Unheld>& unheld, const std::string& done,
                    std::set<std::pair<size_t, size_t>>& warned) {
  if (unheld.empty()) return false;
  std::string message;
  for (const Unheld& u : unheld) {
    const std::string line = InputName(s) + ": " + CellName(u.row, u.col) + ": " + u.why;
    if (!s.lossy) message += (message.empty() ? "" : "\nmoxitab: ") + line;
    else if (warned.insert({u.row, u.col}).second) s.warnings.push_back(line + "; " + done);
  }
  if (!s.lossy) throw RunFailure{message + "\nmoxitab: --lossy writes the table all the same"};
  return true;
}

}  // namespace

void ExportTables(State& s) {
  const Document doc = ReadDocument(s);
  const std::vector<DocumentTable> tables = ChosenTables(s, FindTables(doc.lines));
  for (const DocumentTable& t : tables)
    for (int line : t.MisalignedLines())
      s.warnings.push_back(InputName(s) + ": line " + std::to_string(line + 1) +
                           ": its rulings do not stand under the table's frame; its cells may be "
                           "read into other columns");
  // The tables are read as they are written: only their rows on the way
  // are held besides the document.
  const Write write = [&](const Bytes& gb) { WriteOutput(s, ToDataSide(gb, s.encoding)); };
  switch (s.command) {
    case Command::kCsv: WriteTablesAsCsv(tables, write); break;
    case Command::kHtml: {
      // GB2312 text with characters beyond it is written in GB18030 and says so.
      const char* charset = s.encoding == Encoding::kUtf8 ? "utf-8"
                            : AnyCellText(tables, common::HoldsExtraCharacters) ? "gb18030"
                                                                                : "gb2312";
      WriteTablesAsHtml(tables, charset, write);
      break;
    }
    default: WriteTablesAsMarkdown(tables, write); break;
  }
}

void ImportTable(State& s) {
  CsvRows rows;
  std::string csv = ReadInput(s);  // its failures name the file themselves
  try {
    rows = ReadCsvAsGb2312(std::move(csv), s.encoding);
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
  std::set<std::pair<size_t, size_t>> warned;
  TakeWhatIsHeld(s, ControlCharactersIn(rows), "written with blanks for them", warned);
  BlankControlCharacters(rows);
  std::vector<Bytes> lines = RuledTable(rows, lineType);
  CsvRows readBack;
  if (TakeWhatIsHeld(s, ValuesReadBackOtherwise(rows, lines, lineType, &readBack),
                     "written as it reads back", warned)) {
    lines = RuledTable(readBack, lineType);
  }
  // A document as the editor saves one: GB2312, GB18030 for characters
  // beyond it.
  for (const Bytes& line : lines) {
    common::AppendGb18030Text(line, &s.output);
    s.output += "\r\n";
  }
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
    // File errors reach the caller in the same type as the commands' own failures, which pass this
    // handler untouched.
    throw RunFailure{e.what()};
  }
}

}  // namespace moxitab
