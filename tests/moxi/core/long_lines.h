// Documents of long lines for the window tests.
#pragma once
#include <string>

namespace core_test {

// n lines of length bytes each, "L<i> " followed by one letter repeated,
// every line ended by CR LF.
inline std::string LongLines(int n, int length) {
  std::string doc;
  for (int i = 1; i <= n; ++i) {
    std::string line = "L" + std::to_string(i) + " ";
    line.resize(static_cast<size_t>(length), static_cast<char>('a' + i % 26));
    doc += line + "\r\n";
  }
  return doc;
}

}  // namespace core_test
