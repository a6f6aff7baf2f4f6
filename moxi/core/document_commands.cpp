// F1, F2, Ctrl+Q and Shift+F2: saving, ending, editing another file.
#include "common/console.h"
#include "common/files.h"
#include "common/text.h"
#include "moxi/commands.h"
#include "moxi/core/dialogue.h"
#include "moxi/core/document.h"
#include "moxi/core/journal.h"
#include "moxi/core/screen.h"

namespace moxi {

using common::Gb;

void CmdSave() { SaveDocument(); }

void CmdSaveAndEnd() {
  // After a declined overwrite SaveDocument returns false, and editing goes on with the text still
  // marked modified.
  if (SaveDocument()) EndProgram();
}

void CmdQuit() {
  if (!E().modified) EndProgram();
  CursorMark mark = MarkCursor();
  ScreenMessage(Gb("确认退出?(Y/n)"));
  if (AskKey("", 'y')) EndProgram();
  RedrawScreenAt(mark);
}

void CmdSaveAsAndEditAnother() {
  Editor& e = E();
  CursorMark mark = MarkCursor();
  if (e.modified) {
    ScreenMessage(Gb("存文件 ") + e.fileName + Gb(" 否?(y/N)"));
    // Only the letter n skips saving; another key, Enter included, goes on to save.
    if (!AskKey("", 'n')) {
      PutCursor(2, 1);
      std::string name = AskFileName(Gb("若改名,"));
      if (name.empty()) {
        // An empty answer keeps the document's own name and skips the rewrite question below, as
        // does a typed name whose file is missing or empty.
        name = e.fileName;
      } else if (common::FileLength(name).value_or(0) > 0) {
        PutCursor(4, 1);
        if (!AskKey(Gb("重写否?(Y/n)"), 'y')) {
          RedrawScreenAt(mark);
          return;
        }
      }
      if (!SaveDocument(name)) {
        RedrawScreenAt(mark);
        return;
      }
    }
  }
  ScreenMessage("");
  for (;;) {
    std::string other = AskFileName(Gb("若编另一文件,"));
    if (other.empty()) {
      RedrawScreenAt(mark);
      return;
    }
    // LoadDocument resets the block, so a marked one is written out while its lines are still in
    // the table.
    if (e.blockFirst > 0 && e.blockCount > 0) WriteBlockFile();
    const std::string name = e.fileName;
    const int previous = e.previousLineCount;
    // LoadDocument takes the name from here; the handlers below put the old one back, because the
    // old text is still in memory then.
    e.fileName = other;
    e.previousLineCount = e.lineCount;
    try {
      LoadDocument();
      AfterLoad();
      return;
    } catch (const OpenElsewhere&) {
      e.fileName = name;
      e.previousLineCount = previous;
      ScreenMessage("");
    } catch (const NotConvertible& refused) {
      // The current document stays; the question comes again.
      e.fileName = name;
      e.previousLineCount = previous;
      ScreenMessage(RefusalText(refused));
      common::EndLine();
      common::Print(RefusalGloss(refused));
      // The refusal fills rows 1 and 2, so the repeated question starts on row 4.
      PutCursor(4, 1);
    }
  }
}

}  // namespace moxi
