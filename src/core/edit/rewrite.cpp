#include "core/edit/rewrite.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>

#include "core/store/message_index.h"

namespace velmora::edit {

namespace {

using store::BlockTable;
using store::Bytes;
using store::ByteSpan;

constexpr std::uint8_t kSeparatorRun = 3;  // a message's text closes with three 0x05

template <typename Sequence>
std::int64_t Size(const Sequence& sequence) {
    return static_cast<std::int64_t>(sequence.size());
}

int LastBlock(bool korean) {
    return korean ? store::kKoreanBlockCount : store::kBlockCount;
}

std::int64_t TableEntry(const BlockTable& table, int block) {
    return table[static_cast<std::size_t>(block - 1)];
}

// Where block `block` (1-based) ends.
std::int64_t BlockEnd(ByteSpan file, const BlockTable& table, bool korean, int block) {
    return store::BlockEnd(file, table, korean, block - 1);
}

void Append(Bytes& out, ByteSpan file, std::int64_t from, std::int64_t to) {
    out.insert(out.end(), file.begin() + from, file.begin() + to);
}

void AppendWord(Bytes& out, std::int64_t value) {
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

struct Header {
    std::int64_t start = 0;
    std::vector<std::int64_t> entries;
    std::int64_t end() const { return start + 2 + 2 * Size(entries); }
};

// The header of a block, or nullopt when it does not lie inside the file.
std::optional<Header> ReadHeader(ByteSpan file, const BlockTable& table, int block) {
    Header header{TableEntry(table, block), {}};
    if (header.start < 0 || header.start + 2 > Size(file)) {
        return std::nullopt;
    }
    const int count = store::WordAt(file, header.start);
    for (int i = 1; i <= count; ++i) {
        header.entries.push_back(store::WordAt(file, header.start + 2 * i));
    }
    if (header.end() > Size(file)) {
        return std::nullopt;
    }
    return header;
}

// A run of new messages to put in place of messages first ... first + starts.size() - 1.
struct Splice {
    int block = 0;
    int first = 0;
    ByteSpan bytes;
    std::vector<std::int64_t> starts;  // each message's start within `bytes`
    int count() const { return static_cast<int>(starts.size()); }
    std::int64_t end(int k) const { return k + 1 < count() ? starts[k + 1] : Size(bytes); }
};

Rewrite Refusal(RewriteError error) {
    Rewrite refused;
    refused.error = error;
    return refused;
}

// Entry i (1-based) of the block after the splice: the run's entries follow its own
// messages, later entries move by delta.
std::vector<std::int64_t> SplicedEntries(const Header& header, const Splice& splice,
                                         std::int64_t delta) {
    std::vector<std::int64_t> entries = header.entries;
    const std::size_t first = static_cast<std::size_t>(splice.first - 1);
    for (std::size_t i = first; i < entries.size(); ++i) {
        const std::size_t k = i - first;
        entries[i] = k < splice.starts.size() ? header.entries[first] + splice.starts[k]
                                              : header.entries[i] + delta;
    }
    return entries;
}

// The table with every block after `block` moved by delta; nullopt when a moved start no
// longer fits (block 2 must stay within 65535 or the table is refused at the next load).
std::optional<BlockTable> MovedTable(const BlockTable& table, int block, bool korean,
                                     std::int64_t delta) {
    BlockTable moved = table;
    for (int j = block + 1; j <= LastBlock(korean); ++j) {
        const std::int64_t start = TableEntry(table, j) + delta;
        const std::int64_t limit = j == 2 ? store::kMaxSecondBlockStart : kMaxBlockStart;
        if (start < 0 || start > limit) {
            return std::nullopt;
        }
        moved[static_cast<std::size_t>(j - 1)] = static_cast<std::int32_t>(start);
    }
    return moved;
}

ReplacedRun RunOf(const Splice& splice) {
    ReplacedRun run{splice.block, splice.first, {}};
    for (int k = 0; k < splice.count(); ++k) {
        const auto from = splice.bytes.begin() + splice.starts[static_cast<std::size_t>(k)];
        run.messages.emplace_back(from, splice.bytes.begin() + splice.end(k));
    }
    return run;
}

// Builds the new image and table: the file up to the run unchanged except for the block's
// entries, the new run, then the rest of the block and, for blocks before the last, the
// rest of the file (an old trailer included). The bytes between the header and the run are
// copied as they are, so even a gap after the header keeps every offset valid.
Rewrite SpliceRun(ByteSpan file, const BlockTable& table, bool korean, const Splice& splice) {
    if (splice.block < 1 || splice.block > LastBlock(korean)) {
        return Refusal(RewriteError::RunOutsideBlock);
    }
    const auto header = ReadHeader(file, table, splice.block);
    if (!header || splice.first < 1 || splice.count() < 1 ||
        splice.first - 1 + splice.count() > Size(header->entries)) {
        return Refusal(RewriteError::RunOutsideBlock);
    }
    const auto entry = [&](int i) { return header->start + header->entries[i - 1]; };
    const int after = splice.first + splice.count();  // first message after the run
    const std::int64_t blockEnd = BlockEnd(file, table, korean, splice.block);
    const std::int64_t runStart = entry(splice.first);
    const std::int64_t runEnd = after <= Size(header->entries) ? entry(after) : blockEnd;
    if (runStart < header->end() || runEnd < runStart || blockEnd < runEnd ||
        blockEnd > Size(file)) {
        return Refusal(RewriteError::RunOutsideBlock);
    }

    const std::int64_t delta = Size(splice.bytes) - (runEnd - runStart);
    const std::vector<std::int64_t> entries = SplicedEntries(*header, splice, delta);
    if (!EntriesFit(entries)) {
        return Refusal(RewriteError::OffsetTooLarge);
    }
    const auto moved = MovedTable(table, splice.block, korean, delta);
    if (!moved) {
        return Refusal(RewriteError::BlockStartTooLarge);
    }

    Rewrite result;
    result.table = *moved;
    Bytes& image = result.image;
    image.reserve(file.size() + splice.bytes.size() + store::kTrailerSize);
    Append(image, file, 0, header->start + 2);  // everything before, and the count word
    for (const std::int64_t e : entries) {
        AppendWord(image, e);
    }
    Append(image, file, header->end(), runStart);
    image.insert(image.end(), splice.bytes.begin(), splice.bytes.end());
    const bool lastBlock = splice.block == LastBlock(korean);
    Append(image, file, runEnd, lastBlock ? blockEnd : Size(file));
    result.run = RunOf(splice);
    return result;
}

// The byte before the last one of the image, when there is one.
Rewrite Verified(ByteSpan file, const BlockTable& table, bool korean, Rewrite rewrite) {
    if (!VerifyRewrite(file, table, korean, rewrite)) {
        return Refusal(RewriteError::ReadBackMismatch);
    }
    return rewrite;
}

struct SourceRun {
    RewriteError error = RewriteError::None;
    ByteSpan bytes;
    std::vector<std::int64_t> starts;
};

SourceRun SourceRefusal(RewriteError error) {
    return SourceRun{error, {}, {}};
}

// Messages srcFirst ... srcFirst + count - 1 of a block of the Korean message file. The
// last message of block 9 runs to the end of the source file.
SourceRun ReadSourceRun(ByteSpan source, int srcBlock, int srcFirst, int count) {
    const auto& layout = store::kKoreanBlocks;
    if (srcBlock < 1 || srcBlock > store::kKoreanBlockCount) {
        return SourceRefusal(RewriteError::RunOutsideBlock);
    }
    const std::int64_t layoutEnd = layout.back().start + 2 + 2 * layout.back().count;
    const auto& block = layout[static_cast<std::size_t>(srcBlock - 1)];
    if (Size(source) < layoutEnd || store::WordAt(source, block.start) != block.count) {
        return SourceRefusal(RewriteError::BadSource);
    }
    if (srcFirst < 1 || count < 1 || srcFirst - 1 + count > block.count) {
        return SourceRefusal(RewriteError::RunOutsideBlock);
    }
    const std::int64_t blockEnd = srcBlock < store::kKoreanBlockCount
                                      ? layout[static_cast<std::size_t>(srcBlock)].start
                                      : Size(source);
    // The count word is skipped: offset i sits at block start + 2i.
    const auto bound = [&](int i) -> std::int64_t {
        return i <= block.count ? block.start + store::WordAt(source, block.start + 2 * i)
                                : blockEnd;
    };
    SourceRun run;
    std::int64_t previous = block.start + 2 + 2 * std::int64_t{block.count};
    for (int i = srcFirst; i <= srcFirst + count; ++i) {
        const std::int64_t position = bound(i);
        if (position < previous || position > blockEnd) {
            return SourceRefusal(RewriteError::BadSource);
        }
        run.starts.push_back(position - bound(srcFirst));
        previous = position;
    }
    const std::int64_t length = run.starts.back();
    run.starts.pop_back();
    run.bytes =
        source.subspan(static_cast<std::size_t>(bound(srcFirst)), static_cast<std::size_t>(length));
    return run;
}

// --- read-back check ---

std::int64_t AfterThirdSeparator(ByteSpan file, std::int64_t from) {
    int seen = 0;
    for (std::int64_t pos = from; pos < Size(file); ++pos) {
        if (file[static_cast<std::size_t>(pos)] == store::kSeparator && ++seen == kSeparatorRun) {
            return pos + 1;
        }
    }
    return Size(file);
}

// Message i (1-based) of block k as a reader finds it: its header range, or, when the next
// entry is smaller, up to its third 0x05, the way the viewer reads such a message.
ByteSpan MessageBytes(ByteSpan file, const BlockTable& table, bool korean,
                      const store::BlockHeader& header, int k, int i) {
    const auto count = static_cast<int>(header.entries.size());
    const auto entry = [&](int n) { return header.start + header.entries[n - 1]; };
    const std::int64_t start = std::clamp<std::int64_t>(entry(i), 0, Size(file));
    std::int64_t end = i < count ? entry(i + 1) : BlockEnd(file, table, korean, k);
    if (end < start) {
        end = AfterThirdSeparator(file, start);
    }
    end = std::min(end, Size(file));
    return file.subspan(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
}

bool TrailerHolds(ByteSpan image, const BlockTable& table) {
    if (!store::HasTrailer(image) || Size(image) < store::kTrailerSize) {
        return false;
    }
    const std::int64_t at = Size(image) - store::kTrailerSize;
    for (int j = 0; j < 4; ++j) {
        if (store::Int32At(image, at + 4 * j) != TableEntry(table, 6 + j)) {
            return false;
        }
    }
    return true;
}

bool KoreanTailUnchanged(const BlockTable& oldTable, const BlockTable& newTable) {
    return std::equal(oldTable.begin() + store::kKoreanBlockCount, oldTable.end(),
                      newTable.begin() + store::kKoreanBlockCount);
}

bool InRun(const ReplacedRun& run, int k, int i) {
    return run.block == k && i >= run.first && i < run.first + Size(run.messages);
}

}  // namespace

Rewrite RewriteBlock(ByteSpan file, const BlockTable& table, bool korean, int block, int message,
                     ByteSpan newBytes) {
    Rewrite result = SpliceRun(file, table, korean, Splice{block, message, newBytes, {0}});
    if (!result.ok()) {
        return result;
    }
    if (!korean) {
        WriteTrailer(result.image, result.table);
    }
    result.droppedLastByte = DropLastByteByRule(result.image, block < LastBlock(korean));
    return Verified(file, table, korean, std::move(result));
}

Rewrite CopyMsgRange(ByteSpan target, const BlockTable& table, ByteSpan source, int srcBlock,
                     int srcFirst, int count, int dstBlock, int dstFirst) {
    SourceRun run = ReadSourceRun(source, srcBlock, srcFirst, count);
    if (run.error != RewriteError::None) {
        return Refusal(run.error);
    }
    Rewrite result = SpliceRun(target, table, false,
                               Splice{dstBlock, dstFirst, run.bytes, std::move(run.starts)});
    if (!result.ok()) {
        return result;
    }
    WriteTrailer(result.image, result.table);  // the target is always a PK file
    result.droppedLastByte = DropLastByteByRule(result.image, false);
    return Verified(target, table, false, std::move(result));
}

bool EntriesFit(const std::vector<std::int64_t>& entries) {
    return std::all_of(entries.begin(), entries.end(),
                       [](std::int64_t e) { return e >= 0 && e <= kMaxEntry; });
}

bool DropLastByteByRule(Bytes& image, bool alsoAfterNul) {
    constexpr std::uint8_t kEscape = 0x1B;
    if (image.size() < 2) {
        return false;
    }
    const std::uint8_t before = image[image.size() - 2];
    if (before != kEscape && !(alsoAfterNul && before == 0x00)) {
        return false;
    }
    image.pop_back();
    return true;
}

void WriteTrailer(Bytes& image, const BlockTable& table) {
    const bool overwrite = store::HasTrailer(image) && Size(image) >= store::kTrailerSize;
    if (!overwrite) {
        image.resize(image.size() + static_cast<std::size_t>(store::kTrailerSize));
    }
    const std::size_t at = image.size() - static_cast<std::size_t>(store::kTrailerSize);
    for (std::size_t j = 0; j < 4; ++j) {
        store::PutInt32(image, at + 4 * j, table[5 + j]);  // blocks 6 to 9
    }
    std::copy(store::kTrailerMark.begin(), store::kTrailerMark.end(), image.end() - 4);
}

bool VerifyRewrite(ByteSpan oldImage, const BlockTable& oldTable, bool korean,
                   const Rewrite& rewrite) {
    if (!rewrite.ok()) {
        return false;
    }
    const ByteSpan newImage = rewrite.image;
    const auto before = store::IndexMessageFile(oldImage, oldTable, korean);
    const auto after = store::IndexMessageFile(newImage, rewrite.table, korean);
    if (!before.complete() || !after.complete()) {
        return false;
    }
    if (korean ? !KoreanTailUnchanged(oldTable, rewrite.table)
               : !TrailerHolds(newImage, rewrite.table)) {
        return false;
    }
    const int last = LastBlock(korean);
    for (int k = 1; k <= last; ++k) {
        const auto& oldHeader = before.blocks[static_cast<std::size_t>(k - 1)];
        const auto& newHeader = after.blocks[static_cast<std::size_t>(k - 1)];
        const auto count = static_cast<int>(oldHeader.entries.size());
        if (newHeader.entries.size() != oldHeader.entries.size()) {
            return false;
        }
        for (int i = 1; i <= count; ++i) {
            Bytes expected;
            if (InRun(rewrite.run, k, i)) {
                expected = rewrite.run.messages[static_cast<std::size_t>(i - rewrite.run.first)];
            } else {
                const ByteSpan old = MessageBytes(oldImage, oldTable, korean, oldHeader, k, i);
                expected.assign(old.begin(), old.end());
            }
            if (rewrite.droppedLastByte && k == last && i == count) {
                if (expected.empty()) {
                    return false;
                }
                expected.pop_back();
            }
            const ByteSpan found = MessageBytes(newImage, rewrite.table, korean, newHeader, k, i);
            if (!std::equal(found.begin(), found.end(), expected.begin(), expected.end())) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace velmora::edit
