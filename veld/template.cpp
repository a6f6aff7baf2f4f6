/*
 * Turns the sample table's bytes into the lines kept in s.templ. ReadTemplate decodes the file,
 * reports an unreadable character or too many lines through EndRun, and then has each line split
 * at its first "&". HasWord later searches the resulting tags.
 */
#include "veld/template.h"

#include "common/document_encoding.h"
#include "common/files.h"
#include "common/text.h"
#include "veld/run.h"

namespace veld {

TemplateLine ParseTemplateLine(const Bytes& line) {
  TemplateLine t;
  size_t amp = line.find('&');
  if (amp == Bytes::npos) {
    t.drawn = line;
    return t;
  }
  // Only the first "&" splits: "ab&x&y" gives drawn "ab" and tag "X&Y". A line ending in its only
  // "&" is tagged with an empty tag.
  t.drawn = line.substr(0, amp);
  t.tag = common::UpcaseAscii(std::string_view(line).substr(amp + 1));
  t.tagged = true;
  return t;
}

std::vector<TemplateLine> ParseTemplate(const std::vector<Bytes>& lines) {
  std::vector<TemplateLine> out;
  out.reserve(lines.size());
  for (const Bytes& l : lines) out.push_back(ParseTemplateLine(l));
  return out;
}

bool HasWord(const TemplateLine& line, std::string_view word) {
  // Matches anywhere in the tag; word must be upper case, as the tag is.
  return line.tagged && line.tag.find(word) != Bytes::npos;
}

void ReadTemplate(State& s) {
  // A document like any the editor opens: GB2312, GBK, GB18030 or UTF-8.
  common::DecodedDocument doc = common::DecodeDocument(common::ReadWholeFile(s.opt.sample));
  if (doc.fault)
    EndRun(1, common::Gb("样本表格 ") + s.opt.sample + common::Gb(" 第 ") + std::to_string(doc.fault->line) +
                  common::Gb(" 行第 ") + std::to_string(doc.fault->column) +
                  common::Gb(" 列不能读\nThe sample table cannot be read: ") + common::FaultReason(*doc.fault));
  std::vector<Bytes> lines = std::move(doc.lines);
  if (lines.size() > static_cast<size_t>(kMaxTemplateLines))
    EndRun(1, common::Gb("样本表格 ") + s.opt.sample +
                  common::Gb(" 超过 100 行\nThe sample table has more than 100 lines"));
  s.templ = ParseTemplate(lines);
}

}  // namespace veld
