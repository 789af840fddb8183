// Message files laid out from their messages, for the rewrite tests. Laying out the edited
// messages afresh gives the image and table a correct rewrite must produce.
#pragma once

#include <algorithm>
#include <vector>

#include "core/store/block_table.h"
#include "support/fixtures.h"

namespace velmora::edit::layouts {

using testing::BlockMessages;
using testing::Bytes;
using Blocks = std::vector<BlockMessages>;

// A message of `length` bytes of `fill`, closed by the three 0x05 every message ends in.
inline Bytes Message(std::size_t length, std::uint8_t fill) {
    Bytes bytes(length, fill);
    std::fill_n(bytes.rbegin(), std::min<std::size_t>(3, length), 0x05);
    return bytes;
}

// A PK file small enough to see through: 4 to 6 messages a block.
inline Blocks SmallPk() {
    testing::PkOptions options;
    options.counts = {4, 5, 6, 4, 4, 5, 4, 4, 6, 4, 4, 5};
    return testing::PkBlocks(options);
}

inline const Blocks& Korean() {
    static const Blocks blocks = testing::KoreanBlocks();
    return blocks;
}

struct Laid {
    Bytes image;
    store::BlockTable table{};
};

// The PK edition's file; the Korean edition's keeps the executable's entries 10 to 12.
inline Laid Lay(const Blocks& blocks, bool korean, bool trailer) {
    const testing::MessageFileImage file = testing::BuildMessageFile(blocks, trailer);
    Laid laid{file.bytes, file.blockStarts};
    if (korean) {
        const auto exeTable = testing::KoreanExecutableTable();
        std::copy(exeTable.begin() + 9, exeTable.end(), laid.table.begin() + 9);
    }
    return laid;
}

inline const Laid& KoreanFile() {
    static const Laid file = Lay(Korean(), true, false);
    return file;
}

}  // namespace velmora::edit::layouts
