#include "core/transfer/transfer.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "core/edit/rewrite.h"
#include "core/store/layout.h"

namespace velmora::transfer {

namespace {

using store::BlockHeader;
using store::BlockTable;
using store::Bytes;
using store::ByteSpan;
using store::RefusalKind;

std::int64_t Size(ByteSpan bytes) {
    return static_cast<std::int64_t>(bytes.size());
}

std::int64_t TableEntry(const BlockTable& table, int block) {
    return table[static_cast<std::size_t>(block - 1)];
}

const store::KoreanBlock& KoreanLayout(int block) {
    return store::kKoreanBlocks[static_cast<std::size_t>(block - 1)];
}

// A block's header read from `start`, when it lies inside start ... end and end inside the
// file.
std::optional<BlockHeader> HeaderWithin(ByteSpan file, std::int64_t start, std::int64_t end) {
    BlockHeader header = store::ReadBlockHeader(file, start);
    if (start < 0 || end > Size(file) || header.end() > end) {
        return std::nullopt;
    }
    return header;
}

bool StartsRightAfterHeader(const BlockHeader& header) {
    return header.entries.empty() || header.entry(1) == header.end();
}

// Entries 1 ... upTo never fall and stay inside the block.
bool EntriesInside(const BlockHeader& header, std::int64_t end, int upTo) {
    std::int64_t previous = header.end();
    for (int i = 1; i <= upTo; ++i) {
        if (header.entry(i) < previous || header.entry(i) > end) {
            return false;
        }
        previous = header.entry(i);
    }
    return true;
}

// One transfer block of both files: the Korean messages 1 ... w - 1 replace the PK ones.
struct BlockPair {
    int block = 0;
    int kept = 0;  // w
    BlockHeader pk;
    BlockHeader korean;
};

// The kind of a refusal of the block, or nothing when it can be transferred.
using BlockCheck = std::optional<RefusalKind>;

BlockCheck ReadPk(ByteSpan pkFile, const BlockTable& table, BlockPair& pair) {
    const std::int64_t end = TableEntry(table, pair.block + 1);
    const auto header = HeaderWithin(pkFile, TableEntry(table, pair.block), end);
    if (!header) {
        return RefusalKind::BadHeader;
    }
    if (header->count() < pair.kept) {
        return RefusalKind::TooFewMessages;
    }
    if (!StartsRightAfterHeader(*header)) {
        return RefusalKind::HeaderGap;
    }
    if (!EntriesInside(*header, end, header->count())) {
        return RefusalKind::BadHeader;
    }
    pair.pk = *header;
    return std::nullopt;
}

// Only entries 1 ... w of the Korean block are needed.
BlockCheck ReadKorean(ByteSpan koreanFile, BlockPair& pair) {
    const auto& layout = KoreanLayout(pair.block);
    const std::int64_t end = KoreanLayout(pair.block + 1).start;
    const auto header = HeaderWithin(koreanFile, layout.start, end);
    if (!header || header->count() < pair.kept || header->count() != layout.count) {
        return RefusalKind::BadSource;
    }
    if (!StartsRightAfterHeader(*header)) {
        return RefusalKind::SourceHeaderGap;
    }
    if (!EntriesInside(*header, end, pair.kept)) {
        return RefusalKind::BadSource;
    }
    pair.korean = *header;
    return std::nullopt;
}

BlockCheck ReadPair(ByteSpan pkFile, const BlockTable& table, ByteSpan koreanFile,
                    BlockPair& pair) {
    pair.kept = FirstKeptMessage(pair.block);
    const BlockCheck pk = ReadPk(pkFile, table, pair);
    return pk ? pk : ReadKorean(koreanFile, pair);
}

// The Korean messages 1 ... w - 1 as the run that replaces the PK ones: they keep their
// lengths, so the first starts right after the PK table and the kept PK entries move by the
// change in length.
store::Splice KoreanRun(ByteSpan koreanFile, const BlockPair& pair) {
    const BlockHeader& k = pair.korean;
    store::Splice run{pair.block,
                      1,
                      koreanFile.subspan(static_cast<std::size_t>(k.entry(1)),
                                         static_cast<std::size_t>(k.entry(pair.kept) - k.entry(1))),
                      {}};
    for (int i = 1; i < pair.kept; ++i) {
        run.starts.push_back(k.entry(i) - k.entry(1));
    }
    return run;
}

Unexpected<store::RewriteRefusal> Refusal(RefusalKind kind, int block) {
    return Unexpected(store::RewriteRefusal{
        kind, block, 0, kind == RefusalKind::TooFewMessages ? FirstKeptMessage(block) : 0});
}

// A run the splice finds outside its block is a header Data Transfer cannot use; a block
// start out of range concerns no one block.
Unexpected<store::RewriteRefusal> SpliceRefusal(const store::RewriteRefusal& refused) {
    switch (refused.kind) {
        case RefusalKind::RunOutsideBlock:
            return Refusal(RefusalKind::BadHeader, refused.block);
        case RefusalKind::BlockStartTooLarge:
            return Refusal(RefusalKind::BlockStartTooLarge, 0);
        default:
            break;
    }
    return Refusal(refused.kind, refused.block);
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
    return Slice(file, header.entry(i), i < header.count() ? header.entry(i + 1) : blockEnd);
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

TransferResult TransferBaseTexts(ByteSpan pkFile, const BlockTable& table, ByteSpan koreanFile) {
    std::vector<store::Splice> runs;
    for (int b = kFirstTransferBlock; b <= kLastTransferBlock; ++b) {
        BlockPair pair;
        pair.block = b;
        if (const BlockCheck refused = ReadPair(pkFile, table, koreanFile, pair)) {
            return Refusal(*refused, b);
        }
        runs.push_back(KoreanRun(koreanFile, pair));
    }
    auto spliced = store::SpliceBlocks(pkFile, table, false, runs);
    if (!spliced) {
        return SpliceRefusal(spliced.error());
    }
    Transfer result;
    result.table = spliced->table;
    result.image = std::move(spliced->image);
    store::WriteTrailer(result.image, result.table);
    // After the trailer the byte before the last is the mark's 0x58, so the rule never
    // fires here; it is kept so that every rebuild writes files the same way.
    result.droppedLastByte = edit::DropLastByteByRule(result.image, false);
    if (!VerifyTransfer(pkFile, table, koreanFile, result)) {
        return Refusal(RefusalKind::ReadBackMismatch, 0);
    }
    return result;
}

bool VerifyTransfer(ByteSpan pkFile, const BlockTable& table, ByteSpan koreanFile,
                    const Transfer& transfer) {
    if (!store::TrailerHolds(transfer.image, transfer.table)) {
        return false;
    }
    const Indexes indexes{
        store::IndexMessageFile(pkFile, table, false),
        store::IndexMessageFile(transfer.image, transfer.table, false),
        store::IndexMessageFile(koreanFile, store::KoreanSourceTable(koreanFile), true)};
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
