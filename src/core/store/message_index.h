#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/store/block_table.h"
#include "core/store/words.h"

namespace velmora::store {

inline constexpr std::int32_t kMaxMessagesPerBlock = 999;
inline constexpr std::int64_t kTrailerSize = 20;
inline constexpr std::array<std::uint8_t, 4> kTrailerMark = {0x1A, 0x44, 0x58, 0x1B};
inline constexpr std::uint8_t kSeparator = 0x05;

// A PK message file may end in a 20-byte trailer closed by the mark.
bool HasTrailer(ByteSpan file);

// An offset entry followed by a smaller one: block and entry number are
// 1-based, `offset` is the entry's value.
struct OffsetAnomaly {
    int block = 0;
    int entry = 0;
    std::int32_t offset = 0;
    friend bool operator==(const OffsetAnomaly&, const OffsetAnomaly&) = default;
};

struct BlockHeader {
    std::int64_t start = 0;
    std::vector<std::uint16_t> entries;  // one per message; the count is entries.size()
};

struct MessageIndex {
    std::vector<BlockHeader> blocks;  // the blocks read, in order
    std::vector<OffsetAnomaly> anomalies;
    int overfullBlock = 0;  // 1-based block whose count is above 999; 0 when all were read
    bool complete() const { return overfullBlock == 0; }
};

// Reads the header of every block. Stops at the first block that claims
// more than 999 messages; header bytes past the end of the file read as zeros.
// The Korean edition has nine blocks: its table entries 9 to 11 are other
// data of the executable, so blocks 10 to 12 are taken as empty.
MessageIndex IndexMessageFile(ByteSpan file, const BlockTable& table, bool korean);

// The anomaly list as the window keeps it: "block:entry:offset:" per anomaly.
std::string FormatBadOfs(const std::vector<OffsetAnomaly>& anomalies);

// Where the last message of block b (0-based) ends: the next block's start,
// or for the last block the end of the file (in the PK edition less the
// trailer).
std::int64_t BlockEnd(ByteSpan file, const BlockTable& table, bool korean, int b);

// Size of the last block, which the table cannot give: up to the end of the
// file, less the trailer in the PK edition.
std::int32_t LastBlockSize(ByteSpan file, const BlockTable& table, bool korean);

// Where a run of messages lies in the message file.
struct MessageSpan {
    std::int64_t start = 0;       // 0-based, first byte of the first message
    std::int64_t end = 0;         // 0-based, one past the last byte
    std::uint16_t entryWord = 0;  // the first message's offset entry
    std::int64_t entryPos = 0;    // 1-based file position of that entry
    bool editable = true;
};

struct MessageRun {
    int block = 0;  // 0-based
    int first = 0;  // 0-based message indices, first <= last
    int last = 0;
    int listCount = 0;  // messages in the block's list, trusted over the header
};

// Locates a run of messages. A message that ends before it starts (its next
// entry is smaller) runs to its third 0x05; an empty message takes the next
// one with it; either is not editable, and neither is the message right
// after a fall. Positions never leave the file.
MessageSpan LocateMessages(ByteSpan file, const BlockTable& table, bool korean,
                           const std::vector<OffsetAnomaly>& anomalies, const MessageRun& run);

}  // namespace velmora::store
