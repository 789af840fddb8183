/*
 * Builds new message-file images on byte buffers. Message changes, or a copied run, become
 * store::Splice records for store::SpliceBlocks. SpliceAndVerify is the common path: it splices,
 * records what went in as sorted ReplacedRun lists, renews the trailer for the PK layout, applies
 * DropLastByteByRule, then hands the result to VerifyRewrite. VerifyRewrite re-indexes both images
 * and compares every message; if any message fails, the rewrite is refused as ReadBackMismatch.
 * CopyMsgRange first cuts the source run out of a Korean-layout file with ReadSourceRun.
 */
#include "core/edit/rewrite.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "core/store/layout.h"

namespace velmora::edit {

namespace {

using store::BlockTable;
using store::Bytes;
using store::ByteSpan;
using store::RefusalKind;
using store::RewriteRefusal;
using store::Splice;

std::int64_t Size(ByteSpan bytes) {
    return static_cast<std::int64_t>(bytes.size());
}

Unexpected<RewriteRefusal> Refusal(RefusalKind kind) {
    return Unexpected(RewriteRefusal{kind});
}

// What the runs put in place, by block and first message.
std::vector<ReplacedRun> RunsOf(std::span<const Splice> splices) {
    std::vector<ReplacedRun> runs;
    runs.reserve(splices.size());
    for (const Splice& splice : splices) {
        // Each message is copied out of the splice, so the result owns its bytes and needs none of
        // the buffers the splices point into.
        ReplacedRun run{splice.block, splice.first, {}};
        for (int k = 0; k < splice.count(); ++k) {
            const ByteSpan message = splice.Message(k);
            run.messages.emplace_back(message.begin(), message.end());
        }
        runs.push_back(std::move(run));
    }
    // Sorted by block, then first message, the order Rewrite::runs states; ReplacementsOf works in
    // any order.
    std::sort(runs.begin(), runs.end(), [](const ReplacedRun& a, const ReplacedRun& b) {
        return a.block != b.block ? a.block < b.block : a.first < b.first;
    });
    return runs;
}

// Lays out the file with the splices, renews the PK trailer, applies the stored rule for the
// last byte, and reads the result back before handing it out.
RewriteResult SpliceAndVerify(ByteSpan file, const BlockTable& table, bool korean,
                              std::span<const Splice> splices, bool dropAfterNul) {
    auto spliced = store::SpliceBlocks(file, table, korean, splices);
    if (!spliced) {
        // Refusals from SpliceBlocks, such as OffsetTooLarge, are passed on unchanged.
        return Unexpected(spliced.error());
    }
    Rewrite result;
    result.image = std::move(spliced->image);
    result.table = spliced->table;
    result.runs = RunsOf(splices);
    // Only the PK layout carries a trailer; for the Korean layout VerifyRewrite checks the table's
    // tail entries instead.
    if (!korean) {
        WriteTrailer(result.image, result.table);
    }
    // The drop comes after the trailer and before verification, so VerifyRewrite checks the final
    // bytes and has to allow for the missing byte.
    result.droppedLastByte = DropLastByteByRule(result.image, dropAfterNul);
    if (!VerifyRewrite(file, table, korean, result)) {
        return Refusal(RefusalKind::ReadBackMismatch);
    }
    return result;
}

// bytes holds the run's messages back to back; starts holds each message's offset inside bytes,
// the first always 0.
struct SourceRun {
    ByteSpan bytes;
    std::vector<std::int64_t> starts;
};

// Messages srcFirst ... srcFirst + count - 1 of a block of the Korean message file. The
// last message of block 9 runs to the end of the source file.
Result<SourceRun, RewriteRefusal> ReadSourceRun(ByteSpan source, int srcBlock, int srcFirst,
                                                int count) {
    const auto& layout = store::kKoreanBlocks;
    if (srcBlock < 1 || srcBlock > store::kKoreanBlockCount) {
        return Refusal(RefusalKind::RunOutsideBlock);
    }
    // The file must reach past the last block's header: its start, the 2-byte count and one 2-byte
    // entry per message. A last block at 1000 with 5 messages needs 1000 + 2 + 10 = 1012 bytes.
    const std::int64_t layoutEnd = layout.back().start + 2 + 2 * layout.back().count;
    const auto& block = layout[static_cast<std::size_t>(srcBlock - 1)];
    // The count word at the block's start must equal the layout's count; otherwise the file does
    // not have the expected layout.
    if (Size(source) < layoutEnd || store::WordAt(source, block.start) != block.count) {
        return Refusal(RefusalKind::BadSource);
    }
    // The run must fit in the block: srcFirst 3 with count 4 needs at least 3 - 1 + 4 = 6
    // messages.
    if (srcFirst < 1 || count < 1 || srcFirst - 1 + count > block.count) {
        return Refusal(RefusalKind::RunOutsideBlock);
    }
    const store::BlockHeader header = store::ReadBlockHeader(source, block.start);
    const std::int64_t blockEnd =
        store::BlockEnd(source, store::KoreanSourceTable(source), true, srcBlock - 1);
    // Start of message i, or blockEnd for the message after the last one, so a run ending at the
    // block's last message ends where the block does.
    const auto bound = [&](int i) { return i <= header.count() ? header.entry(i) : blockEnd; };
    SourceRun run;
    // Positions may not go back, fall before the header's end or pass the block end; any header
    // that breaks this is BadSource.
    std::int64_t previous = header.end();
    // Loops count + 1 times so the extra bound gives the run's end. With srcFirst 2, count 2 and
    // bounds 55, 70, 90, starts becomes 0, 15, 35.
    for (int i = srcFirst; i <= srcFirst + count; ++i) {
        const std::int64_t position = bound(i);
        if (position < previous || position > blockEnd) {
            return Refusal(RefusalKind::BadSource);
        }
        run.starts.push_back(position - bound(srcFirst));
        previous = position;
    }
    // The last offset is the run's length (35 in that example); it is popped, leaving one start
    // per message.
    const std::int64_t length = run.starts.back();
    run.starts.pop_back();
    run.bytes =
        source.subspan(static_cast<std::size_t>(bound(srcFirst)), static_cast<std::size_t>(length));
    return run;
}

// --- read-back check ---

bool KoreanTailUnchanged(const BlockTable& oldTable, const BlockTable& newTable) {
    // Table entries from kKoreanBlockCount on must be identical in both tables; a Korean rewrite
    // may change only the earlier entries.
    return std::equal(oldTable.begin() + store::kKoreanBlockCount, oldTable.end(),
                      newTable.begin() + store::kKoreanBlockCount);
}

// For every message of every block, the bytes a run put there, or null. Empty when a run
// lies outside its block or two runs share a message.
using Replacements = std::vector<std::vector<const Bytes*>>;

Replacements ReplacementsOf(const store::MessageIndex& index, int lastBlock,
                            const std::vector<ReplacedRun>& runs) {
    // One slot per message of each block, sized from the old index, since runs replace messages
    // and never add any.
    Replacements replaced(static_cast<std::size_t>(lastBlock));
    for (int k = 1; k <= lastBlock; ++k) {
        replaced[static_cast<std::size_t>(k - 1)].assign(
            index.blocks[static_cast<std::size_t>(k - 1)].entries.size(), nullptr);
    }
    for (const ReplacedRun& run : runs) {
        if (run.block < 1 || run.block > lastBlock) {
            // An empty result signals failure; VerifyRewrite rejects the rewrite when it gets one.
            return {};
        }
        auto& block = replaced[static_cast<std::size_t>(run.block - 1)];
        for (std::size_t k = 0; k < run.messages.size(); ++k) {
            const auto i = static_cast<std::size_t>(run.first - 1) + k;
            // Rejects a run that starts before message 1, runs past the block's end, or overlaps
            // another run.
            if (run.first < 1 || i >= block.size() || block[i] != nullptr) {
                return {};
            }
            // Points into runs, so the table is valid only while those runs live, as they do
            // throughout VerifyRewrite.
            block[i] = &run.messages[k];
        }
    }
    return replaced;
}

bool Same(ByteSpan a, ByteSpan b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

bool Within(ByteSpan part, ByteSpan whole) {
    // Compares memory addresses, not contents: true when part lies within whole's range of bytes.
    return part.data() >= whole.data() && part.data() + part.size() <= whole.data() + whole.size();
}

// The bytes of block k, header included, when they lie inside the image.
std::optional<ByteSpan> BlockBytes(ByteSpan image, const BlockTable& table, bool korean,
                                   const store::MessageIndex& index, int k) {
    const store::BlockHeader& header = index.blocks[static_cast<std::size_t>(k - 1)];
    const std::int64_t end = store::BlockEnd(image, table, korean, k - 1);
    // No block bytes when the header starts below 0, the header runs past the block end, or the
    // block end is past the image.
    if (header.start < 0 || header.end() > end || end > Size(image)) {
        return std::nullopt;
    }
    return image.subspan(static_cast<std::size_t>(header.start),
                         static_cast<std::size_t>(end - header.start));
}

}  // namespace

RewriteResult RewriteMessages(ByteSpan file, const BlockTable& table, bool korean,
                              std::span<const MessageChange> changes) {
    std::vector<Splice> splices;
    splices.reserve(changes.size());
    // Starts at the last block number, so changes only in the last block leave it there and
    // dropAfterNul comes out false.
    int lowestBlock = store::LastBlockNumber(korean);
    for (const MessageChange& change : changes) {
        // {0}: each change is one message starting at offset 0 of its bytes.
        splices.push_back(Splice{change.block, change.message, change.bytes, {0}});
        lowestBlock = std::min(lowestBlock, change.block);
    }
    // The 0x00 rule applies only when some change lies before the last block: a change in block 3
    // of a PK file passes true, a change only in block 12 passes false.
    return SpliceAndVerify(file, table, korean, splices,
                           lowestBlock < store::LastBlockNumber(korean));
}

RewriteResult RewriteBlock(ByteSpan file, const BlockTable& table, bool korean, int block,
                           int message, ByteSpan newBytes) {
    // Copied into owned Bytes because MessageChange holds its bytes by value.
    const MessageChange change{block, message, Bytes(newBytes.begin(), newBytes.end())};
    return RewriteMessages(file, table, korean, std::span(&change, 1));
}

RewriteResult CopyMsgRange(ByteSpan target, const BlockTable& table, ByteSpan source, int srcBlock,
                           int srcFirst, int count, int dstBlock, int dstFirst) {
    auto run = ReadSourceRun(source, srcBlock, srcFirst, count);
    if (!run) {
        return Unexpected(run.error());
    }
    // The run's starts let one contiguous span place several messages. Only the 0x1B drop rule
    // applies to a copy, so dropAfterNul is false.
    const Splice splice{dstBlock, dstFirst, run->bytes, std::move(run->starts)};
    // The target is always a PK file.
    return SpliceAndVerify(target, table, false, std::span(&splice, 1), false);
}

bool DropLastByteByRule(Bytes& image, bool alsoAfterNul) {
    constexpr std::uint8_t kEscape = 0x1B;
    // An image shorter than two bytes has no byte before the last and is never shortened.
    if (image.size() < 2) {
        return false;
    }
    const std::uint8_t before = image[image.size() - 2];
    // An image ending 1B 41 loses the 41; one ending 00 41 loses it only when alsoAfterNul is set.
    if (before != kEscape && !(alsoAfterNul && before == 0x00)) {
        return false;
    }
    image.pop_back();
    return true;
}

bool VerifyRewrite(ByteSpan oldImage, const BlockTable& oldTable, bool korean,
                   const Rewrite& rewrite) {
    const ByteSpan newImage = rewrite.image;
    // Each image is indexed through its own table; if either index is incomplete, the check fails.
    const auto before = store::IndexMessageFile(oldImage, oldTable, korean);
    const auto after = store::IndexMessageFile(newImage, rewrite.table, korean);
    if (!before.complete() || !after.complete()) {
        return false;
    }
    if (korean ? !KoreanTailUnchanged(oldTable, rewrite.table)
               : !store::TrailerHolds(newImage, rewrite.table)) {
        return false;
    }
    const int last = store::LastBlockNumber(korean);
    // Maps each message slot to its replacement bytes, or null, from the old index, so block sizes
    // come from the old image.
    const Replacements replaced = ReplacementsOf(before, last, rewrite.runs);
    if (replaced.empty()) {
        return false;
    }
    const store::MessageReader oldReader(oldImage, oldTable, korean, before);
    const store::MessageReader newReader(newImage, rewrite.table, korean, after);
    for (int k = 1; k <= last; ++k) {
        const auto& newOf = replaced[static_cast<std::size_t>(k - 1)];
        const auto count = static_cast<int>(newOf.size());
        // Every block must keep its message count, since splices only replace messages.
        if (after.blocks[static_cast<std::size_t>(k - 1)].count() != count) {
            return false;
        }
        // A block no run touched whose bytes moved unchanged holds, unchanged, every message
        // that lies inside it.
        const auto oldBlock = BlockBytes(oldImage, oldTable, korean, before, k);
        const auto newBlock = BlockBytes(newImage, rewrite.table, korean, after, k);
        // moved is true when no run touched the block and its bytes, header included, are
        // identical. Messages that lie inside such a block need no separate comparison.
        const bool moved = std::all_of(newOf.begin(), newOf.end(),
                                       [](const Bytes* replacement) { return !replacement; }) &&
                           oldBlock && newBlock && Same(*oldBlock, *newBlock);
        for (int i = 1; i <= count; ++i) {
            // The dropped byte can only come from the final message of the last block.
            const bool droppedHere = rewrite.droppedLastByte && k == last && i == count;
            if (moved && !droppedHere && Within(oldReader.Message(k, i), *oldBlock)) {
                continue;
            }
            const Bytes* replacement = newOf[static_cast<std::size_t>(i - 1)];
            // Expected content is the run's bytes when the message was replaced, otherwise the old
            // message.
            ByteSpan expected = replacement ? ByteSpan(*replacement) : oldReader.Message(k, i);
            if (droppedHere) {
                // A dropped byte cannot come from an empty message, so the check fails.
                if (expected.empty()) {
                    return false;
                }
                expected = expected.first(expected.size() - 1);
            }
            if (!Same(newReader.Message(k, i), expected)) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace velmora::edit
