// Where a pair of game files is: the paths the person gave (the executable and the message
// file) and the start offset, where the executable holds the block table. Every layer that
// opens, writes or records the pair names it by this.
#pragma once

#include <cstdint>
#include <filesystem>

namespace velmora::store {

struct GamePaths {
    std::filesystem::path exe;
    std::filesystem::path msg;
    std::int32_t startOffset = 0;
};

}  // namespace velmora::store
