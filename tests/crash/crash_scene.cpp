#include "crash_scene.h"

namespace velmora::crash {

testing::GamePair WriteOldPair(const std::filesystem::path& folder) {
    testing::PkOptions options;
    options.startOffset = kStartOffset;
    options.counts = {4, 5, 6, 4, 4, 5, 4, 4, 6, 4, 4, 5};
    return testing::WritePkPair(folder, options);
}

Pair ReadPair(const std::filesystem::path& folder) {
    return {testing::ReadFile(folder / testing::kDefaultExeName),
            testing::ReadFile(folder / testing::kMessageFileName)};
}

void WritePair(const std::filesystem::path& folder, const Pair& pair) {
    testing::WriteFile(folder / testing::kDefaultExeName, pair.exe);
    testing::WriteFile(folder / testing::kMessageFileName, pair.msg);
}

store::BlockTable TableOf(store::ByteSpan exe) {
    return store::ParseBlockTable(
        exe.subspan(static_cast<std::size_t>(kStartOffset), store::kTableBytes));
}

edit::Rewrite CopyRun(store::ByteSpan target, const store::BlockTable& table,
                      store::ByteSpan koreanSource) {
    return edit::CopyMsgRange(target, table, koreanSource, 2, 1, 3, kEditedBlock, kEditedMessage);
}

}  // namespace velmora::crash
