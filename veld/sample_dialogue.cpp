/*
 * Builds a sample table by questions at the keyboard, writes it to the file s.opt.sample and keeps
 * the same lines as s.templ. The rows grow to the right, one column per accepted field, and
 * SampleTableLines closes them once the title is known. The data file must be open and the line
 * type loaded before, since fields, record count and borders come from them.
 */
#include <algorithm>

#include "common/console.h"
#include "common/files.h"
#include "common/gb2312_conversion.h"
#include "common/number.h"
#include "common/text.h"
#include "veld/format.h"
#include "veld/sample_table.h"
#include "veld/template.h"

namespace veld {

using common::Gb;
using common::Print;
using common::PrintLine;

namespace {

constexpr int kMaxTableWidth = 240;

void PrintAt(int col, const Bytes& text) {
  common::Locate(common::CursorRow(), col);
  Print(text);
}

// Any key but N counts as yes, and the echo shows the answer taken, not the key pressed.
bool AnsweredNo() {
  std::string key = common::WaitWholeKey();
  bool no = common::AnswerIs(key, 'N');
  Print(no ? "N" : "Y");
  return no;
}

// The width question of a character field; returns the width asked for.
double AskWidth(int length) {
  // The default is the field length, at most 30; below 3 there is nothing to choose and no
  // question is asked.
  int w = std::min(length, 30);
  if (w < 3) {
    common::EndLine();
    return w;
  }
  PrintAt(39, Gb("C 型 LEN=") + std::to_string(length));
  PrintAt(52, Gb("请输表中宽度: 默认=") + std::to_string(w) + "? ");
  // The answer stays on the prompt's row, where Backspace can take it back.
  Bytes reply = common::InputLine(common::kScreenCols - common::CursorCol());
  common::EndLine();
  double v = common::ReadNumber(reply);
  // For a length of 40, replies up to 41 are taken, and 42 or 0 falls back to the default 30.
  return (v > 0 && v < length + 2) ? v : w;
}

}  // namespace

bool GenerateSampleTable(State& s) {
  PrintLine("");
  PrintLine(Gb("开始由数据库 ") + s.data.name + Gb(" 产生的样本表格 ") + s.opt.sample);
  TableRows rows = StartRows(s.lineType);

  PrintLine("");
  PrintAt(8, Gb("报表中要 序号(记录号) 栏否? （N--不要,  其它键--要）"));
  bool no = AnsweredNo();
  common::EndLine();
  PrintLine("");
  if (!no) AddRecordNumberColumn(rows, s.lineType, s.data.recordCount);

  const std::vector<FieldInfo>& fields = s.data.fields;
  for (int i = 1; i <= static_cast<int>(fields.size()); ++i) {
    const FieldInfo& f = fields[i - 1];
    // Skipped fields still use up their number i, because the "*" mark must give the position in
    // s.data.fields.
    if (f.type == 'M' || f.unprintable) continue;
    for (;;) {
      Print(Gb("印《") + f.title + Gb("》否? ( N--不要 )"));
      if (AnsweredNo()) {
        common::EndLine();
        break;
      }
      double asked = f.type == 'C' ? AskWidth(f.length) : (common::EndLine(), f.length);
      // Rounded to an even width: 7 becomes 8, and field 12 gets at least 4 for its "*12".
      int w = EvenWidth(asked, i);
      // Checked before anything is appended; the same field is then asked again, so the user can
      // refuse it or choose a smaller width.
      if (static_cast<int>(rows.top.size()) + w > kMaxTableWidth) {
        PrintLine(Gb("表宽超出 240"));
        continue;
      }
      AddFieldColumn(rows, s.lineType, common::TrimRight(f.title), i, w);
      break;
    }
  }

  int tw = static_cast<int>(rows.top.size()) + 2;
  PrintLine("");
  Print(Gb("请输入报表的标题："));
  Print("? ");
  Bytes title = common::InputLine();
  common::EndLine();
  std::vector<Bytes> lines = SampleTableLines(rows, s.lineType, title, s.data.name,
                                              PageCellWidth(s.opt.firstPage, s.data.recordCount));
  // A document as the editor saves one: characters beyond GB2312 (from
  // field names or the title) in GB18030.
  Bytes content;
  for (const Bytes& l : lines) {
    common::AppendGb18030Text(l, &content);
    content += "\r\n";
  }
  common::ReplaceFileAtomically(s.opt.sample, content);
  // Parsed from the lines as built, not from content, which is already converted to GB18030.
  s.templ = ParseTemplate(lines);

  PrintLine("");
  PrintLine(Gb("由数据库 ") + s.data.name + Gb(" 产生的样本表格 ") + s.opt.sample +
            Gb(" 已形成, 宽度 =") + ScreenNumber(tw));
  Print(Gb("继续输出报表吗 ? (Y/N)"));
  std::string key = common::WaitWholeKey();
  common::EndLine();
  // Here only Y goes on, unlike AnsweredNo; with any other key the written file stays and the run
  // ends with status 0.
  return common::AnswerIs(key, 'Y');
}

}  // namespace veld
