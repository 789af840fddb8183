// Writing blocks of message bytes back into a file image: the splice that moves the blocks'
// entries and starts in one pass over the file, and the PK edition's trailer.
#include <algorithm>
#include <vector>

#include "core/store/layout.h"
#include "core/store/layout_positions.h"

namespace velmora::store {

using layout_positions::FileSize;
using layout_positions::TableEntry;

namespace {

void Append(Bytes& out, ByteSpan file, std::int64_t from, std::int64_t to) {
    out.insert(out.end(), file.begin() + from, file.begin() + to);
}

void AppendWord(Bytes& out, std::int64_t value) {
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

// How far a value lies outside lowest ... highest; 0 inside.
std::int64_t Excess(std::int64_t value, std::int64_t lowest, std::int64_t highest) {
    return value > highest ? value - highest : (value < lowest ? lowest - value : 0);
}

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

Unexpected<RewriteRefusal> Refused(RefusalKind kind, int block, std::int64_t excess = 0) {
    return Unexpected(RewriteRefusal{kind, block, excess});
}

// The runs grouped by block, each group by first message.
std::vector<BlockPlan> GroupByBlock(std::span<const Splice> splices) {
    std::vector<const Splice*> order;
    order.reserve(splices.size());
    for (const Splice& s : splices) {
        order.push_back(&s);
    }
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
    plan.header = ReadBlockHeader(file, TableEntry(table, plan.block));
    plan.end = BlockEnd(file, table, korean, plan.block - 1);
    const BlockHeader& header = plan.header;
    if (!header.Inside(file) || header.start < cursor || plan.end > FileSize(file)) {
        return false;
    }
    std::int64_t previous = header.end();
    for (const Splice* run : plan.runs) {
        const int after = run->first + run->count();  // the first message after the run
        if (run->first < 1 || run->count() < 1 || after - 1 > header.count()) {
            return false;
        }
        const std::int64_t start = header.entry(run->first);
        const std::int64_t end = after <= header.count() ? header.entry(after) : plan.end;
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
    plan.entries.assign(header.entries.begin(), header.entries.end());
    std::int64_t delta = 0;
    for (std::size_t r = 0; r < plan.runs.size(); ++r) {
        const Splice& run = *plan.runs[r];
        const auto first = static_cast<std::size_t>(run.first - 1);
        const std::int64_t runEntry = header.entries[first] + delta;
        for (std::size_t k = 0; k < run.starts.size(); ++k) {
            plan.entries[first + k] = runEntry + run.starts[k];
        }
        delta +=
            static_cast<std::int64_t>(run.bytes.size()) - (plan.runEnds[r] - plan.runStarts[r]);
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
    std::int64_t excess = 0;
    for (const std::int64_t e : entries) {
        excess = std::max(excess, Excess(e, 0, kMaxEntry));
    }
    return excess;
}

// Every block after a spliced one moves by the change in length of the blocks before it.
// Block 2 must stay within 65535 or the table is refused at the next load.
Result<SplicedFile, RewriteRefusal> MoveBlocks(const BlockTable& table, bool korean,
                                               const std::vector<BlockPlan>& plans) {
    SplicedFile moved;
    moved.table = table;
    std::int64_t delta = 0;
    auto plan = plans.begin();
    for (int j = plans.front().block + 1; j <= LastBlockNumber(korean); ++j) {
        for (; plan != plans.end() && plan->block < j; ++plan) {
            delta += plan->delta;
        }
        const std::int64_t start = TableEntry(table, j) + delta;
        const std::int64_t limit = j == 2 ? kMaxSecondBlockStart : kMaxBlockStart;
        if (const std::int64_t excess = Excess(start, 0, limit); excess > 0) {
            return Refused(RefusalKind::BlockStartTooLarge, j, excess);
        }
        moved.table[static_cast<std::size_t>(j - 1)] = static_cast<std::int32_t>(start);
    }
    return moved;
}

void WriteImage(ByteSpan file, bool korean, const std::vector<BlockPlan>& plans, Bytes& image) {
    std::int64_t growth = 0;
    for (const BlockPlan& plan : plans) {
        growth += plan.delta;
    }
    image.reserve(static_cast<std::size_t>(std::max<std::int64_t>(FileSize(file) + growth, 0) +
                                           kTrailerSize));
    std::int64_t cursor = 0;
    for (const BlockPlan& plan : plans) {
        Append(image, file, cursor, plan.header.start + 2);  // everything before, the count
        for (const std::int64_t e : plan.entries) {
            AppendWord(image, e);
        }
        cursor = plan.header.end();
        for (std::size_t r = 0; r < plan.runs.size(); ++r) {
            Append(image, file, cursor, plan.runStarts[r]);
            image.insert(image.end(), plan.runs[r]->bytes.begin(), plan.runs[r]->bytes.end());
            cursor = plan.runEnds[r];
        }
    }
    const BlockPlan& last = plans.back();
    Append(image, file, cursor, last.block == LastBlockNumber(korean) ? last.end : FileSize(file));
}

}  // namespace

ByteSpan Splice::Message(int k) const {
    const auto from = static_cast<std::size_t>(starts[static_cast<std::size_t>(k)]);
    const auto to = k + 1 < count()
                        ? static_cast<std::size_t>(starts[static_cast<std::size_t>(k + 1)])
                        : bytes.size();
    return bytes.subspan(from, to - from);
}

Result<SplicedFile, RewriteRefusal> SpliceBlocks(ByteSpan file, const BlockTable& table,
                                                 bool korean, std::span<const Splice> splices) {
    if (splices.empty()) {
        return Refused(RefusalKind::RunOutsideBlock, 0);
    }
    std::vector<BlockPlan> plans = GroupByBlock(splices);
    std::int64_t cursor = 0;
    for (BlockPlan& plan : plans) {
        if (plan.block < 1 || plan.block > LastBlockNumber(korean) ||
            !FindRuns(file, table, korean, cursor, plan)) {
            return Refused(RefusalKind::RunOutsideBlock, plan.block);
        }
        cursor = plan.runEnds.back();
    }
    for (BlockPlan& plan : plans) {
        MoveEntries(plan);
        if (const std::int64_t excess = EntriesExcess(plan.entries); excess > 0) {
            return Refused(RefusalKind::OffsetTooLarge, plan.block, excess);
        }
    }
    Result<SplicedFile, RewriteRefusal> result = MoveBlocks(table, korean, plans);
    if (result) {
        WriteImage(file, korean, plans, result->image);
    }
    return result;
}

void WriteTrailer(Bytes& image, const BlockTable& table) {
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
