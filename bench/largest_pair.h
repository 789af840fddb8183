// The largest game file pair the format allows, written once per run into a temporary
// folder: twelve blocks of 500 messages, each block just under 64 KB.
#pragma once

#include <filesystem>
#include <vector>

#include "core/store/block_table.h"
#include "core/store/file_io.h"
#include "support/fixtures.h"

namespace velmora::bench {

inline constexpr int kMessagesPerBlock = 500;
inline constexpr std::size_t kMessageLength = 128;  // 2 + 2 * 500 + 500 * 128 = 65002 a block

struct LargestPair {
    testing::GamePair files;
    store::Bytes msg;
    store::BlockTable table{};
    std::vector<store::ByteSpan> messages;  // every message of every block, in order
};

const LargestPair& Largest();

// A second folder on the same disk, for the baselines that write.
const std::filesystem::path& ScratchFolder();

}  // namespace velmora::bench
