// Sample-table lines as the report reads them: drawn part and tag.
#pragma once
#include <string_view>
#include <vector>

#include "veld/state.h"

namespace veld {

inline constexpr int kMaxTemplateLines = 100;

TemplateLine ParseTemplateLine(const Bytes& line);
std::vector<TemplateLine> ParseTemplate(const std::vector<Bytes>& lines);

// The tag of a tagged line contains the section word.
bool HasWord(const TemplateLine& line, std::string_view word);

// Reads the sample table named by S into s.templ; a file of more than 100
// lines ends the run.
void ReadTemplate(State& s);

}  // namespace veld
