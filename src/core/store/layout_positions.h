// Positions in the message file that reading its block headers, locating its messages and
// splicing new ones in all count the same way. Only the layout's own files include it.
#pragma once

#include <cstdint>

#include "core/store/block_table.h"
#include "core/store/words.h"

namespace velmora::store::layout_positions {

inline std::int64_t FileSize(ByteSpan file) {
    return static_cast<std::int64_t>(file.size());
}

// Where entry `entryNumber` of the block at `blockStart` lies; entry 0 is the count word.
inline std::int64_t EntryPos(std::int64_t blockStart, int entryNumber) {
    return blockStart + 2 * static_cast<std::int64_t>(entryNumber);
}

// The start of block `block` (1-based).
inline std::int64_t TableEntry(const BlockTable& table, int block) {
    return table[static_cast<std::size_t>(block - 1)];
}

}  // namespace velmora::store::layout_positions
