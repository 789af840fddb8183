#include "core/transfer/transfer.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <vector>

#include "core/edit/rewrite.h"
#include "core/store/message_index.h"

namespace velmora::transfer {

namespace {

using store::BlockTable;
using store::Bytes;
using store::ByteSpan;

using edit::EntriesFit;
using edit::kMaxBlockStart;
constexpr int kTransferBlocks = kLastTransferBlock - kFirstTransferBlock + 1;

template <typename Sequence>
std::int64_t Size(const Sequence& sequence) {
    return static_cast<std::int64_t>(sequence.size());
}

std::int64_t TableEntry(const BlockTable& table, int block) {
    return table[static_cast<std::size_t>(block - 1)];
}

const store::KoreanBlock& KoreanLayout(int block) {
    return store::kKoreanBlocks[static_cast<std::size_t>(block - 1)];
}

// A block as its header describes it: `count` messages, of which the first entries.size()
// entries were read; entries are relative to `start`, the last message runs to `end`.
struct Block {
    std::int64_t start = 0;
    std::int64_t end = 0;
    int count = 0;
    std::vector<std::int64_t> entries;

    std::int64_t entry(int i) const { return entries[static_cast<std::size_t>(i - 1)]; }
    std::int64_t headerSize() const { return 2 + 2 * std::int64_t{count}; }
    bool StartsRightAfterHeader() const { return entries.empty() || entry(1) == headerSize(); }
    // The entries read never fall and stay inside the block.
    bool EntriesInside() const {
        std::int64_t previous = headerSize();
        for (const std::int64_t e : entries) {
            if (e < previous || start + e > end) {
                return false;
            }
            previous = e;
        }
        return true;
    }
};

// The header at `start` and its first `toRead` entries; nullopt when the count word or the
// whole header does not lie inside start ... end, or end lies past the file.
std::optional<Block> ReadBlock(ByteSpan file, std::int64_t start, std::int64_t end, int toRead) {
    if (start < 0 || end > Size(file) || start + 2 > end) {
        return std::nullopt;
    }
    Block block{start, end, store::WordAt(file, start), {}};
    if (block.start + block.headerSize() > end || toRead > block.count) {
        return std::nullopt;
    }
    for (int i = 1; i <= toRead; ++i) {
        block.entries.push_back(store::WordAt(file, start + 2 * i));
    }
    return block;
}

// One transfer block of both files: the PK block with all its entries and the Korean block
// with entries 1 ... w, enough to find the Korean messages 1 ... w - 1.
struct BlockPair {
    int kept = 0;  // w
    Block pk;
    Block korean;
};

struct PairOrError {
    TransferError error = TransferError::None;
    BlockPair pair;
};

PairOrError ReadPk(ByteSpan pkFile, const BlockTable& table, int b, BlockPair pair) {
    const auto header = ReadBlock(pkFile, TableEntry(table, b), TableEntry(table, b + 1), 0);
    if (!header) {
        return {TransferError::BadHeader, {}};
    }
    if (header->count < pair.kept) {
        return {TransferError::TooFewMessages, {}};
    }
    Block block = *ReadBlock(pkFile, header->start, header->end, header->count);
    if (!block.StartsRightAfterHeader()) {
        return {TransferError::HeaderGap, {}};
    }
    if (!block.EntriesInside()) {
        return {TransferError::BadHeader, {}};
    }
    pair.pk = std::move(block);
    return {TransferError::None, std::move(pair)};
}

// Only entries 1 ... w of the Korean block are needed.
PairOrError ReadKorean(ByteSpan koreanFile, int b, BlockPair pair) {
    const auto& layout = KoreanLayout(b);
    auto block = ReadBlock(koreanFile, layout.start, KoreanLayout(b + 1).start, pair.kept);
    if (!block || block->count != layout.count) {
        return {TransferError::BadSource, {}};
    }
    if (!block->StartsRightAfterHeader()) {
        return {TransferError::SourceHeaderGap, {}};
    }
    if (!block->EntriesInside()) {
        return {TransferError::BadSource, {}};
    }
    pair.korean = std::move(*block);
    return {TransferError::None, std::move(pair)};
}

PairOrError ReadPair(ByteSpan pkFile, const BlockTable& table, ByteSpan koreanFile, int b) {
    BlockPair pair;
    pair.kept = FirstKeptMessage(b);
    PairOrError pk = ReadPk(pkFile, table, b, std::move(pair));
    if (pk.error != TransferError::None) {
        return pk;
    }
    return ReadKorean(koreanFile, b, std::move(pk.pair));
}

// Bytes of the Korean messages 1 ... w - 1, and of the kept PK messages w ... n.
ByteSpan KoreanTexts(ByteSpan koreanFile, const BlockPair& pair) {
    const Block& k = pair.korean;
    return koreanFile.subspan(static_cast<std::size_t>(k.start + k.entry(1)),
                              static_cast<std::size_t>(k.entry(pair.kept) - k.entry(1)));
}

ByteSpan KeptPkMessages(ByteSpan pkFile, const BlockPair& pair) {
    const Block& p = pair.pk;
    const std::int64_t from = p.start + p.entry(pair.kept);
    return pkFile.subspan(static_cast<std::size_t>(from), static_cast<std::size_t>(p.end - from));
}

// The change in the block's length: the Korean texts in place of the PK ones.
std::int64_t SizeChange(const BlockPair& pair) {
    const Block& k = pair.korean;
    const Block& p = pair.pk;
    return (k.entry(pair.kept) - k.entry(1)) - (p.entry(pair.kept) - p.entry(1));
}

// The Korean entries move by the difference of the two header sizes, so the first Korean
// message starts right after the PK table; the kept PK entries move by the size change.
std::vector<std::int64_t> NewEntries(const BlockPair& pair) {
    const std::int64_t headerShift = pair.pk.headerSize() - pair.korean.headerSize();
    const std::int64_t delta = SizeChange(pair);
    std::vector<std::int64_t> entries;
    for (int i = 1; i <= pair.pk.count; ++i) {
        entries.push_back(i < pair.kept ? pair.korean.entry(i) + headerShift
                                        : pair.pk.entry(i) + delta);
    }
    return entries;
}

void Append(Bytes& out, ByteSpan bytes) {
    out.insert(out.end(), bytes.begin(), bytes.end());
}

void AppendWord(Bytes& out, std::int64_t value) {
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

void AppendBlock(Bytes& image, ByteSpan pkFile, ByteSpan koreanFile, const BlockPair& pair,
                 const std::vector<std::int64_t>& entries) {
    AppendWord(image, pair.pk.count);
    for (const std::int64_t e : entries) {
        AppendWord(image, e);
    }
    Append(image, KoreanTexts(koreanFile, pair));
    Append(image, KeptPkMessages(pkFile, pair));
}

// Every block after a transfer block moves by that block's size change.
std::optional<BlockTable> MovedTable(const BlockTable& table,
                                     const std::array<std::int64_t, kTransferBlocks>& changes) {
    BlockTable moved = table;
    for (int j = kFirstTransferBlock + 1; j <= store::kBlockCount; ++j) {
        std::int64_t start = TableEntry(table, j);
        for (int b = kFirstTransferBlock; b < std::min(j, kLastTransferBlock + 1); ++b) {
            start += changes[static_cast<std::size_t>(b - kFirstTransferBlock)];
        }
        if (start < 0 || start > kMaxBlockStart) {
            return std::nullopt;
        }
        moved[static_cast<std::size_t>(j - 1)] = static_cast<std::int32_t>(start);
    }
    return moved;
}

Transfer Refusal(TransferError error, int block) {
    Transfer refused;
    refused.error = error;
    refused.block = block;
    return refused;
}

// --- read-back check ---

std::optional<ByteSpan> Slice(ByteSpan file, std::int64_t from, std::int64_t to) {
    if (from < 0 || to < from || to > Size(file)) {
        return std::nullopt;
    }
    return file.subspan(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from));
}

bool SameBytes(const std::optional<ByteSpan>& a, const std::optional<ByteSpan>& b) {
    return a && b && std::equal(a->begin(), a->end(), b->begin(), b->end());
}

// Where block `block` (1-based) of a PK file ends.
std::int64_t BlockEnd(ByteSpan file, const BlockTable& table, int block) {
    return store::BlockEnd(file, table, false, block - 1);
}

// Message i (1-based) of a block by its header: up to the next entry, the last one up to
// the block's end.
std::optional<ByteSpan> MessageAt(ByteSpan file, const store::BlockHeader& header,
                                  std::int64_t blockEnd, int i) {
    const auto count = static_cast<int>(header.entries.size());
    const auto entry = [&](int n) {
        return header.start + header.entries[static_cast<std::size_t>(n - 1)];
    };
    return Slice(file, entry(i), i < count ? entry(i + 1) : blockEnd);
}

BlockTable KoreanTable(ByteSpan koreanFile) {
    BlockTable table{};
    table.fill(static_cast<std::int32_t>(Size(koreanFile)));
    for (int b = 1; b <= store::kKoreanBlockCount; ++b) {
        table[static_cast<std::size_t>(b - 1)] = KoreanLayout(b).start;
    }
    return table;
}

struct Indexes {
    store::MessageIndex oldPk;
    store::MessageIndex newPk;
    store::MessageIndex korean;
};

bool TransferBlockReadsBack(ByteSpan pkFile, const BlockTable& table, ByteSpan koreanFile,
                            const Transfer& transfer, const Indexes& indexes, int b) {
    const auto slot = static_cast<std::size_t>(b - 1);
    const store::BlockHeader& before = indexes.oldPk.blocks[slot];
    const store::BlockHeader& after = indexes.newPk.blocks[slot];
    const store::BlockHeader& korean = indexes.korean.blocks[slot];
    const auto count = static_cast<int>(before.entries.size());
    const int kept = FirstKeptMessage(b);
    if (after.entries.size() != before.entries.size() || count < kept ||
        static_cast<int>(korean.entries.size()) < kept ||
        after.entries.front() != 2 + 2 * std::int64_t{count}) {
        return false;
    }
    const std::int64_t newEnd = BlockEnd(transfer.image, transfer.table, b);
    const std::int64_t oldEnd = BlockEnd(pkFile, table, b);
    const std::int64_t koreanEnd = KoreanLayout(b + 1).start;
    for (int i = 1; i <= count; ++i) {
        const auto expected = i < kept ? MessageAt(koreanFile, korean, koreanEnd, i)
                                       : MessageAt(pkFile, before, oldEnd, i);
        if (!SameBytes(MessageAt(transfer.image, after, newEnd, i), expected)) {
            return false;
        }
    }
    return true;
}

// Blocks before 6 do not move; blocks 9 to 12 move together.
bool UntouchedBlocksReadBack(ByteSpan pkFile, const BlockTable& table, const Transfer& transfer) {
    const ByteSpan image = transfer.image;
    for (int j = 1; j <= kFirstTransferBlock; ++j) {
        if (TableEntry(transfer.table, j) != TableEntry(table, j)) {
            return false;
        }
    }
    const int tail = kLastTransferBlock + 1;
    const std::int64_t shift = TableEntry(transfer.table, tail) - TableEntry(table, tail);
    for (int j = tail; j <= store::kBlockCount; ++j) {
        if (TableEntry(transfer.table, j) - TableEntry(table, j) != shift) {
            return false;
        }
    }
    const std::int64_t head = TableEntry(table, kFirstTransferBlock);
    return SameBytes(Slice(image, 0, head), Slice(pkFile, 0, head)) &&
           SameBytes(
               Slice(image, TableEntry(transfer.table, tail),
                     BlockEnd(image, transfer.table, store::kBlockCount)),
               Slice(pkFile, TableEntry(table, tail), BlockEnd(pkFile, table, store::kBlockCount)));
}

bool TrailerHolds(ByteSpan image, const BlockTable& table) {
    if (!store::HasTrailer(image)) {
        return false;
    }
    const std::int64_t at = Size(image) - store::kTrailerSize;
    for (int j = 0; j < 4; ++j) {
        if (store::Int32At(image, at + 4 * j) != TableEntry(table, kFirstTransferBlock + j)) {
            return false;
        }
    }
    return true;
}

}  // namespace

int FirstKeptMessage(int block) {
    switch (block) {
        case 6:
            return 235;
        case 7:
        case 8:
            return 338;
        default:
            return 0;
    }
}

Transfer TransferBaseTexts(ByteSpan pkFile, const BlockTable& table, ByteSpan koreanFile) {
    std::array<BlockPair, kTransferBlocks> pairs;
    std::array<std::int64_t, kTransferBlocks> changes{};
    std::array<std::vector<std::int64_t>, kTransferBlocks> entries;
    for (int b = kFirstTransferBlock; b <= kLastTransferBlock; ++b) {
        const auto slot = static_cast<std::size_t>(b - kFirstTransferBlock);
        PairOrError read = ReadPair(pkFile, table, koreanFile, b);
        if (read.error != TransferError::None) {
            return Refusal(read.error, b);
        }
        pairs[slot] = std::move(read.pair);
        entries[slot] = NewEntries(pairs[slot]);
        if (!EntriesFit(entries[slot])) {
            return Refusal(TransferError::OffsetTooLarge, b);
        }
        changes[slot] = SizeChange(pairs[slot]);
    }
    const auto moved = MovedTable(table, changes);
    if (!moved) {
        return Refusal(TransferError::BlockStartTooLarge, 0);
    }

    Transfer result;
    result.table = *moved;
    Bytes& image = result.image;
    image.reserve(pkFile.size() + koreanFile.size() + store::kTrailerSize);
    const std::int64_t head = TableEntry(table, kFirstTransferBlock);
    Append(image, pkFile.first(static_cast<std::size_t>(head)));
    for (std::size_t slot = 0; slot < pairs.size(); ++slot) {
        AppendBlock(image, pkFile, koreanFile, pairs[slot], entries[slot]);
    }
    // The rest, blocks 9 to 12 and a trailer the file already had.
    Append(image, pkFile.subspan(static_cast<std::size_t>(TableEntry(table, 9))));
    edit::WriteTrailer(image, result.table);
    // After the trailer the byte before the last is the mark's 0x58, so the rule never
    // fires here; it is kept so that every rebuild writes files the same way.
    result.droppedLastByte = edit::DropLastByteByRule(image, false);
    if (!VerifyTransfer(pkFile, table, koreanFile, result)) {
        return Refusal(TransferError::ReadBackMismatch, 0);
    }
    return result;
}

bool VerifyTransfer(ByteSpan pkFile, const BlockTable& table, ByteSpan koreanFile,
                    const Transfer& transfer) {
    if (!transfer.ok() || !TrailerHolds(transfer.image, transfer.table)) {
        return false;
    }
    const Indexes indexes{store::IndexMessageFile(pkFile, table, false),
                          store::IndexMessageFile(transfer.image, transfer.table, false),
                          store::IndexMessageFile(koreanFile, KoreanTable(koreanFile), true)};
    if (!indexes.oldPk.complete() || !indexes.newPk.complete() || !indexes.korean.complete()) {
        return false;
    }
    for (int b = kFirstTransferBlock; b <= kLastTransferBlock; ++b) {
        if (!TransferBlockReadsBack(pkFile, table, koreanFile, transfer, indexes, b)) {
            return false;
        }
    }
    return UntouchedBlocksReadBack(pkFile, table, transfer);
}

}  // namespace velmora::transfer
