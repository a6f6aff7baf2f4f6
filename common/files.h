// Files by plain name in the current directory, and the printer devices.
#pragma once
#include <sys/types.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace common {

// The name as written when it exists; else each of its folders and its own
// name as written when that exists, else the one entry of the folder that
// matches it without regard to ASCII case, else as written.
std::string ResolveName(const std::string& name);

// Length of an existing regular file (by stat), nullopt when there is none.
std::optional<long> FileLength(const std::string& name);
bool FileExists(const std::string& name);
void RemoveFile(const std::string& name);  // missing file is no failure

// Whole file as bytes; FileError when it cannot be read.
std::string ReadWholeFile(const std::string& name);

// Lines of a text file's bytes: CR LF ends a line (a lone LF or CR too);
// a last line without an ending counts when it is not empty.
std::vector<std::string> SplitTextLines(std::string_view content);

// Write content as the new file (temporary beside it, flushed, the old
// file's permissions kept, renamed over; through a symlink to its target).
// The old file stays untouched on failure. Throws FileError. The
// temporary is "<target>.moxi-tmp-<pid>-XXXXXX"; it is removed on every
// failure, and a successful save removes those of the same target that
// processes which no longer run left behind.
void ReplaceFileAtomically(const std::string& name, std::string_view content);

// Removes the temporary of a rewrite in progress; async-signal-safe, for
// the handlers of signals that end the program.
void RemovePendingTemporary();

// Writes all of bytes to fd; FileError "cannot write <name>: <reason>".
void WriteAllOrFail(int fd, std::string_view bytes, const std::string& name);

// Creates a new file holding content, never through a link and never over
// an existing file: name, or when that is taken name-2, name-3 ... (up to
// name-99). Permissions: mode, less the umask. Returns the name written;
// throws FileError (nothing is left behind then).
std::string CreateNewFile(const std::string& name, std::string_view content, mode_t mode);

// The file's own name upper-cased (ASCII letters); the folders before the
// last "/" stay as written.
std::string UpcaseFileName(std::string_view name);

// PRN, or a name beginning with LPT, after ASCII upper-casing.
bool IsPrinterDevice(std::string_view name);

// Output to a file (created or emptied) or to a printer device: the path
// in MOXI_PRN / MOXI_LPTn, else the spooler as a raw job (lp -o raw, an
// argument vector, no shell; title names the job in the queue, and
// MOXI_LPTn_QUEUE or MOXI_PRN_QUEUE the queue). Every failure throws
// FileError.
class OutputStream {
 public:
  virtual ~OutputStream() = default;
  virtual void Write(std::string_view bytes) = 0;
  virtual void Close() = 0;          // flush and end (ends a spooler job)
  virtual void Reopen() = 0;         // close and open again (next job)
  virtual bool IsDevice() const = 0;
  // A document of pages (PDF) takes the end of each page from EndPage and
  // has no use for printer codes; a byte stream carries its pages in its bytes.
  virtual bool Paged() const { return false; }
  virtual void EndPage() {}
  // What the user should hear about a finished job (such as a paper that
  // had to be made to fit), empty when nothing.
  virtual std::string Notice() const { return ""; }
};
std::unique_ptr<OutputStream> OpenOutput(const std::string& name, const std::string& title = "");

// Where a printer device's output goes: the path in MOXI_LPTn or MOXI_PRN,
// empty when it goes to the spooler.
std::string PrinterPath(std::string_view device);

// One spooler job (lp, an argument vector, no shell): raw bytes for the
// printer, or a document such as a PDF that the spooler prints as it does
// any other.
std::unique_ptr<OutputStream> OpenSpoolerJob(const std::string& name, bool raw,
                                             const std::string& title = "");

}  // namespace common
