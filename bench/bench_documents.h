// The large documents the benchmarks open, and writing them out.
#pragma once
#include <cstdio>
#include <fstream>
#include <string>

#include "common/text.h"

namespace bench {

// A document of about megabytes MB in GB2312 (CR LF) or UTF-8 (LF): lines of
// a number, Chinese text and ASCII; the last line holds the needle. lines
// is how many.
inline std::string MakeDocument(long megabytes, bool utf8, long* lines) {
  const std::string chinese = common::Gb("中文文档表格报表打印编辑器行列单元格数据记录页码标题合计");
  const std::string text = utf8 ? common::Utf8(chinese) : chinese;
  const std::string end = utf8 ? "\n" : "\r\n";
  std::string out;
  out.reserve(static_cast<size_t>(megabytes) << 20);
  char number[32];
  long n = 0;
  while (out.size() < (static_cast<size_t>(megabytes) << 20)) {
    std::snprintf(number, sizeof number, "%07ld ", ++n);
    out += number;
    out += text;
    out += " abc";
    out += end;
  }
  out += "the needle on the last line" + end;
  *lines = n + 1;
  return out;
}

inline void Write(const std::string& name, const std::string& bytes) {
  std::ofstream(name, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace bench
