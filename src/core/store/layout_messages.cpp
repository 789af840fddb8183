// Where the messages lie in the message file: from an entry to the next, or after a fall up to
// the third separator; the reader that finds every message, and the runs the viewer shows.
#include <algorithm>
#include <cstring>
#include <numeric>
#include <utility>

#include "core/store/layout.h"
#include "core/store/layout_positions.h"

namespace velmora::store {

using layout_positions::EntryPos;
using layout_positions::FileSize;

namespace {

bool HasAnomaly(const std::vector<OffsetAnomaly>& anomalies, int block, int entry) {
    return std::any_of(anomalies.begin(), anomalies.end(), [&](const OffsetAnomaly& a) {
        return a.block == block && a.entry == entry;
    });
}

}  // namespace

std::int64_t EndAfterThirdSeparator(ByteSpan file, std::int64_t from) {
    int seen = 0;
    for (std::int64_t pos = std::max<std::int64_t>(from, 0); pos < FileSize(file); ++pos) {
        if (file[static_cast<std::size_t>(pos)] == kSeparator && ++seen == 3) {
            return pos + 1;
        }
    }
    return FileSize(file);
}

std::vector<std::int64_t> EndsAfterThirdSeparator(ByteSpan file,
                                                  const std::vector<std::int64_t>& from) {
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
        while (stale < held && found[stale] < at) {
            ++stale;
        }
        std::copy(found.begin() + static_cast<std::ptrdiff_t>(stale),
                  found.begin() + static_cast<std::ptrdiff_t>(held), found.begin());
        held -= stale;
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
        firstSlots_[slot + 1] =
            firstSlots_[slot] + static_cast<std::size_t>(index.blocks[slot].count());
    }
}

MessageReader::Extent MessageReader::HeaderExtent(int k, int i) const {
    const BlockHeader& header = index_.blocks[static_cast<std::size_t>(k - 1)];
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
    const std::int64_t blockStart = table[static_cast<std::size_t>(run.block)];
    const auto entryAt = [&](int entryNumber) {
        return blockStart + WordAt(file, EntryPos(blockStart, entryNumber));
    };
    const bool lastInBlock = run.listCount == run.last + 1;

    MessageSpan span;
    span.entryWord = WordAt(file, EntryPos(blockStart, run.first + 1));
    span.entryPos = EntryPos(blockStart, run.first + 1) + 1;
    span.start = blockStart + span.entryWord;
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
    const std::int64_t start = std::clamp<std::int64_t>(span.start, 0, size);
    const std::int64_t end = std::clamp<std::int64_t>(span.end, start, size);
    if (start != span.start || end != span.end) {
        span.editable = false;
        span.start = start;
        span.end = end;
    }
    return span;
}

}  // namespace velmora::store
