#include "moxitab/state.h"

namespace moxitab {

namespace {

// Output is handed on in pieces of this size: few writes, little held.
constexpr size_t kOutputPiece = 1 << 16;

}  // namespace

void WriteOutput(State& state, std::string_view bytes) {
  state.output += bytes;
  if (state.flush && state.output.size() >= kOutputPiece) {
    state.flush(state.output);
    state.output.clear();
  }
}

}  // namespace moxitab
