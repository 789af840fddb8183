/*
 * Reads the block headers of a message file into offset entries, records each entry followed by a
 * smaller one, and turns a run of messages into a byte span that stays inside the file.
 * IndexMessageFile walks the block table once, and its anomaly list is what LocateMessages later
 * checks. BlockEnd gives the end of a block's last message: the next table entry, or the file size
 * for the final real block. All header reads go through WordAt, so offsets past the file read as
 * zero instead of failing.
 */
#include "core/store/message_index.h"

#include <algorithm>

namespace velmora::store {

namespace {

std::int64_t FileSize(ByteSpan file) {
    return static_cast<std::int64_t>(file.size());
}

// Entry n (1-based) sits in the word right after the block's count word, so a block at 100 keeps
// entry 3 at 106.
std::int64_t EntryPos(std::int64_t blockStart, int entryNumber) {
    return blockStart + 2 * static_cast<std::int64_t>(entryNumber);
}

bool HasAnomaly(const std::vector<OffsetAnomaly>& anomalies, int block, int entry) {
    return std::any_of(anomalies.begin(), anomalies.end(), [&](const OffsetAnomaly& a) {
        return a.block == block && a.entry == entry;
    });
}

// One past the third separator from `from`, or the end of the file.
std::int64_t EndAfterThirdSeparator(ByteSpan file, std::int64_t from) {
    int seen = 0;
    // A negative `from` starts the search at 0.
    for (std::int64_t pos = std::max<std::int64_t>(from, 0); pos < FileSize(file); ++pos) {
        if (file[static_cast<std::size_t>(pos)] == kSeparator && ++seen == 3) {
            // For example, from 8 with separators at 10, 12 and 15 the result is 16.
            return pos + 1;
        }
    }
    // With fewer than three separators the text runs to the end of the file.
    return FileSize(file);
}

}  // namespace

std::int64_t BlockEnd(ByteSpan file, const BlockTable& table, bool korean, int b) {
    if (b == kBlockCount - 1) {
        return FileSize(file) - (HasTrailer(file) ? kTrailerSize : 0);
    }
    // In the Korean edition the last real block runs to the file's end with no trailer taken off,
    // since the table entries after it are not block starts.
    if (b == kKoreanBlockCount - 1 && korean) {
        return FileSize(file);
    }
    return table[static_cast<std::size_t>(b + 1)];
}

bool HasTrailer(ByteSpan file) {
    // Once the file holds at least kTrailerSize bytes, its last four bytes are compared with
    // kTrailerMark.
    return file.size() >= static_cast<std::size_t>(kTrailerSize) &&
           std::equal(kTrailerMark.begin(), kTrailerMark.end(), file.end() - 4);
}

MessageIndex IndexMessageFile(ByteSpan file, const BlockTable& table, bool korean) {
    MessageIndex index;
    const int realBlocks = korean ? kKoreanBlockCount : kBlockCount;
    for (int k = 1; k <= kBlockCount; ++k) {
        const std::int64_t start = table[static_cast<std::size_t>(k - 1)];
        // Slots past the real blocks get an empty header that keeps the table start, so a complete
        // index holds one header per table slot.
        if (k > realBlocks) {
            index.blocks.push_back(BlockHeader{start, {}});
            continue;
        }
        // A start past the end of the file reads a count of 0 and gives an empty block.
        const std::int32_t count = WordAt(file, start);
        // Reading stops at the first overfull block, so index.blocks then holds only the blocks
        // before it.
        if (count > kMaxMessagesPerBlock) {
            index.overfullBlock = k;
            return index;
        }
        BlockHeader header{start, {}};
        header.entries.reserve(static_cast<std::size_t>(count));
        for (int i = 1; i <= count; ++i) {
            // Entries stay relative to the block start; LocateMessages adds blockStart when it
            // uses them.
            header.entries.push_back(WordAt(file, EntryPos(start, i)));
        }
        // Entries 40, 90, 60 in block 2 give the anomaly {2, 2, 90}: entry 2 and its value,
        // because entry 3 is smaller.
        for (int i = 1; i < count; ++i) {
            const auto entry = header.entries[static_cast<std::size_t>(i - 1)];
            if (header.entries[static_cast<std::size_t>(i)] < entry) {
                index.anomalies.push_back({k, i, entry});
            }
        }
        index.blocks.push_back(std::move(header));
    }
    return index;
}

std::string FormatBadOfs(const std::vector<OffsetAnomaly>& anomalies) {
    std::string text;
    for (const auto& a : anomalies) {
        // Each anomaly ends in a colon, so {2, 5, 300} gives "2:5:300:" and an empty list gives an
        // empty string.
        text += std::to_string(a.block) + ":" + std::to_string(a.entry) + ":" +
                std::to_string(a.offset) + ":";
    }
    return text;
}

std::int32_t LastBlockSize(ByteSpan file, const BlockTable& table, bool korean) {
    const int last = korean ? kKoreanBlockCount - 1 : kBlockCount - 1;
    // The size is BlockEnd less the block's own table start, narrowed to 32 bits.
    return static_cast<std::int32_t>(BlockEnd(file, table, korean, last) -
                                     table[static_cast<std::size_t>(last)]);
}

MessageSpan LocateMessages(ByteSpan file, const BlockTable& table, bool korean,
                           const std::vector<OffsetAnomaly>& anomalies, const MessageRun& run) {
    const std::int64_t blockStart = table[static_cast<std::size_t>(run.block)];
    const auto entryAt = [&](int entryNumber) {
        // Takes a 1-based entry number and gives the absolute file position of that message.
        return blockStart + WordAt(file, EntryPos(blockStart, entryNumber));
    };
    // The run reaches the block's end when its last message is the final one in the list.
    const bool lastInBlock = run.listCount == run.last + 1;

    MessageSpan span;
    span.entryWord = WordAt(file, EntryPos(blockStart, run.first + 1));
    // One is added so that entryPos is 1-based, as MessageSpan documents.
    span.entryPos = EntryPos(blockStart, run.first + 1) + 1;
    span.start = blockStart + span.entryWord;
    // Otherwise the end is the start of the message after run.last, held by entry last+2: for last
    // = 4 that is entry 6, the start of message 5.
    span.end = lastInBlock ? BlockEnd(file, table, korean, run.block) : entryAt(run.last + 2);

    // The cases are tried in order. The fall check matches the 1-based block and takes run.first
    // as the anomaly's entry, because anomaly entry i falls to entry i+1, which holds 0-based
    // message i.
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
            // For last = 3 this reads entry 6, the start of message 5, so message 4 joins the
            // span.
            span.end = entryAt(run.last + 3);
        } else if (!lastInBlock) {
            // When the run already ends the block, the span stays empty.
            span.end = BlockEnd(file, table, korean, run.block);
        }
    } else if (HasAnomaly(anomalies, run.block + 1, run.first)) {
        // The message right after a fall.
        span.editable = false;
    }

    const std::int64_t size = FileSize(file);
    // Start is kept in 0 to size, and end in start to size. With size 500, start 480 and end 520,
    // end becomes 500 and the span is no longer editable.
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
