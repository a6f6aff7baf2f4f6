#include "moxi/core/document.h"

#include <algorithm>
#include <optional>

#include "common/console.h"
#include "common/failures.h"
#include "common/files.h"
#include "moxi/core/file_probe.h"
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

void LoadDocument() {
  Editor& e = E();
  ResetViewAndBlock();
  NormalColours();
  common::Cls();
  if (e.fileName.empty()) EndProgram();
  if (!NameCanBeOpened(e.fileName)) throw CannotOpen{e.fileName};

  std::vector<Bytes> read;
  std::optional<long> length = common::FileLength(e.fileName);
  if (length && *length > 0) {
    try {
      read = common::SplitTextLines(common::ReadWholeFile(e.fileName));
    } catch (const common::FileError&) {
      throw CannotOpen{e.fileName};
    }
  } else if (length) {
    // Found empty: no file of that name remains. One that cannot be removed
    // stays as it is; the document is the same empty one either way.
    try {
      common::RemoveFile(e.fileName);
    } catch (const common::FileError&) {
    }
  }

  int n = static_cast<int>(std::min<size_t>(read.size(), kMaxLines));
  for (int i = 1; i <= kMaxLines; ++i) Line(i) = i <= n ? read[i - 1] : Bytes();
  for (int i = 1; i <= n && i <= e.displayRows; ++i) {
    PutCursor(i, 1);
    common::Print(Line(i).substr(0, kTextColumns));
  }
  e.linesBeyond.assign(read.begin() + n, read.end());
  e.lineCount = std::max(n, 1);
  e.previousLineCount = 0;
}

bool DocumentIsEmpty() {
  const Editor& e = E();
  if (e.lineCount > 2 || !e.linesBeyond.empty()) return false;
  if (e.lineCount == 2 && !Line(2).empty()) return false;
  return Line(1).find_first_not_of(' ') == Bytes::npos;
}

namespace {

Bytes DocumentBytes() {
  const Editor& e = E();
  Bytes content;
  for (int i = 1; i <= e.lineCount; ++i) content += Line(i) + "\r\n";
  for (const Bytes& line : e.linesBeyond) content += line + "\r\n";
  return content;
}

}  // namespace

void SaveDocument(const std::string& name) {
  Editor& e = E();
  if (!e.modified) return;
  const std::string target = name.empty() ? e.fileName : name;
  if (DocumentIsEmpty()) {
    common::RemoveFile(target);
    return;
  }
  CursorMark mark = MarkCursor();
  StatusColours();
  PutCursor(StatusRow(), 41);
  common::Print(Bytes(31, '*') + common::Gb("正在存盘"));
  common::Refresh();

  common::ReplaceFileAtomically(target, DocumentBytes());  // the flag stays set when this fails
  e.modified = false;

  PutCursor(StatusRow(), 41);
  common::Print(e.modeTexts);
  NormalColours();
  PutCursor(mark.row, mark.col);
}

std::string KeepUnsavedDocument() {
  const Editor& e = E();
  if (!e.modified || e.fileName.empty() || DocumentIsEmpty()) return "";
  const std::string name = e.fileName + ".save";
  try {
    common::ReplaceFileAtomically(name, DocumentBytes());
  } catch (const common::FileError&) {
    return "";
  }
  return name;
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
  common::SetColour(7, 0);
  common::Cls();
  if (e.endNotice.empty() && (e.displayRows < 10 || e.videoMode == 18))
    e.endNotice = "moxi: 编辑结束";
  throw common::ProgramExit{0};
}

void EndCannotOpen(const std::string& name) {
  E().endNotice = "moxi: 文件不能打开: " + common::Utf8(name);
  common::SetColour(7, 0);
  common::Cls();
  throw common::ProgramExit{1};
}

const std::string& EndNotice() { return E().endNotice; }

}  // namespace moxi
