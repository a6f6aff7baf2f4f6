// Files by plain name in the current directory, and the printer devices.
#pragma once
#include <sys/types.h>

#include <functional>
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

// Whole file as bytes; FileError when it cannot be read. progress, when
// given, hears of the bytes read so far and the file's size as it goes.
std::string ReadWholeFile(const std::string& name,
                          const std::function<void(size_t, size_t)>& progress = {});

// Lines of a text file's bytes: CR LF ends a line (a lone LF or CR too);
// a last line without an ending counts when it is not empty.
std::vector<std::string> SplitTextLines(std::string_view content);

// What a rewrite does where the name is a symbolic link.
enum class AtALink {
  // A document opened by a link's name: its target is written, the link
  // stays a link.
  WriteThrough,
  // A file the program names itself (the block file, program files,
  // printer definitions, print files and reports): the link is replaced by
  // the new file and whatever it points to is never touched.
  Replace,
};

// Write content as the new file (temporary beside it, flushed, the old
// file's permissions kept, renamed over, the folder flushed). The old file
// stays untouched on failure. Throws FileError. The temporary is
// "<target>.moxi-tmp-<pid>-XXXXXX"; it is removed on every failure, and a
// successful save removes those of the same target that processes which
// no longer run left behind.
// With WriteThrough, a file that has other hard links or lies in a folder
// that cannot take the temporary is written in place instead, after a
// backup copy (beside it, else in StateFolder()), so that it keeps its
// inode and every name sees the new text; the old text is put back when
// the write fails, and the backup goes once the file is complete.
// An existing name that is no regular file (a device, a pipe) is written
// directly.
void ReplaceFileAtomically(const std::string& name, std::string_view content,
                           AtALink link = AtALink::WriteThrough);
// The same for content that write hands over piece by piece to the sink it
// is given (a long document streamed without a copy of the whole file).
using ByteSink = std::function<void(std::string_view)>;
using ByteSource = std::function<void(const ByteSink&)>;
void ReplaceFileAtomically(const std::string& name, const ByteSource& write,
                           AtALink link = AtALink::WriteThrough);

// Flushes the folder that holds path, so that a rename or a new entry in
// it survives a crash. Throws FileError when the folder cannot be flushed.
void SyncFolder(const std::string& path);

// Where files go that the folder of a document cannot take:
// $XDG_STATE_HOME/moxi, or ~/.local/state/moxi; created (private) when
// missing. Throws FileError when it cannot be made.
std::string StateFolder();

// Removes the temporary of a rewrite in progress; async-signal-safe, for
// the handlers of signals that end the program.
void RemovePendingTemporary();

// Writes all of bytes to fd; FileError "cannot write <name>: <reason>".
void WriteAllOrFail(int fd, std::string_view bytes, const std::string& name);

// Creates a new file holding content, never through a link and never over
// an existing file: name, or when that is taken name-2, name-3 ... (up to
// name-99). Permissions: mode, less the umask. The folder is flushed.
// Returns the name written; throws FileError (nothing is left behind then).
std::string CreateNewFile(const std::string& name, std::string_view content, mode_t mode);

// The rescue of a document that could not be saved: a new file
// "<document>.save" (CreateNewFile), its name shortened when the folder's
// name limit would not take it; when the document's folder cannot take the
// file at all (read-only, full), the same name in StateFolder(). Returns
// the name written; throws FileError naming both failures.
std::string CreateRescueFile(const std::string& document, std::string_view content, mode_t mode);

// The file's own name upper-cased (ASCII letters); the folders before the
// last "/" stay as written.
std::string UpcaseFileName(std::string_view name);

// PRN, or a name beginning with LPT, after ASCII upper-casing.
bool IsPrinterDevice(std::string_view name);

// Output to a file or to a printer device. A file is written through a
// temporary that replaces it when the output is closed (never through a
// link), so that a failed or abandoned output leaves the old file as it
// was; a name that is no regular file (a device, a pipe) is written
// directly. A printer device goes to the path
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
