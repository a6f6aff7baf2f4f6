// The lines a print job prints, read from where they are kept as the job
// goes: printing a long document makes no copy of it.
#pragma once
#include <cstddef>
#include <string_view>
#include <vector>

#include "common/text.h"

namespace moxi::print {

class LineSource {
 public:
  virtual ~LineSource() = default;
  virtual size_t Count() const = 0;
  // Line i (from 0); the view holds until the next call.
  virtual std::string_view Line(size_t i) const = 0;
};

// Lines held in a list.
class LineList : public LineSource {
 public:
  explicit LineList(const std::vector<common::Bytes>& lines) : lines_(lines) {}
  size_t Count() const override { return lines_.size(); }
  std::string_view Line(size_t i) const override { return lines_[i]; }

 private:
  const std::vector<common::Bytes>& lines_;
};

}  // namespace moxi::print
