// Reading the message file's block headers into an index: the trailer, each block's header and
// end, the falling entries, where a file is cut short and which block start the table misplaces.
#include <algorithm>
#include <utility>

#include "core/store/layout.h"
#include "core/store/layout_positions.h"

namespace velmora::store {

using layout_positions::EntryPos;
using layout_positions::FileSize;
using layout_positions::TableEntry;

// The length test runs first, so the last four bytes are compared with kTrailerMark only when the
// file holds at least kTrailerSize bytes.
bool HasTrailer(ByteSpan file) {
    return file.size() >= static_cast<std::size_t>(kTrailerSize) &&
           std::equal(kTrailerMark.begin(), kTrailerMark.end(), file.end() - 4);
}

bool TrailerHolds(ByteSpan image, const BlockTable& table) {
    if (!HasTrailer(image)) {
        return false;
    }
    // The trailer's four 32-bit values start kTrailerSize bytes before the end and must equal the
    // table starts of blocks 6 to 9, in that order.
    const std::int64_t at = FileSize(image) - kTrailerSize;
    for (int j = 0; j < 4; ++j) {
        if (Int32At(image, at + 4 * j) != TableEntry(table, 6 + j)) {
            return false;
        }
    }
    return true;
}

BlockHeader ReadBlockHeader(ByteSpan file, std::int64_t start) {
    BlockHeader header{start, {}};
    const int count = WordAt(file, start);
    header.entries.resize(static_cast<std::size_t>(count));
    // The header is the count word plus one word per entry. For example, start 100 with count 3
    // puts the entries at 102, 104 and 106, and the header ends at 108.
    const std::int64_t end = EntryPos(start, count + 1);
    if (start >= 0 && end <= FileSize(file)) {
        // The whole header lies in the file, as it does but in damaged files: no bounds to
        // check word by word.
        const std::uint8_t* word = file.data() + EntryPos(start, 1);
        for (std::uint16_t& entry : header.entries) {
            // Words are little-endian: the low byte comes first.
            entry = static_cast<std::uint16_t>(word[0] | (word[1] << 8));
            word += 2;
        }
        return header;
    }
    // Part of the header lies outside the file, so each entry goes through WordAt instead of the
    // raw pointer.
    for (int i = 1; i <= count; ++i) {
        header.entries[static_cast<std::size_t>(i - 1)] = WordAt(file, EntryPos(start, i));
    }
    return header;
}

int LastBlockNumber(bool korean) {
    return korean ? kKoreanBlockCount : kBlockCount;
}

std::int64_t BlockEnd(ByteSpan file, const BlockTable& table, bool korean, int b) {
    // b counts from 0. The full edition's last block stops short of a trailer when one is present.
    // The Korean edition's last block runs to the file's end. Any other block ends where the next
    // one starts.
    if (b == kBlockCount - 1) {
        return FileSize(file) - (HasTrailer(file) ? kTrailerSize : 0);
    }
    if (b == kKoreanBlockCount - 1 && korean) {
        return FileSize(file);
    }
    return table[static_cast<std::size_t>(b + 1)];
}

MessageIndex IndexMessageFile(ByteSpan file, const BlockTable& table, bool korean) {
    MessageIndex index;
    const int realBlocks = LastBlockNumber(korean);
    for (int k = 1; k <= kBlockCount; ++k) {
        const std::int64_t start = TableEntry(table, k);
        // Blocks past the edition's real count keep only their table start, so index.blocks always
        // holds kBlockCount headers unless reading stops early.
        if (k > realBlocks) {
            index.blocks.push_back(BlockHeader{start, {}});
            continue;
        }
        if (WordAt(file, start) > kMaxMessagesPerBlock) {
            index.overfullBlock = k;
            // Reading stops here, so the index holds only the headers read before block k.
            return index;
        }
        BlockHeader header = ReadBlockHeader(file, start);
        for (int i = 1; i < header.count(); ++i) {
            const auto entry = header.entries[static_cast<std::size_t>(i - 1)];
            // A fall is recorded as the entry before the smaller one, with that entry's value. For
            // example, entries 10, 40, 25 give {k, 2, 40}.
            if (header.entries[static_cast<std::size_t>(i)] < entry) {
                index.anomalies.push_back({k, i, entry});
            }
        }
        index.blocks.push_back(std::move(header));
    }
    return index;
}

std::optional<Truncation> FindTruncation(ByteSpan file, const BlockTable& table, bool korean,
                                         const MessageIndex& index) {
    // An index cut short at an overfull block has fewer headers than the edition's block count.
    const int realBlocks = std::min(LastBlockNumber(korean), static_cast<int>(index.blocks.size()));
    for (int k = 1; k <= realBlocks; ++k) {
        const BlockHeader& header = index.blocks[static_cast<std::size_t>(k - 1)];
        std::int64_t needed = header.end();
        for (int i = 1; i <= header.count(); ++i) {
            needed = std::max(needed, header.entry(i));
        }
        // Every block but the last also needs the next block's start to lie inside the file.
        if (k < LastBlockNumber(korean)) {
            needed = std::max(needed, TableEntry(table, k + 1));
        }
        if (needed > FileSize(file)) {
            return Truncation{k, needed};
        }
    }
    return std::nullopt;
}

namespace {

bool FollowsTheBlockBefore(ByteSpan file, const BlockTable& table, int block) {
    const std::int64_t start = TableEntry(table, block);
    const std::int64_t before = TableEntry(table, block - 1);
    if (start <= 0 || start > FileSize(file)) {
        return false;
    }
    // Block k follows the one before when it starts right after that block's zero count word, or
    // right after a separator. For example, before 500 with count 0 means start 502.
    const bool emptyBefore = start == before + 2 && WordAt(file, before) == 0;
    return emptyBefore || file[static_cast<std::size_t>(start - 1)] == kSeparator;
}

bool HeaderBroken(const MessageIndex& index, int block) {
    return index.overfullBlock == block ||
           std::any_of(index.anomalies.begin(), index.anomalies.end(),
                       [block](const OffsetAnomaly& a) { return a.block == block; });
}

}  // namespace

int FirstMisplacedBlock(ByteSpan file, const BlockTable& table, bool korean,
                        const MessageIndex& index) {
    // When reading stopped at an overfull block, only the blocks up to and including that one are
    // checked.
    const int read = index.complete() ? LastBlockNumber(korean) : index.overfullBlock;
    // Block 1 has no block before it, so the check starts at 2. The result is 0 when no block is
    // misplaced.
    for (int k = 2; k <= read; ++k) {
        if (HeaderBroken(index, k) && !FollowsTheBlockBefore(file, table, k)) {
            return k;
        }
    }
    return 0;
}

std::string FormatOffsetAnomalies(const std::vector<OffsetAnomaly>& anomalies) {
    std::string text;
    for (const auto& a : anomalies) {
        // Each anomaly becomes "block:entry:offset:" with a trailing colon, so {3, 2, 40} gives
        // "3:2:40:". An empty list gives an empty string.
        text += std::to_string(a.block) + ":" + std::to_string(a.entry) + ":" +
                std::to_string(a.offset) + ":";
    }
    return text;
}

std::int32_t LastBlockSize(ByteSpan file, const BlockTable& table, bool korean) {
    const int last = LastBlockNumber(korean) - 1;
    return static_cast<std::int32_t>(BlockEnd(file, table, korean, last) -
                                     table[static_cast<std::size_t>(last)]);
}

BlockTable KoreanSourceTable(ByteSpan koreanFile) {
    BlockTable table{};
    // Every block past the known Korean blocks starts at the file's end.
    table.fill(static_cast<std::int32_t>(FileSize(koreanFile)));
    for (std::size_t b = 0; b < kKoreanBlocks.size(); ++b) {
        table[b] = kKoreanBlocks[b].start;
    }
    return table;
}

}  // namespace velmora::store
