/*
 * Turns the argument list into the fields of State. One pass stores the options and gathers the
 * remaining words; then the first word picks the command and the second becomes the input. Whether
 * an option suits the command is checked only after the pass, since options may stand before or
 * after it. On an error the state may already be partly filled, so the returned text has to be
 * looked at first.
 */
#include "moxitab/options.h"

#include <cstdlib>

#include "common/text.h"

namespace moxitab {

const char kUsage[] =
    "usage: moxitab [--encoding utf-8|gb2312] [--table K] csv|html|md DOC | "
    "moxitab [--encoding utf-8|gb2312] table [--line-type N] [--lossy] [CSV]\n";

// Kept by hand beside ParseCommandLine: an option, default or range changed there has to be
// changed here and in kUsage too.
const char kHelp[] =
    "moxitab: the ruled tables of a document out as data, and data in as a ruled table.\n"
    "\n"
    "  moxitab csv DOC      every ruled table of DOC as CSV, tables parted by an empty line\n"
    "  moxitab html DOC     one HTML document, a <table> per ruled table\n"
    "  moxitab md DOC       GitHub pipe tables\n"
    "  moxitab table [CSV]  CSV (the file, or standard input) as a ruled table, in GB2312\n"
    "                       with CR LF, for the editor\n"
    "\n"
    "  --encoding utf-8|gb2312  encoding of the data side (CSV, HTML, Markdown); default utf-8\n"
    "  --table K                only the K-th table of DOC\n"
    "  --line-type N            line type 1-5 of the ruled table; default that of moxi.exe\n"
    "                           in the current directory, else 3\n"
    "  --lossy                  table: values a ruled table cannot hold (tabs, control\n"
    "                           characters, blanks at a value's ends or before a line break,\n"
    "                           indented lines) are converted, with a warning for each cell;\n"
    "                           without it they are an error\n"
    "  --help, --version\n"
    "\n"
    "DOC may be - for standard input. Results go to standard output, errors to standard\n"
    "error with status 1; a wrong command line gives status 2.\n";

#ifndef SUITE_VERSION
// Has to be a string literal, as kVersion joins it to its neighbours at compile time.
#define SUITE_VERSION "unknown"
#endif

const char kVersion[] = "moxitab (moxi suite) " SUITE_VERSION "\n";

namespace {

// A whole positive number, or 0.
int PositiveNumber(const std::string& text) {
  // Nine digits stay below the largest 32-bit int, so atoi cannot overflow. Longer text gives 0
  // even when its value is small, as "0000000001" does.
  if (text.empty() || text.size() > 9) return 0;
  for (char c : text)
    if (c < '0' || c > '9') return 0;
  return std::atoi(text.c_str());
}

}  // namespace

std::string ParseCommandLine(const std::vector<std::string>& args, State& state) {
  std::vector<std::string> words;
  bool lineTypeGiven = false, optionsEnded = false;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string arg = args[i], value;
    // After "--" every word is a command or a file, even one that begins with "-".
    if (optionsEnded || arg == "--") {
      // The first "--" is dropped; a second one is kept as an ordinary word.
      if (optionsEnded) words.push_back(arg);
      optionsEnded = true;
      continue;
    }
    const bool takesValue = arg == "--encoding" || arg == "--table" || arg == "--line-type";
    const size_t eq = arg.find('=');
    // "--table=3" is split at its first "=", while "--table 3" takes the next argument whatever it
    // looks like: "--table --lossy" tries "--lossy" as the number and fails.
    if (arg.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = arg.substr(eq + 1);
      arg = arg.substr(0, eq);
    } else if (takesValue) {
      if (i + 1 >= args.size()) return arg + " needs a value";
      value = args[++i];
    }
    // Returns at once, so later arguments go unread and no command is needed; a mistake before it
    // is still reported.
    if (arg == "--help" || arg == "-h") {
      state.command = Command::kHelp;
      return "";
    }
    if (arg == "--lossy") {
      state.lossy = true;
      continue;
    }
    if (arg == "--version") {
      state.command = Command::kVersion;
      return "";
    }
    if (arg == "--encoding") {
      if (value == "utf-8" || value == "UTF-8" || value == "utf8") state.encoding = Encoding::kUtf8;
      else if (value == "gb2312" || value == "GB2312") state.encoding = Encoding::kGb2312;
      else return "unknown encoding " + common::ShownName(value);
    } else if (arg == "--table") {
      state.tableNumber = PositiveNumber(value);
      if (state.tableNumber == 0) return "--table needs a table number from 1";
    } else if (arg == "--line-type") {
      state.lineType = PositiveNumber(value);
      // Text that is no number arrives as 0 and is refused by the same test.
      if (state.lineType < 1 || state.lineType > 5) return "--line-type needs a number from 1 to 5";
      lineTypeGiven = true;
    } else if (arg.size() > 1 && arg[0] == '-') {
      return "unknown option " + common::ShownName(arg);
    } else {
      // A lone "-" comes here too, as the test above wants more than one character; it stands for
      // standard input.
      words.push_back(arg);
    }
  }
  if (words.empty()) return "no command given";
  const std::string& command = words[0];
  if (command == "csv") state.command = Command::kCsv;
  else if (command == "html") state.command = Command::kHtml;
  else if (command == "md") state.command = Command::kMarkdown;
  else if (command == "table") state.command = Command::kTable;
  else return "unknown command " + common::ShownName(command);
  if (state.command == Command::kTable) {
    // The command itself counts as a word, so two words mean one file.
    if (words.size() > 2) return "table reads one CSV at most";
    // Nonzero only if --table was given, because 0 was refused in the loop.
    if (state.tableNumber) return "--table is for csv, html and md";
  } else {
    if (words.size() != 2) return command + " needs one document";
    if (lineTypeGiven) return "--line-type is for table";
    if (state.lossy) return "--lossy is for table";
  }
  // With the command alone the input stays empty, which also means standard input.
  if (words.size() == 2) state.input = words[1];
  return "";
}

}  // namespace moxitab
