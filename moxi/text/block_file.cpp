#include "moxi/text/block_file.h"

#include <algorithm>
#include <string>

#include "common/files.h"
#include "moxi/commands.h"
#include "moxi/text/block_paint.h"

namespace moxi {

void WriteBlockFile() {
  Editor& e = E();
  if (!BlockMarked()) return;
  const int last = std::min(e.blockFirst + e.blockCount - 1, e.lineCount);
  std::string content;
  for (int i = e.blockFirst; i <= last; ++i) {
    content += LineView(i);
    content += "\r\n";
  }
  common::ReplaceFileAtomically(kBlockFileName, content, common::AtALink::Replace);
  e.blockFileLines = last - e.blockFirst + 1;
}

std::vector<Bytes> ReadBlockFile(int count) {
  std::vector<Bytes> lines = common::SplitTextLines(common::ReadWholeFile(kBlockFileName));
  if (static_cast<int>(lines.size()) > count) lines.resize(count);
  return lines;
}

}  // namespace moxi
