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
// Twelve full blocks of `messagesPerBlock` messages each, as long as a block allows (at most
// kMessageLength); 999, the most a block holds, gives about 780 KB. Written once per count.
const LargestPair& FullPair(int messagesPerBlock);

// A second folder on the same disk, for the baselines that write.
const std::filesystem::path& ScratchFolder();

}  // namespace velmora::bench
