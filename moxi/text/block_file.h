// The block file moxi.blk: the lines of the last block written, kept so
// that they can be inserted once into this document or the next one.
#pragma once
#include <vector>

#include "moxi/core/state.h"

namespace moxi {

constexpr char kBlockFileName[] = "moxi.blk";

// At most count lines of the block file (fewer when it has fewer).
// Throws common::FileError when it cannot be read.
std::vector<Bytes> ReadBlockFile(int count);

}  // namespace moxi
