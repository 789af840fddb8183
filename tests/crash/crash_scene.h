// What the crash test and the process it kills agree on: the game files, the edit and the
// copied run.
#pragma once

#include <filesystem>
#include <string_view>

#include "core/edit/rewrite.h"
#include "core/store/block_table.h"
#include "core/store/file_io.h"
#include "support/fixtures.h"

namespace velmora::crash {

inline constexpr std::int32_t kStartOffset = testing::kPkStartOffsetA;
inline constexpr std::u16string_view kStartOffsetText = u"1949984";
// The form's edit: block 3, message 2 gets three Hangul syllables (six bytes) in front.
inline constexpr int kEditedBlock = 3;
inline constexpr int kEditedMessage = 2;
inline constexpr std::u16string_view kInsertedText = u"가나다";

// Both game files, whole.
struct Pair {
    store::Bytes exe;
    store::Bytes msg;
    friend bool operator==(const Pair&, const Pair&) = default;
};

// A small PK pair, so that each run of the killed process is quick.
testing::GamePair WriteOldPair(const std::filesystem::path& folder);
Pair ReadPair(const std::filesystem::path& folder);
void WritePair(const std::filesystem::path& folder, const Pair& pair);
store::BlockTable TableOf(store::ByteSpan exe);

// Korean block 2, messages 1 to 3, copied over block 3 from message 2 on.
edit::Rewrite CopyRun(store::ByteSpan target, const store::BlockTable& table,
                      store::ByteSpan koreanSource);

}  // namespace velmora::crash
