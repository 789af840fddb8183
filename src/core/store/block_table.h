#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

#include "core/store/file_io.h"
#include "core/store/words.h"

namespace velmora::store {

inline constexpr int kBlockCount = 12;
inline constexpr int kKoreanBlockCount = 9;
inline constexpr std::size_t kTableBytes = 4 * kBlockCount;
inline constexpr std::int32_t kMaxSecondBlockStart = 65535;

// Where the block table starts in the known executables: the PK edition with the
// publisher's bug-fix patch (the window's default), the other PK build, and the Korean
// edition.
inline constexpr std::int32_t kPkStartOffset = 1949984;
inline constexpr std::int32_t kPkAlternateStartOffset = 1959712;
inline constexpr std::int32_t kKoreanStartOffset = 9264892;
inline constexpr std::array<std::int32_t, 3> kKnownStartOffsets = {
    kPkStartOffset, kPkAlternateStartOffset, kKoreanStartOffset};

// The executable's table of the 12 block starts in the message file.
using BlockTable = std::array<std::int32_t, kBlockCount>;
// Size in bytes of each block; the last block's slot is completed from the
// message file's length once that is known.
using BlockSizes = std::array<std::int32_t, kBlockCount>;

// The start offset as typed: a decimal number from 0 to 2147483647, blanks
// around it allowed. Anything else is not a start offset.
std::optional<std::int32_t> ParseStartOffset(std::u16string_view text);

BlockTable ParseBlockTable(ByteSpan bytes);
// The table as the executable holds it: twelve little-endian 32-bit starts.
Bytes TableBytes(const BlockTable& table);
// The table at the start offset; nullopt when the executable ends before the
// table's end or cannot be read.
std::optional<BlockTable> ReadBlockTableAt(const std::filesystem::path& exe,
                                           std::int32_t startOffset);

enum class TableVerdict {
    PkEdition,
    KoreanEdition,    // the table falls between its ninth and tenth entry
    BadStartOffset,   // entry 0 is not 0 or entry 1 is above 65535
    BadBlockOffsets,  // a fall anywhere else
};

struct TableCheck {
    TableVerdict verdict = TableVerdict::BadStartOffset;
    BlockSizes sizes{};
    // Slots 0 .. sizedBlocks-1 of `sizes` are meaningful: 12 for the PK
    // edition, 9 for the Korean edition. The last of them holds the last
    // block's start until the message file completes it.
    int sizedBlocks = 0;
};

TableCheck CheckBlockTable(const BlockTable& table);

// The Korean edition's message file always has this layout; the copy
// commands read it as their source.
struct KoreanBlock {
    std::int32_t start = 0;
    std::int32_t count = 0;
};
inline constexpr std::array<KoreanBlock, kKoreanBlockCount> kKoreanBlocks = {{
    {0, 77},
    {10192, 296},
    {48258, 56},
    {56690, 183},
    {85895, 500},
    {121794, 307},
    {166959, 348},
    {207810, 586},
    {247121, 177},
}};

}  // namespace velmora::store
