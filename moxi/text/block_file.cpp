#include "moxi/text/block_file.h"

#include <algorithm>
#include <string>

#include "common/document_encoding.h"
#include "common/files.h"
#include "common/gb2312_conversion.h"
#include "moxi/commands.h"
#include "moxi/text/block_paint.h"

namespace moxi {

void WriteBlockFile() {
  Editor& e = E();
  if (!BlockMarked()) return;
  const int last = std::min(e.blockFirst + e.blockCount - 1, e.lineCount);
  // In GB18030, so that characters beyond GB2312 come back as themselves
  // in any document and any later run.
  std::string content;
  for (int i = e.blockFirst; i <= last; ++i) {
    common::AppendGb18030Text(LineView(i), &content);
    content += "\r\n";
  }
  common::ReplaceFileAtomically(kBlockFileName, content, common::AtALink::Replace);
  e.blockFileLines = last - e.blockFirst + 1;
}

std::vector<Bytes> ReadBlockFile(int count) {
  std::vector<Bytes> lines =
      common::SplitTextLines(common::TextOfGb18030(common::ReadWholeFile(kBlockFileName)));
  if (static_cast<int>(lines.size()) > count) lines.resize(count);
  return lines;
}

}  // namespace moxi
