// Data rows written as a ruled table in one line type: a top rule, each
// row's text lines with a vertical ruling between the cells, a middle
// rule between the rows and a bottom rule, as the editor's table
// generator lays a table out, so that its table tools work on the result.
#pragma once
#include <string>
#include <vector>

#include "common/text.h"

namespace moxitab {

using common::Bytes;

// The lines of a value, parted by '\n'.
std::vector<Bytes> ValueLines(const Bytes& value);

// values: GB2312, '\n' between the lines of a value; rows may be of any
// length (missing cells are empty). Each column is as wide as its widest
// value line, rounded up to whole double-byte characters, at least one;
// a value's lines get the room that keeps them apart when read back.
std::vector<Bytes> RuledTable(const std::vector<std::vector<Bytes>>& rows,
                              const std::string& lineType);

}  // namespace moxitab
