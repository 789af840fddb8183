#include "largest_pair.h"

#include <memory>

namespace velmora::bench {

namespace {

std::vector<testing::BlockMessages> FullBlocks() {
    std::vector<testing::BlockMessages> blocks(store::kBlockCount);
    for (int k = 1; k <= store::kBlockCount; ++k) {
        for (int i = 1; i <= kMessagesPerBlock; ++i) {
            blocks[static_cast<std::size_t>(k - 1)].push_back(
                testing::SampleMessageOfLength(k, i, kMessageLength));
        }
    }
    return blocks;
}

testing::TempDir& Folder() {
    static testing::TempDir folder;
    return folder;
}

LargestPair Write() {
    LargestPair pair;
    const auto blocks = FullBlocks();
    const testing::MessageFileImage image = testing::BuildMessageFile(blocks, true);
    pair.msg = image.bytes;
    std::copy(image.blockStarts.begin(), image.blockStarts.end(), pair.table.begin());
    const std::size_t exeSize = testing::kPkExecutableSize;
    const auto exe = testing::BuildExecutable(testing::kPkStartOffsetA, image.blockStarts, exeSize);
    pair.files = {Folder().path() / testing::kDefaultExeName,
                  Folder().path() / testing::kMessageFileName, testing::kPkStartOffsetA};
    testing::WriteFile(pair.files.exe, exe);
    testing::WriteFile(pair.files.msg, pair.msg);
    for (std::size_t k = 0; k < blocks.size(); ++k) {
        std::size_t at = static_cast<std::size_t>(pair.table[k]) + 2 + 2 * blocks[k].size();
        for (const auto& message : blocks[k]) {
            pair.messages.push_back(store::ByteSpan(pair.msg).subspan(at, message.size()));
            at += message.size();
        }
    }
    return pair;
}

}  // namespace

const LargestPair& Largest() {
    static const LargestPair pair = Write();
    return pair;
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
