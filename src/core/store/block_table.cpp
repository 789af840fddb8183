/*
 * Reads and checks the executable's table of block starts. A typed start offset is parsed, 48
 * bytes are read at that offset, and they are decoded into twelve 32-bit starts. The check then
 * tells the edition apart by where the starts first fall, and it turns neighbouring starts into
 * block sizes.
 */
#include "core/store/block_table.h"

#include <array>
#include <limits>

#include "core/store/decimal.h"
#include "core/store/file_io.h"
#include "core/store/trim.h"

namespace velmora::store {

// For example, " 1949984 " gives 1949984, while "+5", "-5", blank text or a value above 2147483647
// gives nullopt.
std::optional<std::int32_t> ParseStartOffset(std::u16string_view text) {
    text = TrimBlanks(text);
    // A sign is not part of a start offset.
    if (text.empty() || text.front() == u'-' || text.front() == u'+') {
        return std::nullopt;
    }
    const auto value = ParseDecimal(text);
    if (!value || *value > std::numeric_limits<std::int32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(*value);
}

BlockTable ParseBlockTable(ByteSpan bytes) {
    BlockTable table{};
    for (int k = 0; k < kBlockCount; ++k) {
        // Entry k is read from bytes 4k to 4k+3.
        table[static_cast<std::size_t>(k)] = Int32At(bytes, 4 * k);
    }
    return table;
}

Bytes TableBytes(const BlockTable& table) {
    Bytes bytes(kTableBytes);
    for (std::size_t k = 0; k < table.size(); ++k) {
        PutInt32(bytes, 4 * k, table[k]);
    }
    return bytes;
}

std::optional<BlockTable> ReadBlockTableAt(const std::filesystem::path& exe,
                                           std::int32_t startOffset) {
    std::array<std::uint8_t, kTableBytes> bytes;  // filled by the read, not before it
    // ParseStartOffset never yields a negative offset, so the widening cast keeps the value
    // exactly.
    if (!ReadExactlyAt(exe, static_cast<std::uint64_t>(startOffset), bytes)) {
        return std::nullopt;
    }
    return ParseBlockTable(bytes);
}

TableCheck CheckBlockTable(const BlockTable& table) {
    TableCheck check;
    // Checked before any size is worked out: entry 0 must be 0, and entry 1 must be at most 65535,
    // for the offset to be taken as pointing at a table.
    if (table[1] > kMaxSecondBlockStart || table[0] != 0) {
        check.verdict = TableVerdict::BadStartOffset;
        return check;
    }
    for (std::size_t k = 1; k < table.size(); ++k) {
        // 64-bit difference: after a fall the entries may be anything.
        check.sizes[k - 1] =
            static_cast<std::int32_t>(static_cast<std::int64_t>(table[k]) - table[k - 1]);
        if (table[k - 1] > table[k]) {
            // A fall at k = 9 (between the ninth and tenth entries) marks the Korean edition. With
            // the Korean layout, slot 8 is then left holding 247121, the last block's start.
            if (k == kKoreanBlockCount) {
                // The Korean edition has nine blocks; what follows its table
                // in the executable is other data.
                check.verdict = TableVerdict::KoreanEdition;
                check.sizes[k - 1] = table[k - 1];
                check.sizedBlocks = kKoreanBlockCount;
            } else {
                // A fall at any other place rejects the table.
                check.verdict = TableVerdict::BadBlockOffsets;
            }
            return check;
        }
    }
    check.verdict = TableVerdict::PkEdition;
    // All twelve starts rise, so the last slot holds block 11's start until the message file's
    // length completes it.
    check.sizes[kBlockCount - 1] = table[kBlockCount - 1];
    check.sizedBlocks = kBlockCount;
    return check;
}

}  // namespace velmora::store
