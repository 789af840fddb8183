/*
 * Reads and rewrites the layout of a message file. Each block is a count word followed by 16-bit
 * offset entries relative to the block's start, and the executable's block table gives each
 * block's start. On the reading side, every header is indexed, the index stops at a block whose
 * count is over 999, and entries followed by a smaller one are recorded as anomalies. From that
 * index the code finds truncated or misplaced blocks and locates messages; a message whose next
 * entry falls below its own runs to its third 0x05 separator. MessageReader turns message numbers
 * into flat slots and finds the ends of all falls in one sweep the first time it meets one.
 * Writing runs SpliceBlocks through GroupByBlock, FindRuns, MoveEntries, MoveBlocks and WriteImage
 * in that order, each step filling BlockPlan fields the next one reads; WriteTrailer then renews
 * the trailer's copy of the table.
 */
#include "core/store/layout.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <utility>

namespace velmora::store {

namespace {

std::int64_t FileSize(ByteSpan file) {
    return static_cast<std::int64_t>(file.size());
}

// The count word sits at blockStart, so entry n (1-based) lies 2n bytes after it and entry 0 is
// the count itself: a block at 100 has entry 3 at 106.
std::int64_t EntryPos(std::int64_t blockStart, int entryNumber) {
    return blockStart + 2 * static_cast<std::int64_t>(entryNumber);
}

bool HasAnomaly(const std::vector<OffsetAnomaly>& anomalies, int block, int entry) {
    return std::any_of(anomalies.begin(), anomalies.end(), [&](const OffsetAnomaly& a) {
        return a.block == block && a.entry == entry;
    });
}

// Blocks are 1-based here and table slots 0-based, so block 1 reads table[0].
std::int64_t TableEntry(const BlockTable& table, int block) {
    return table[static_cast<std::size_t>(block - 1)];
}

void Append(Bytes& out, ByteSpan file, std::int64_t from, std::int64_t to) {
    out.insert(out.end(), file.begin() + from, file.begin() + to);
}

// Writes the low 16 bits little-endian; SpliceBlocks checks every entry with EntriesExcess before
// WriteImage calls this, so no bits are cut off.
void AppendWord(Bytes& out, std::int64_t value) {
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

// How far a value lies outside lowest ... highest; 0 inside.
std::int64_t Excess(std::int64_t value, std::int64_t lowest, std::int64_t highest) {
    // For example, Excess(70000, 0, 65535) is 4465 and Excess(-3, 0, 65535) is 3.
    return value > highest ? value - highest : (value < lowest ? lowest - value : 0);
}

// --- splicing ---

// The spliced runs of one block, in order, with the block's header.
struct BlockPlan {
    int block = 0;
    BlockHeader header;
    std::int64_t end = 0;                 // where its last message ends
    std::vector<const Splice*> runs;      // by their first message
    std::vector<std::int64_t> runStarts;  // each run's first byte in the old file
    std::vector<std::int64_t> runEnds;    // one past each run's last byte in the old file
    std::vector<std::int64_t> entries;    // the new entries
    std::int64_t delta = 0;               // the change in the block's length
};

// A refusal carries an empty image; only error, block and excess are set.
SplicedFile Refused(LayoutError error, int block, std::int64_t excess = 0) {
    SplicedFile refused;
    refused.error = error;
    refused.block = block;
    refused.excess = excess;
    return refused;
}

// The runs grouped by block, each group by first message.
std::vector<BlockPlan> GroupByBlock(std::span<const Splice> splices) {
    // Pointers into the caller's span are sorted rather than copies, so the plans refer to the
    // caller's splices and the span must outlive them.
    std::vector<const Splice*> order;
    order.reserve(splices.size());
    for (const Splice& s : splices) {
        order.push_back(&s);
    }
    // Ordering by block and then by first message lets FindRuns require each run to begin after
    // the one before it.
    std::sort(order.begin(), order.end(), [](const Splice* a, const Splice* b) {
        return a->block != b->block ? a->block < b->block : a->first < b->first;
    });
    std::vector<BlockPlan> plans;
    for (const Splice* s : order) {
        if (plans.empty() || plans.back().block != s->block) {
            plans.push_back(BlockPlan{});
            plans.back().block = s->block;
        }
        plans.back().runs.push_back(s);
    }
    return plans;
}

// Reads the block's header and finds each run by it: every run lies after the header and
// before the block's end, after the run before it; `cursor` is where the previous block's
// last run ended.
bool FindRuns(ByteSpan file, const BlockTable& table, bool korean, std::int64_t cursor,
              BlockPlan& plan) {
    // plan.block is 1-based while BlockEnd takes a 0-based block, hence the minus one.
    plan.header = ReadBlockHeader(file, TableEntry(table, plan.block));
    plan.end = BlockEnd(file, table, korean, plan.block - 1);
    const BlockHeader& header = plan.header;
    // header.start < cursor refuses a block whose header lies before the previous block's last
    // run, so the blocks must also lie in file order.
    if (!header.Inside(file) || header.start < cursor || plan.end > FileSize(file)) {
        return false;
    }
    std::int64_t previous = header.end();
    for (const Splice* run : plan.runs) {
        // For example, first 3 with two messages gives after 5, which is accepted only when the
        // block has at least 4 messages.
        const int after = run->first + run->count();  // the first message after the run
        if (run->first < 1 || run->count() < 1 || after - 1 > header.count()) {
            return false;
        }
        const std::int64_t start = header.entry(run->first);
        // A run that reaches the block's last message ends at the block's end; otherwise it ends
        // at the next message's entry.
        const std::int64_t end = after <= header.count() ? header.entry(after) : plan.end;
        // This refuses runs whose entries fall, that overlap the previous run or the header, or
        // that pass the block's end.
        if (start < previous || end < start || plan.end < end) {
            return false;
        }
        plan.runStarts.push_back(start);
        plan.runEnds.push_back(end);
        previous = end;
    }
    return true;
}

// The block's new entries: a run's entries follow its own messages, every other entry moves
// by the change in length of the runs before it.
void MoveEntries(BlockPlan& plan) {
    const BlockHeader& header = plan.header;
    // Entries before the first run are never touched, so they keep their old values from this
    // copy.
    plan.entries.assign(header.entries.begin(), header.entries.end());
    std::int64_t delta = 0;
    for (std::size_t r = 0; r < plan.runs.size(); ++r) {
        const Splice& run = *plan.runs[r];
        const auto first = static_cast<std::size_t>(run.first - 1);
        // The run's first message keeps its old entry shifted by the earlier runs, and each
        // message of the run follows at its offset in the new bytes: an old entry of 40, a delta
        // of +6 and starts {0, 5, 12} give 46, 51 and 58.
        const std::int64_t runEntry = header.entries[first] + delta;
        for (std::size_t k = 0; k < run.starts.size(); ++k) {
            plan.entries[first + k] = runEntry + run.starts[k];
        }
        // The change is the new bytes less the old run's span: a 30-byte run replaced by 36 bytes
        // adds 6.
        delta +=
            static_cast<std::int64_t>(run.bytes.size()) - (plan.runEnds[r] - plan.runStarts[r]);
        // The entries from the end of this run up to the next run's first message, or to the
        // block's last entry, shift by the running delta.
        const std::size_t next = r + 1 < plan.runs.size()
                                     ? static_cast<std::size_t>(plan.runs[r + 1]->first - 1)
                                     : plan.entries.size();
        for (std::size_t i = first + run.starts.size(); i < next; ++i) {
            plan.entries[i] = header.entries[i] + delta;
        }
    }
    plan.delta = delta;
}

// The largest distance of an entry from 0 ... 65535.
std::int64_t EntriesExcess(const std::vector<std::int64_t>& entries) {
    // Stays 0 when every entry fits.
    std::int64_t excess = 0;
    for (const std::int64_t e : entries) {
        excess = std::max(excess, Excess(e, 0, kMaxEntry));
    }
    return excess;
}

// Every block after a spliced one moves by the change in length of the blocks before it.
// Block 2 must stay within 65535 or the table is refused at the next load.
SplicedFile MoveBlocks(const BlockTable& table, bool korean, const std::vector<BlockPlan>& plans) {
    SplicedFile moved;
    moved.table = table;
    std::int64_t delta = 0;
    auto plan = plans.begin();
    // Blocks up to the first spliced one keep their starts. Only real blocks are moved, so the
    // Korean table's slots 10 to 12 are left as they were.
    for (int j = plans.front().block + 1; j <= LastBlockNumber(korean); ++j) {
        // Adds the delta of every plan for a block before j. With plans for block 2 (+10) and
        // block 5 (-4), blocks 3 to 5 move by +10 and blocks 6 onward by +6.
        for (; plan != plans.end() && plan->block < j; ++plan) {
            delta += plan->delta;
        }
        const std::int64_t start = TableEntry(table, j) + delta;
        const std::int64_t limit = j == 2 ? kMaxSecondBlockStart : kMaxBlockStart;
        if (const std::int64_t excess = Excess(start, 0, limit); excess > 0) {
            return Refused(LayoutError::BlockStartTooLarge, j, excess);
        }
        // The excess check above keeps start inside the signed 32-bit range, so the cast cannot
        // wrap.
        moved.table[static_cast<std::size_t>(j - 1)] = static_cast<std::int32_t>(start);
    }
    return moved;
}

void WriteImage(ByteSpan file, bool korean, const std::vector<BlockPlan>& plans, Bytes& image) {
    // The total growth is used only to size the reservation, and the trailer's bytes are reserved
    // as well so a later WriteTrailer can append without reallocating.
    std::int64_t growth = 0;
    for (const BlockPlan& plan : plans) {
        growth += plan.delta;
    }
    image.reserve(static_cast<std::size_t>(std::max<std::int64_t>(FileSize(file) + growth, 0) +
                                           kTrailerSize));
    std::int64_t cursor = 0;
    for (const BlockPlan& plan : plans) {
        // The count word is copied unchanged because a splice replaces exactly as many messages as
        // it supplies, so the block's count never changes.
        Append(image, file, cursor, plan.header.start + 2);  // everything before, the count
        for (const std::int64_t e : plan.entries) {
            AppendWord(image, e);
        }
        // The old entries are skipped here. Any bytes between the header's end and the first run
        // are copied by the loop below.
        cursor = plan.header.end();
        for (std::size_t r = 0; r < plan.runs.size(); ++r) {
            Append(image, file, cursor, plan.runStarts[r]);
            image.insert(image.end(), plan.runs[r]->bytes.begin(), plan.runs[r]->bytes.end());
            cursor = plan.runEnds[r];
        }
    }
    const BlockPlan& last = plans.back();
    // When the last spliced block is the last real block, copying stops at that block's end, so a
    // trailer or anything else after it is dropped; otherwise the rest of the file is copied as it
    // was.
    Append(image, file, cursor, last.block == LastBlockNumber(korean) ? last.end : FileSize(file));
}

}  // namespace

// ---------------------------------------------------------------- reading

bool HasTrailer(ByteSpan file) {
    // The mark fills the last 4 of the trailer's 20 bytes.
    return file.size() >= static_cast<std::size_t>(kTrailerSize) &&
           std::equal(kTrailerMark.begin(), kTrailerMark.end(), file.end() - 4);
}

bool TrailerHolds(ByteSpan image, const BlockTable& table) {
    if (!HasTrailer(image)) {
        return false;
    }
    const std::int64_t at = FileSize(image) - kTrailerSize;
    // The first 16 trailer bytes are four 32-bit values. TableEntry is 1-based, so j = 0 compares
    // against block 6.
    for (int j = 0; j < 4; ++j) {
        if (Int32At(image, at + 4 * j) != TableEntry(table, 6 + j)) {
            return false;
        }
    }
    return true;
}

BlockHeader ReadBlockHeader(ByteSpan file, std::int64_t start) {
    BlockHeader header{start, {}};
    // The entries vector is sized from the count word even when the header runs past the file, so
    // count() always equals the stored count.
    const int count = WordAt(file, start);
    header.entries.resize(static_cast<std::size_t>(count));
    // One past the last entry: start + 2 + 2 * count.
    const std::int64_t end = EntryPos(start, count + 1);
    if (start >= 0 && end <= FileSize(file)) {
        // The whole header lies in the file, as it does but in damaged files: no bounds to
        // check word by word.
        const std::uint8_t* word = file.data() + EntryPos(start, 1);
        for (std::uint16_t& entry : header.entries) {
            entry = static_cast<std::uint16_t>(word[0] | (word[1] << 8));
            word += 2;
        }
        return header;
    }
    // This slower path handles a header that starts before 0 or crosses the file's end, reading
    // each word through WordAt.
    for (int i = 1; i <= count; ++i) {
        header.entries[static_cast<std::size_t>(i - 1)] = WordAt(file, EntryPos(start, i));
    }
    return header;
}

int LastBlockNumber(bool korean) {
    return korean ? kKoreanBlockCount : kBlockCount;
}

std::int64_t BlockEnd(ByteSpan file, const BlockTable& table, bool korean, int b) {
    // b is 0-based: the PK edition's last block ends before any trailer, the Korean edition's last
    // block ends at the file's end, and every other block ends where the next table start begins.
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
    // Loops over every table slot so that blocks holds one header per slot; slots past the real
    // blocks get empty headers at their table start.
    for (int k = 1; k <= kBlockCount; ++k) {
        const std::int64_t start = TableEntry(table, k);
        if (k > realBlocks) {
            index.blocks.push_back(BlockHeader{start, {}});
            continue;
        }
        // The count is checked before ReadBlockHeader, so an absurd count never sizes a vector.
        // The returned index then holds only the earlier blocks.
        if (WordAt(file, start) > kMaxMessagesPerBlock) {
            index.overfullBlock = k;
            return index;
        }
        BlockHeader header = ReadBlockHeader(file, start);
        // An anomaly is recorded at entry i when entry i+1 is smaller: entries {4, 30, 12} give
        // {k, 2, 30}.
        for (int i = 1; i < header.count(); ++i) {
            const auto entry = header.entries[static_cast<std::size_t>(i - 1)];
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
    // An incomplete index holds fewer blocks than the edition has, so only those are checked.
    const int realBlocks = std::min(LastBlockNumber(korean), static_cast<int>(index.blocks.size()));
    for (int k = 1; k <= realBlocks; ++k) {
        const BlockHeader& header = index.blocks[static_cast<std::size_t>(k - 1)];
        // The needed length is the largest of the header's end, each message start and the next
        // block's start. A header at 1000 with three entries needs at least 1008.
        std::int64_t needed = header.end();
        for (int i = 1; i <= header.count(); ++i) {
            needed = std::max(needed, header.entry(i));
        }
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
    // An empty previous block is only its count word, so the next block must start right after it:
    // the previous block at 500 with count 0 is followed at 502.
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
    // An incomplete index is checked up to and including its overfull block, since that block's
    // header is broken by its count.
    const int read = index.complete() ? LastBlockNumber(korean) : index.overfullBlock;
    for (int k = 2; k <= read; ++k) {
        if (HeaderBroken(index, k) && !FollowsTheBlockBefore(file, table, k)) {
            return k;
        }
    }
    return 0;
}

std::string FormatBadOfs(const std::vector<OffsetAnomaly>& anomalies) {
    std::string text;
    for (const auto& a : anomalies) {
        // Every anomaly ends in a colon, and an empty list gives an empty string.
        text += std::to_string(a.block) + ":" + std::to_string(a.entry) + ":" +
                std::to_string(a.offset) + ":";
    }
    return text;
}

std::int32_t LastBlockSize(ByteSpan file, const BlockTable& table, bool korean) {
    // The 0-based index of the last real block, as BlockEnd and the table take it.
    const int last = LastBlockNumber(korean) - 1;
    return static_cast<std::int32_t>(BlockEnd(file, table, korean, last) -
                                     table[static_cast<std::size_t>(last)]);
}

BlockTable KoreanSourceTable(ByteSpan koreanFile) {
    BlockTable table{};
    // Slots past kKoreanBlocks hold the file's size, so those blocks start at the end of the file.
    table.fill(static_cast<std::int32_t>(FileSize(koreanFile)));
    for (std::size_t b = 0; b < kKoreanBlocks.size(); ++b) {
        table[b] = kKoreanBlocks[b].start;
    }
    return table;
}

std::int64_t EndAfterThirdSeparator(ByteSpan file, std::int64_t from) {
    int seen = 0;
    // A negative start is read from 0. With fewer than three separators left, the answer is the
    // file's size.
    for (std::int64_t pos = std::max<std::int64_t>(from, 0); pos < FileSize(file); ++pos) {
        if (file[static_cast<std::size_t>(pos)] == kSeparator && ++seen == 3) {
            return pos + 1;
        }
    }
    return FileSize(file);
}

std::vector<std::int64_t> EndsAfterThirdSeparator(ByteSpan file,
                                                  const std::vector<std::int64_t>& from) {
    // Positions are answered in rising order, so the scan only moves forward and each byte is read
    // at most once.
    std::vector<std::size_t> order(from.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::sort(order.begin(), order.end(),
              [&](std::size_t a, std::size_t b) { return from[a] < from[b]; });
    const std::int64_t size = FileSize(file);
    // The separators found after the positions answered so far: no separator lies between
    // two of them, nor between a position and the first one found after it.
    std::array<std::int64_t, 3> found{};
    std::size_t held = 0;
    std::int64_t scan = 0;
    std::vector<std::int64_t> ends(from.size());
    for (const std::size_t q : order) {
        const std::int64_t at = std::max<std::int64_t>(from[q], 0);
        std::size_t stale = 0;
        // This drops held separators that lie before the new position; the rest are still the
        // first ones at or after it, because no separator lies between them.
        while (stale < held && found[stale] < at) {
            ++stale;
        }
        std::copy(found.begin() + static_cast<std::ptrdiff_t>(stale),
                  found.begin() + static_cast<std::ptrdiff_t>(held), found.begin());
        held -= stale;
        // Scanning resumes after the last separator found, or jumps to the new position when that
        // lies further on.
        scan = std::max(scan, at);
        while (held < found.size() && scan < size) {
            const void* next =
                std::memchr(file.data() + scan, kSeparator, static_cast<std::size_t>(size - scan));
            if (next == nullptr) {
                scan = size;
                break;
            }
            found[held] = static_cast<const std::uint8_t*>(next) - file.data();
            scan = found[held++] + 1;
        }
        // With separators at 10, 20, 30 and 40, position 5 holds {10, 20, 30} and ends at 31.
        // Position 15 then drops 10, scans on to find 40, and ends at 41.
        ends[q] = held == found.size() ? found.back() + 1 : size;
    }
    return ends;
}

MessageReader::MessageReader(ByteSpan file, const BlockTable& table, bool korean,
                             const MessageIndex& index)
    : file_(file), index_(index), lastBlock_(LastBlockNumber(korean)) {
    for (int b = 0; b < lastBlock_; ++b) {
        const auto slot = static_cast<std::size_t>(b);
        blockEnds_[slot] = BlockEnd(file, table, korean, b);
        // firstSlots_ is a running total of message counts, so block b's messages take slots from
        // firstSlots_[b]: counts 3 and 5 give 0, 3, 8. index.blocks must hold every real block.
        firstSlots_[slot + 1] =
            firstSlots_[slot] + static_cast<std::size_t>(index.blocks[slot].count());
    }
}

MessageReader::Extent MessageReader::HeaderExtent(int k, int i) const {
    const BlockHeader& header = index_.blocks[static_cast<std::size_t>(k - 1)];
    // Only the start is clamped. The end stays as the header gives it, so Message can detect a
    // fall by end < start.
    const std::int64_t start = std::clamp<std::int64_t>(header.entry(i), 0, FileSize(file_));
    return {start,
            i < header.count() ? header.entry(i + 1) : blockEnds_[static_cast<std::size_t>(k - 1)]};
}

std::size_t MessageReader::Slot(int k, int i) const {
    return firstSlots_[static_cast<std::size_t>(k - 1)] + static_cast<std::size_t>(i - 1);
}

// A fall is either at a recorded anomaly (the next entry is smaller) or at a block's last
// message when the block ends before it.
void MessageReader::FindFallEnds() const {
    std::vector<std::pair<int, int>> falls;
    for (const OffsetAnomaly& a : index_.anomalies) {
        if (a.block <= lastBlock_) {
            falls.emplace_back(a.block, a.entry);
        }
    }
    // A block's last message is added as a possible fall because its end, the block's end, may lie
    // before its start.
    for (int k = 1; k <= lastBlock_; ++k) {
        if (const int last = index_.blocks[static_cast<std::size_t>(k - 1)].count(); last > 0) {
            falls.emplace_back(k, last);
        }
    }
    std::vector<std::int64_t> starts;
    starts.reserve(falls.size());
    for (const auto& [k, i] : falls) {
        starts.push_back(HeaderExtent(k, i).start);
    }
    const std::vector<std::int64_t> ends = EndsAfterThirdSeparator(file_, starts);
    // Slots that are not falls stay 0 and are never read, since Message looks here only when end <
    // start. The vector is mutable so that the const Message can fill it lazily.
    fallEnds_.assign(firstSlots_[static_cast<std::size_t>(lastBlock_)], 0);
    for (std::size_t f = 0; f < falls.size(); ++f) {
        fallEnds_[Slot(falls[f].first, falls[f].second)] = ends[f];
    }
}

ByteSpan MessageReader::Message(int k, int i) const {
    const Extent extent = HeaderExtent(k, i);
    std::int64_t end = extent.end;
    if (end < extent.start) {
        if (fallEnds_.empty()) {
            FindFallEnds();
        }
        end = fallEnds_[Slot(k, i)];
    }
    // Only the end needs clamping, since HeaderExtent already keeps start inside the file.
    end = std::min(end, FileSize(file_));
    return file_.subspan(static_cast<std::size_t>(extent.start),
                         static_cast<std::size_t>(end - extent.start));
}

bool EndsInStolenLeadByte(ByteSpan message) {
    return message.size() >= 2 && message[message.size() - 1] > 0x80 &&
           message[message.size() - 2] == kSeparator;
}

MessageSpan LocateMessages(ByteSpan file, const BlockTable& table, bool korean,
                           const std::vector<OffsetAnomaly>& anomalies, const MessageRun& run) {
    // run.block and the message numbers are 0-based, so the table is indexed directly and message
    // m's entry is number m + 1.
    const std::int64_t blockStart = table[static_cast<std::size_t>(run.block)];
    const auto entryAt = [&](int entryNumber) {
        return blockStart + WordAt(file, EntryPos(blockStart, entryNumber));
    };
    // listCount is the number of messages in the block's list, so last + 1 == listCount means the
    // run reaches the block's last message.
    const bool lastInBlock = run.listCount == run.last + 1;

    MessageSpan span;
    span.entryWord = WordAt(file, EntryPos(blockStart, run.first + 1));
    // The plus one makes entryPos 1-based, as MessageSpan declares it.
    span.entryPos = EntryPos(blockStart, run.first + 1) + 1;
    span.start = blockStart + span.entryWord;
    // Entry number last + 2 belongs to the message right after the run.
    span.end = lastInBlock ? BlockEnd(file, table, korean, run.block) : entryAt(run.last + 2);

    if (span.end < span.start) {
        // The next entry is smaller: the message's own text closes with three
        // separators, so read up to the third.
        span.editable = false;
        span.end = EndAfterThirdSeparator(file, span.start);
    } else if (span.end == span.start) {
        // An empty message is shown together with the message after it; the
        // entry after that exists only when that message is not the block's last.
        span.editable = false;
        // When the message after the run is not the block's last, its end is the following entry;
        // when it is the last, its end is the block's end. When the run itself is the block's
        // last, end stays equal to start.
        if (run.last + 2 < run.listCount) {
            span.end = entryAt(run.last + 3);
        } else if (!lastInBlock) {
            span.end = BlockEnd(file, table, korean, run.block);
        }
    } else if (HasAnomaly(anomalies, run.block + 1, run.first)) {
        // The message right after a fall.
        span.editable = false;
    }

    const std::int64_t size = FileSize(file);
    // Clamping end against the clamped start keeps the span from being negative; any change makes
    // the span read-only.
    const std::int64_t start = std::clamp<std::int64_t>(span.start, 0, size);
    const std::int64_t end = std::clamp<std::int64_t>(span.end, start, size);
    if (start != span.start || end != span.end) {
        span.editable = false;
        span.start = start;
        span.end = end;
    }
    return span;
}

// ---------------------------------------------------------------- writing

ByteSpan Splice::Message(int k) const {
    // k is 0-based in starts, and the run's last message extends to the end of bytes.
    const auto from = static_cast<std::size_t>(starts[static_cast<std::size_t>(k)]);
    const auto to = k + 1 < count()
                        ? static_cast<std::size_t>(starts[static_cast<std::size_t>(k + 1)])
                        : bytes.size();
    return bytes.subspan(from, to - from);
}

SplicedFile SpliceBlocks(ByteSpan file, const BlockTable& table, bool korean,
                         std::span<const Splice> splices) {
    // An empty list of splices is refused with block 0.
    if (splices.empty()) {
        return Refused(LayoutError::RunOutsideBlock, 0);
    }
    std::vector<BlockPlan> plans = GroupByBlock(splices);
    std::int64_t cursor = 0;
    for (BlockPlan& plan : plans) {
        if (plan.block < 1 || plan.block > LastBlockNumber(korean) ||
            !FindRuns(file, table, korean, cursor, plan)) {
            return Refused(LayoutError::RunOutsideBlock, plan.block);
        }
        // The next block's header must lie after this block's last run, since the plans are in
        // block order.
        cursor = plan.runEnds.back();
    }
    // Entries are moved only after every block's runs have been found, because MoveEntries reads
    // runStarts and runEnds.
    for (BlockPlan& plan : plans) {
        MoveEntries(plan);
        if (const std::int64_t excess = EntriesExcess(plan.entries); excess > 0) {
            return Refused(LayoutError::OffsetTooLarge, plan.block, excess);
        }
    }
    // MoveBlocks needs every plan's delta, and the image is written only when no block start was
    // refused.
    SplicedFile result = MoveBlocks(table, korean, plans);
    if (result.error == LayoutError::None) {
        WriteImage(file, korean, plans, result.image);
    }
    return result;
}

void WriteTrailer(Bytes& image, const BlockTable& table) {
    // An image that already ends in the mark has its 20 bytes overwritten; otherwise it first
    // grows by 20 zero bytes.
    if (!HasTrailer(image)) {
        image.resize(image.size() + static_cast<std::size_t>(kTrailerSize));
    }
    const std::size_t at = image.size() - static_cast<std::size_t>(kTrailerSize);
    for (std::size_t j = 0; j < 4; ++j) {
        PutInt32(image, at + 4 * j, table[5 + j]);  // blocks 6 to 9
    }
    std::copy(kTrailerMark.begin(), kTrailerMark.end(), image.end() - 4);
}

}  // namespace velmora::store
