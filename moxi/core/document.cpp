#include "moxi/core/document.h"

#include <signal.h>
#include <string.h>
#include <sys/stat.h>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "common/console.h"
#include "common/failures.h"
#include "common/files.h"
#include "common/gb2312_conversion.h"
#include "moxi/core/file_probe.h"
#include "moxi/core/history.h"
#include "moxi/core/journal.h"
#include "moxi/core/lines.h"
#include "moxi/core/progress.h"
#include "moxi/core/screen.h"

namespace moxi {

namespace {

const char* const kInitialModeTexts = "Ins ON_______Lcp OFF______Draw OFF_____";

void ResetViewAndBlock() {
  Editor& e = E();
  e.topOffset = e.horizOffset = 0;
  e.blockFirst = e.blockCount = 0;
  e.blockFirstCol = e.blockLastCol = 0;
  e.blockHighlight = false;
  e.reflowWidth = 76;
}

}  // namespace

namespace {

// The file's text in GB2312 and its format; an empty or missing file is
// an empty GB2312 document.
common::DecodedText ReadDocument(const std::string& name) {
  std::optional<long> length = common::FileLength(name);
  if (length && *length > 0) {
    std::string bytes;
    try {
      Progress progress(common::Gb("正在读盘"));
      bytes = common::ReadWholeFile(
          name, [&progress](size_t done, size_t total) { progress.Update(done, total); });
    } catch (const common::FileError&) {
      throw CannotOpen{name};
    }
    common::DecodedText doc = common::DecodeDocumentText(std::move(bytes));
    if (doc.fault) throw NotConvertible{name, *doc.fault, common::EncodingName(doc.format.encoding)};
    return doc;
  }
  if (length) {
    // Found empty: no file of that name remains. One that cannot be removed
    // stays as it is; the document is the same empty one either way.
    try {
      common::RemoveFile(name);
    } catch (const common::FileError&) {
    }
  }
  return common::DecodedText();
}

}  // namespace

void LoadDocument() {
  Editor& e = E();
  if (e.fileName.empty()) EndProgram();
  if (!NameCanBeOpened(e.fileName)) throw CannotOpen{e.fileName};
  CheckDocumentLock(e.fileName);
  // Read before anything changes: a refused file leaves the document as it is.
  common::DecodedText doc = ReadDocument(e.fileName);
  const common::DocumentFormat format = doc.format;
  LineStore lines;
  lines.Load(std::move(doc.text));
  // More lines than line numbers can count: not opened rather than cut.
  if (lines.Count() > static_cast<size_t>(kMaxDocumentLines)) throw CannotOpen{e.fileName};
  if (lines.Count() == 0) lines.Replace(0, 0, {Bytes()});

  ResetViewAndBlock();
  NormalColours();
  common::Cls();
  e.format = format;
  e.lines = std::move(lines);
  e.lineCount = static_cast<int>(e.lines.Count());
  DocumentLoaded();
  for (int i = 1; i <= e.lineCount && i <= e.displayRows; ++i) {
    PutCursor(i, 1);
    common::Print(Bytes(LineView(i).substr(0, TextColumns())));
  }
  e.previousLineCount = 0;
  ResetHistory();
  StartJournal();
}

Bytes RefusalText(const NotConvertible& refused) {
  const common::EncodingFault& f = refused.fault;
  const std::string where = std::string(refused.encoding) + " 文件第 " + std::to_string(f.line) +
                            " 行第 " + std::to_string(f.column) + " 列: ";
  const std::string code = common::FaultCode(f);
  std::string why;
  switch (f.kind) {
    case common::EncodingFault::NotUtf8: why = "字节 " + code + " 不是 UTF-8 字符"; break;
    case common::EncodingFault::NoFreeCode: why = "字符 " + code + " 已无空余的自造字编码"; break;
    default: why = "字符 " + code + " 不能作双字节字符"; break;
  }
  return common::Gb(where + why + ", 未打开。");
}

Bytes RefusalGloss(const NotConvertible& refused) {
  const common::EncodingFault& f = refused.fault;
  return "(Line " + std::to_string(f.line) + ", column " + std::to_string(f.column) + ": " +
         common::FaultReason(f) + "; not opened)";
}

bool DocumentIsEmpty() {
  const Editor& e = E();
  if (e.lineCount > 2) return false;
  if (e.lineCount == 2 && !LineView(2).empty()) return false;
  return LineView(1).find_first_not_of(' ') == std::string_view::npos;
}

namespace {

// The file bytes of the document.
common::EncodedDocument DocumentFile(const common::DocumentFormat& format) {
  const Editor& e = E();
  return common::EncodeDocument(
      e.lines.Count(), [&e](size_t n) { return e.lines.View(n); }, format);
}

// "U+20AC at line 3, column 7"
std::string FaultAndPlace(const common::EncodingFault& f) {
  return common::FaultCode(f) + " at line " + std::to_string(f.line) + ", column " +
         std::to_string(f.column);
}

// Written as its bytes, the document opens as the same text again: every
// line is GB2312 in form without a character beyond GB2312 and the first
// does not start like a byte order mark. Then the file can be streamed line
// by line without being checked whole.
bool SurelyReopensAsGb2312() {
  const Editor& e = E();
  if (e.format.IsUtf8() || LineView(1).starts_with("\xEF\xBB\xBF")) return false;
  for (size_t n = 0; n < e.lines.Count(); ++n) {
    const std::string_view line = e.lines.View(n);
    if (!common::IsGb2312Form(line) || common::HoldsExtraCharacters(line)) return false;
  }
  return true;
}

// Streams the lines, each ended by the document's line end, in pieces of
// about a megabyte.
void WriteGb2312Lines(const common::ByteSink& sink, Progress& progress) {
  const LineStore& lines = E().lines;
  const std::string_view end = common::LineEndBytes(E().format.lineEnd);
  constexpr size_t kPiece = 1 << 20;
  std::string piece;
  piece.reserve(kPiece + 256);
  for (size_t n = 0; n < lines.Count(); ++n) {
    piece += lines.View(n);
    if (n + 1 < lines.Count() || E().format.lastLineEnded) piece += end;
    if (piece.size() >= kPiece) {
      sink(piece);
      piece.clear();
      progress.Update(n + 1, lines.Count());
    }
  }
  sink(piece);
}

// A UTF-8 document is encoded and written this many lines at a time.
constexpr size_t kUtf8ChunkLines = 4096;

// The file bytes of count lines from line first (0-based) in the
// document's UTF-8 format: the mark only before the first line, the end of
// the last line only as the file had it. A fault names its document line.
common::EncodedDocument Utf8Chunk(size_t first, size_t count) {
  const Editor& e = E();
  common::DocumentFormat format = e.format;
  format.byteOrderMark = format.byteOrderMark && first == 0;
  format.lastLineEnded = first + count < e.lines.Count() || e.format.lastLineEnded;
  common::EncodedDocument out = common::EncodeDocument(
      count, [&e, first](size_t n) { return e.lines.View(first + n); }, format);
  if (out.fault) out.fault->line += static_cast<int>(first);
  return out;
}

template <typename EachChunk>
void ForEachUtf8Chunk(EachChunk&& each) {
  const size_t count = E().lines.Count();
  for (size_t first = 0; first < count; first += kUtf8ChunkLines)
    each(first, Utf8Chunk(first, std::min(kUtf8ChunkLines, count - first)));
}

// Before a UTF-8 document is written: fails on text that UTF-8 cannot
// hold, and adds a byte order mark when the bytes would read as GB2312
// (what is left after an edit can be GB2312 in form as well: ·, some Greek
// letters). ASCII alone reads the same either way. A pass over the lines
// chunk by chunk: the file is never held whole.
void PrepareUtf8Save(const std::string& name) {
  bool ascii = true, gbForm = true, startsMarked = false;
  ForEachUtf8Chunk([&](size_t first, const common::EncodedDocument& chunk) {
    if (chunk.fault)
      throw common::FileError("cannot write " + common::ShownName(name) +
                              " as UTF-8: " + FaultAndPlace(*chunk.fault));
    if (first == 0) startsMarked = chunk.bytes.starts_with("\xEF\xBB\xBF");
    ascii = ascii && std::all_of(chunk.bytes.begin(), chunk.bytes.end(), [](char c) {
              return static_cast<unsigned char>(c) < 0x80;
            });
    gbForm = gbForm && common::IsGb2312Form(chunk.bytes);
  });
  if (!ascii && gbForm && !startsMarked) E().format.byteOrderMark = true;
}

void WriteUtf8Lines(const common::ByteSink& sink, Progress& progress) {
  ForEachUtf8Chunk([&](size_t first, const common::EncodedDocument& chunk) {
    sink(chunk.bytes);
    progress.Update(first + kUtf8ChunkLines, E().lines.Count());
  });
}

// The GB2312, GBK or GB18030 file bytes of a document that may not open as
// the same text again, checked whole; encoding says which they are.
common::EncodedDocument GbDocumentBytes(const std::string& name) {
  common::EncodedDocument file = DocumentFile(E().format);
  // Stray bytes in a document read as bytes can leave valid UTF-8 behind,
  // which would open as other text (or not at all) next time.
  if (const std::optional<common::EncodingFault> f = common::ReadsBackAsUtf8(file.bytes))
    throw common::FileError("cannot write " + common::ShownName(name) + " as " +
                            std::string(common::EncodingName(file.encoding)) + ", it reads as UTF-8: " +
                            FaultAndPlace(*f));
  // Or they pair up as other characters (a stray A9h and the "a" behind it
  // are a GBK character).
  const Editor& e = E();
  if (const std::optional<common::EncodingFault> f = common::ReadsBackOtherwise(
          file.bytes, e.lines.Count(), [&e](size_t n) { return e.lines.View(n); }))
    throw common::FileError("cannot write " + common::ShownName(name) + " as " +
                            std::string(common::EncodingName(file.encoding)) +
                            ", it reads otherwise: " + FaultAndPlace(*f));
  return file;
}

// Whether target names the document's own file (also by another spelling
// or a link).
bool IsDocumentFile(const std::string& target) {
  const std::string own = common::ResolveName(E().fileName), other = common::ResolveName(target);
  if (own == other) return true;
  struct stat a, b;
  return stat(own.c_str(), &a) == 0 && stat(other.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
         a.st_ino == b.st_ino;
}

}  // namespace

bool SaveDocument(const std::string& name) {
  Editor& e = E();
  if (!e.modified) return true;
  const std::string target = name.empty() ? e.fileName : name;
  if (!OverwriteAgreed(target)) return false;
  // A copy under another name leaves the document's file as it was: its
  // journal keeps the changes that file lacks.
  const bool ownFile = IsDocumentFile(target);
  if (DocumentIsEmpty()) {
    common::RemoveFile(target);
    return true;
  }
  const bool utf8 = e.format.IsUtf8();
  if (utf8) PrepareUtf8Save(target);
  const bool streamed = utf8 || SurelyReopensAsGb2312();
  const common::EncodedDocument file =
      streamed ? common::EncodedDocument{"", e.format.encoding, std::nullopt} : GbDocumentBytes(target);
  CursorMark mark = MarkCursor();
  StatusColours();
  PutCursor(StatusRow(), 41);
  const Bytes notice = common::Gb("正在存盘");
  common::Print(Bytes(31, '*') + notice);
  common::Refresh();

  // The flag stays set when this fails.
  if (streamed) {
    Progress progress(notice);
    common::ReplaceFileAtomically(target, [&progress, utf8](const common::ByteSink& sink) {
      if (utf8)
        WriteUtf8Lines(sink, progress);
      else
        WriteGb2312Lines(sink, progress);
    });
  } else {
    common::ReplaceFileAtomically(target, file.bytes);
  }
  e.modified = false;
  if (file.encoding != e.format.encoding) {
    // Characters that GB2312 (or GBK) lacks made a wider form of the file.
    e.format.encoding = file.encoding;
    PutCursor(StatusRow(), 1);
    common::Print(NameField());
  }
  MarkSaved();
  if (ownFile) JournalSaved();

  PutCursor(StatusRow(), 41);
  common::Print(e.modeTexts);
  NormalColours();
  PutCursor(mark.row, mark.col);
  return true;
}

KeptDocument KeepUnsavedDocument() {
  const Editor& e = E();
  if (!e.modified || e.fileName.empty() || DocumentIsEmpty()) return {};
  // Text that the document's UTF-8 cannot hold is kept in GB2312 rather
  // than lost.
  common::EncodedDocument file = DocumentFile(e.format);
  if (file.fault) file = DocumentFile(common::DocumentFormat());
  // A new file of its own, never through a link that someone else put in
  // the folder; as private as the document.
  struct stat st;
  const std::string document = common::ResolveName(e.fileName);
  const mode_t mode = stat(document.c_str(), &st) == 0 ? (st.st_mode & 0666) : 0666;
  try {
    return {common::CreateRescueFile(e.fileName, file.bytes, mode), ""};
  } catch (const common::FileError& x) {
    return {"", x.what()};
  }
}

std::string WhyInputEnded() {
  const int sig = common::SignalThatEndedInput();
  if (sig == 0) return "input ended";
  const char* abbrev = sigabbrev_np(sig);
  const std::string name = abbrev ? std::string("SIG") + abbrev : "signal " + std::to_string(sig);
  if (sig == SIGHUP) return "the terminal hung up (" + name + ")";
  const char* what = strsignal(sig);
  return "ended by " + name + (what ? std::string(" (") + what + ")" : std::string());
}

void AfterLoad() {
  Editor& e = E();
  e.drawMode = false;
  e.insertMode = true;
  e.lcpMode = false;
  e.deletedLine.clear();
  e.modeTexts = kInitialModeTexts;
  PutCursor(1, 1);
  ShowStatusLine();
}

void EndProgram() {
  Editor& e = E();
  EndJournal();
  common::SetColour(7, 0);
  common::Cls();
  if (e.endNotice.empty() && (e.displayRows < 10 || e.videoMode == 18))
    e.endNotice = "moxi: 编辑结束";
  throw common::ProgramExit{0};
}

void EndCannotOpen(const std::string& name) {
  // The document before (Shift+F2) keeps its journal only for unsaved text.
  if (E().modified)
    WriteJournalNow();
  else
    EndJournal();
  E().endNotice = "moxi: 文件不能打开: " + common::ShownName(common::Utf8(name));
  common::SetColour(7, 0);
  common::Cls();
  throw common::ProgramExit{1};
}

const std::string& EndNotice() { return E().endNotice; }

}  // namespace moxi
