/*
 * Builds the largest test game file pairs: twelve blocks of equal-length messages laid out as a
 * message file, plus an executable holding its block table, written into one temporary folder.
 * Each message count is built once, on first request, and kept in a static together with its
 * bytes, its table and a span over every message.
 */
#include "largest_pair.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>

namespace velmora::bench {

namespace {

constexpr std::size_t kMaxBlockBytes = 65535;

std::vector<testing::BlockMessages> FullBlocks(int messagesPerBlock) {
    const auto count = static_cast<std::size_t>(messagesPerBlock);
    // Longest length whose block fits 65535 bytes after 2 header bytes and 2 bytes per entry: 500
    // gives min(128, 64533 / 500 = 129) = 128, and 999 gives min(128, 63535 / 999 = 63) = 63.
    // messagesPerBlock must be at least 1, as it divides.
    const std::size_t length = std::min(kMessageLength, (kMaxBlockBytes - 2 - 2 * count) / count);
    std::vector<testing::BlockMessages> blocks(store::kBlockCount);
    for (int k = 1; k <= store::kBlockCount; ++k) {
        for (int i = 1; i <= messagesPerBlock; ++i) {
            blocks[static_cast<std::size_t>(k - 1)].push_back(
                testing::SampleMessageOfLength(k, i, length));
        }
    }
    return blocks;
}

testing::TempDir& Folder() {
    static testing::TempDir folder;
    return folder;
}

LargestPair Write(int messagesPerBlock, const std::filesystem::path& folder) {
    LargestPair pair;
    const auto blocks = FullBlocks(messagesPerBlock);
    const testing::MessageFileImage image = testing::BuildMessageFile(blocks, true);
    pair.msg = image.bytes;
    std::copy(image.blockStarts.begin(), image.blockStarts.end(), pair.table.begin());
    const std::size_t exeSize = testing::kPkExecutableSize;
    const auto exe = testing::BuildExecutable(testing::kPkStartOffsetA, image.blockStarts, exeSize);
    std::filesystem::create_directories(folder);
    pair.files = {folder / testing::kDefaultExeName, folder / testing::kMessageFileName,
                  testing::kPkStartOffsetA};
    testing::WriteFile(pair.files.exe, exe);
    testing::WriteFile(pair.files.msg, pair.msg);
    for (std::size_t k = 0; k < blocks.size(); ++k) {
        // Messages start after the 2 header bytes and one 2-byte entry per message: for 500
        // messages, at table[k] + 1002.
        std::size_t at = static_cast<std::size_t>(pair.table[k]) + 2 + 2 * blocks[k].size();
        for (const auto& message : blocks[k]) {
            // Spans into pair.msg survive the return because moving a vector keeps its buffer; a
            // copy of the LargestPair would still point into the original.
            pair.messages.push_back(store::ByteSpan(pair.msg).subspan(at, message.size()));
            at += message.size();
        }
    }
    return pair;
}

}  // namespace

const LargestPair& Largest() {
    static const LargestPair pair = Write(kMessagesPerBlock, Folder().path());
    return pair;
}

// 500 reuses Largest so the same files are not written twice; other counts get a subfolder named
// by the count, such as 999.
const LargestPair& FullPair(int messagesPerBlock) {
    if (messagesPerBlock == kMessagesPerBlock) {
        return Largest();
    }
    static std::map<int, std::unique_ptr<LargestPair>> pairs;
    auto& pair = pairs[messagesPerBlock];
    if (!pair) {
        pair = std::make_unique<LargestPair>(
            Write(messagesPerBlock, Folder().path() / std::to_string(messagesPerBlock)));
    }
    return *pair;
}

const std::filesystem::path& ScratchFolder() {
    static const std::filesystem::path folder = [] {
        const auto path = Folder().path() / "scratch";
        std::filesystem::create_directories(path);
        return path;
    }();
    return folder;
}

}  // namespace velmora::bench
