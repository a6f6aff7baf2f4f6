#include "moxi/text/search_text.h"

#include "common/number.h"

namespace moxi::text {

namespace {

bool IsChangeForm(const Bytes& q) {
  return q.size() >= 2 && (q[0] == 'c' || q[0] == 'C') && q[1] == '/';
}

F5Command GoTo(const Bytes& answer) {
  F5Command cmd;
  cmd.kind = F5Kind::GoToLine;
  cmd.answer = answer;
  return cmd;
}

// Takes apart an answer known to be a search or change command.
F5Command Dissect(const Bytes& q) {
  F5Command cmd;
  if (q[0] == '/') {
    cmd.kind = F5Kind::Search;
    cmd.pattern = common::UpcaseAscii(q.substr(1));
    return cmd;
  }
  size_t close = q.find('/', 2);
  Bytes rest = q.substr(close + 1);
  size_t end = rest.find('/');
  cmd.kind = F5Kind::Change;
  cmd.pattern = common::UpcaseAscii(q.substr(2, close - 2));
  cmd.replacement = rest.substr(0, end);
  cmd.global = end + 1 < rest.size() && rest[end + 1] == '/';
  return cmd;
}

// The first occurrence at or after from that starts and ends on character
// boundaries of line: a byte-wise hit may start on the second byte of one
// character or end on the first byte of another.
int FindWhole(std::string_view line, std::string_view upperLine,
              std::string_view upperPattern, int from) {
  const int length = static_cast<int>(upperPattern.size());
  for (int x = common::InStr(upperLine, upperPattern, from); x > 0;
       x = common::InStr(upperLine, upperPattern, x + 1)) {
    if (!common::IsSecondByte(line, x) && !common::IsSecondByte(line, x + length))
      return x;
  }
  return 0;
}

}  // namespace

F5Command ParseF5Answer(const Bytes& answer, Bytes* lastSearch) {
  const Bytes& q = answer;
  if (q.empty()) return GoTo(q);
  if (IsChangeForm(q)) {
    if (q.size() < 5) return GoTo(q);
    size_t close = q.find('/', 2);
    if (close == Bytes::npos || q.find('/', close + 1) == Bytes::npos)
      return GoTo(Bytes());  // abandoned: only the status line comes back
  } else if (q[0] != '/') {
    return GoTo(q);
  }
  if (q.size() > 1) {
    *lastSearch = q;
    return Dissect(q);
  }
  // "/" alone repeats the last search or change.
  if (lastSearch->size() > 1) return Dissect(*lastSearch);
  return GoTo(q);
}

int GoToLineTarget(const Bytes& answer, int lineCount) {
  if (answer.empty()) return 0;
  double value = common::ReadNumber(answer);
  if (value >= lineCount) return lineCount;
  long n = common::RoundToInt(value);
  if (n > 0) return static_cast<int>(n < lineCount ? n : lineCount);
  return lineCount;
}

namespace {

// False when the line cannot hold the pattern: its first byte, in either
// case, is nowhere in it. Most lines of a long document end here, without
// an upper-cased copy.
bool MayHold(std::string_view line, std::string_view upperPattern) {
  const char first = upperPattern[0];
  if (line.find(first) != std::string_view::npos) return true;
  return first >= 'A' && first <= 'Z' &&
         line.find(static_cast<char>(first + 32)) != std::string_view::npos;
}

}  // namespace

int FindInLine(std::string_view line, std::string_view upperPattern, int from) {
  if (upperPattern.empty() || !MayHold(line, upperPattern)) return 0;
  return FindWhole(line, common::UpcaseAscii(line), upperPattern, from);
}

Place FindForward(std::span<const Bytes> lines, int line, int col,
                  std::string_view upperPattern) {
  return FindForward([lines](int n) { return std::string_view(lines[n - 1]); },
                     static_cast<int>(lines.size()), line, col, upperPattern);
}

Place FindForward(const LineAt& lineAt, int count, int line, int col,
                  std::string_view upperPattern) {
  for (int l = line; l <= count; ++l) {
    if (l < 1) continue;
    const std::string_view text = lineAt(l);
    int from = l == line ? col + 1 : 1;
    if (l == line && static_cast<int>(text.size()) <= col) continue;
    int x = FindInLine(text, upperPattern, from);
    if (x > 0) return {l, x};
  }
  return {};
}

ChangeResult ChangeForward(std::span<Bytes> lines, int line, int col,
                           std::string_view upperPattern,
                           std::string_view replacement, bool global,
                           int maxLength) {
  return ChangeForward([lines](int n) { return std::string_view(lines[n - 1]); },
                       static_cast<int>(lines.size()),
                       [lines](int n, Bytes text) { lines[n - 1] = std::move(text); }, line, col,
                       upperPattern, replacement, global, maxLength);
}

ChangeResult ChangeForward(const LineAt& lineAt, int count, const SetLineAt& setLine,
                           int line, int col, std::string_view upperPattern,
                           std::string_view replacement, bool global, int maxLength) {
  ChangeResult result;
  if (upperPattern.empty()) return result;
  const int lp = static_cast<int>(upperPattern.size());
  const int lr = static_cast<int>(replacement.size());
  for (int l = line < 1 ? 1 : line; l <= count; ++l) {
    const std::string_view text = lineAt(l);
    if (l == line && static_cast<int>(text.size()) <= col) continue;
    if (!MayHold(text, upperPattern)) continue;
    // Each line is rebuilt once: positions after a replacement map back to
    // the old text one to one, so the search runs on the old text.
    const Bytes up = common::UpcaseAscii(text);
    Bytes out;
    size_t copied = 0;
    long length = static_cast<long>(text.size());
    int pos = l == line ? col + 1 : 1;
    bool stop = false, changed = false;
    while (!stop) {
      int x = FindWhole(text, up, upperPattern, pos);
      if (x == 0) break;
      int newX = x + static_cast<int>(out.size()) - static_cast<int>(copied);
      if (length + lr - lp > maxLength) {
        ++result.refused;
        result.found = global ? Place{l, newX + lp} : Place{l, newX};
      } else {
        out.append(text.substr(copied, x - 1 - copied));
        out.append(replacement);
        copied = x - 1 + lp;
        length += lr - lp;
        ++result.changes;
        changed = true;
        result.found = global ? Place{l, newX + lr} : Place{l, newX};
      }
      stop = !global;
      pos = x + lp + 1;
    }
    if (changed) {
      out.append(text.substr(copied));
      setLine(l, std::move(out));
      result.changedLines.push_back(l);
    }
    if (stop) break;
  }
  return result;
}

}  // namespace moxi::text
