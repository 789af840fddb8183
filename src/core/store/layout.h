// The layout of the message file, in one place: reading the block headers into an index
// (layout_index.cpp: blocks, offset entries, falls), where each message lies
// (layout_messages.cpp), and writing blocks of message bytes back into a file image with its
// new block table (layout_splice.cpp). The viewer, every rewrite, Direct Copy and Data Transfer
// go through it.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/result/result.h"
#include "core/store/block_table.h"
#include "core/store/file_io.h"
#include "core/store/rewrite_refusal.h"
#include "core/store/words.h"

namespace velmora::store {

inline constexpr std::int32_t kMaxMessagesPerBlock = 999;
inline constexpr std::int64_t kTrailerSize = 20;
inline constexpr std::array<std::uint8_t, 4> kTrailerMark = {0x1A, 0x44, 0x58, 0x1B};
inline constexpr std::uint8_t kSeparator = 0x05;
// What a rebuilt file must still fit: offset entries are 16-bit, block starts signed 32-bit
// (block 2's start at most kMaxSecondBlockStart).
inline constexpr std::int64_t kMaxEntry = 0xFFFF;
inline constexpr std::int64_t kMaxBlockStart = std::numeric_limits<std::int32_t>::max();
// A message's offset entry counts from its block's start in 16 bits, so a block holds at most
// this many bytes.
inline constexpr std::int64_t kMaxBlockBytes = kMaxEntry;

// ---------------------------------------------------------------- reading

// A PK message file may end in a 20-byte trailer closed by the mark.
bool HasTrailer(ByteSpan file);
// The image ends in a trailer that holds the starts of blocks 6 to 9 of `table`.
bool TrailerHolds(ByteSpan image, const BlockTable& table);

// An offset entry followed by a smaller one: block and entry number are
// 1-based, `offset` is the entry's value.
struct OffsetAnomaly {
    int block = 0;
    int entry = 0;
    std::int32_t offset = 0;
    friend bool operator==(const OffsetAnomaly&, const OffsetAnomaly&) = default;
};

// A block's header: the count word at `start`, then one 16-bit offset entry a message,
// relative to `start`.
struct BlockHeader {
    std::int64_t start = 0;
    std::vector<std::uint16_t> entries;  // one per message; the count is entries.size()

    int count() const { return static_cast<int>(entries.size()); }
    // Where message i (1-based) starts in the file.
    std::int64_t entry(int i) const { return start + entries[static_cast<std::size_t>(i - 1)]; }
    // One past the last entry.
    std::int64_t end() const { return start + 2 + 2 * static_cast<std::int64_t>(entries.size()); }
    // The count word and every entry lie inside the file.
    bool Inside(ByteSpan file) const {
        return start >= 0 && end() <= static_cast<std::int64_t>(file.size());
    }
};

// The header of the block at `start`; bytes past the end of the file read as zeros.
BlockHeader ReadBlockHeader(ByteSpan file, std::int64_t start);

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

// Where a message file is cut short: the first block whose header, messages or end (the
// next block's start) lie past the end of the file, and the length that block needs.
struct Truncation {
    int block = 0;            // 1-based
    std::int64_t needed = 0;  // the file must be at least this long for that block
};
std::optional<Truncation> FindTruncation(ByteSpan file, const BlockTable& table, bool korean,
                                         const MessageIndex& index);

// The first block (2 or later) whose header is broken (too many messages, or entries that
// fall) and whose start, as the executable's table gives it, does not follow the block before
// it: every block's last message closes with 0x05 right before the next block's start, and an
// empty block is just its count. Such a block start comes from the table, not from the message
// file. 0 when there is none.
int FirstMisplacedBlock(ByteSpan file, const BlockTable& table, bool korean,
                        const MessageIndex& index);

// The number of real blocks: 9 in the Korean edition, 12 in the PK edition.
int LastBlockNumber(bool korean);

// The anomaly list as the window keeps it: "block:entry:offset:" per anomaly.
std::string FormatOffsetAnomalies(const std::vector<OffsetAnomaly>& anomalies);

// Where the last message of block b (0-based) ends: the next block's start,
// or for the last block the end of the file (in the PK edition less the
// trailer).
std::int64_t BlockEnd(ByteSpan file, const BlockTable& table, bool korean, int b);

// Size of the last block, which the table cannot give: up to the end of the
// file, less the trailer in the PK edition.
std::int32_t LastBlockSize(ByteSpan file, const BlockTable& table, bool korean);

// The Korean edition's message file as a block table: the starts of store::kKoreanBlocks,
// then the end of the file for the entries the edition does not use.
BlockTable KoreanSourceTable(ByteSpan koreanFile);

// One past the third 0x05 from `from`, or the end of the file: where a message whose next
// entry falls below its own ends.
std::int64_t EndAfterThirdSeparator(ByteSpan file, std::int64_t from);

// The same answer for many positions of one file, in their order, found in one sweep that
// reads each byte at most once and only as far as the answers need.
std::vector<std::int64_t> EndsAfterThirdSeparator(ByteSpan file,
                                                  const std::vector<std::int64_t>& from);

// Message i (1-based) of block k (1-based) as a reader finds it: from its entry to the next
// one (the last to the block's end), or, when the next entry is smaller, up to its third
// 0x05; never outside the file. The first such fall finds the ends of all of them in one
// sweep, so reading every message stays linear in the size of the file.
class MessageReader {
  public:
    MessageReader(ByteSpan file, const BlockTable& table, bool korean, const MessageIndex& index);
    ByteSpan Message(int k, int i) const;

  private:
    struct Extent {
        std::int64_t start = 0;  // inside the file
        std::int64_t end = 0;    // by the header; before start after a fall
    };
    Extent HeaderExtent(int k, int i) const;
    std::size_t Slot(int k, int i) const;
    void FindFallEnds() const;

    ByteSpan file_;
    const MessageIndex& index_;
    int lastBlock_ = 0;
    std::array<std::int64_t, kBlockCount> blockEnds_{};
    std::array<std::size_t, kBlockCount + 1> firstSlots_{};  // of each block's messages
    mutable std::vector<std::int64_t> fallEnds_;             // by slot; empty until needed
};

// The largest message file the editor opens. Twelve blocks of at most 65,535 bytes of offsets
// each, plus the last messages that run past them, stay far below it; a larger file is not a
// message file, and none of it is read into the window.
inline constexpr std::uint64_t kMaxMessageFileBytes = 16u * 1024u * 1024u;

// A message ending in a separator and a lead byte has taken the next message's first byte.
bool EndsInStolenLeadByte(ByteSpan message);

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

// ---------------------------------------------------------------- writing

// New bytes for messages first ... first + starts.size() - 1 (1-based) of block `block`
// (1-based): message k of the run starts at starts[k] within `bytes`.
struct Splice {
    int block = 0;
    int first = 0;
    ByteSpan bytes;
    std::vector<std::int64_t> starts;
    int count() const { return static_cast<int>(starts.size()); }
    ByteSpan Message(int k) const;  // 0-based within the run
};

// The file with the splices in place and its table.
struct SplicedFile {
    Bytes image;
    BlockTable table{};
};

// Builds the file with the splices in place, in one pass over the file: every run's bytes
// replace the run's messages by its header; later entries of the block and later block
// starts move by the change in length; every other byte is copied as it was (bytes between
// a header and its first message, falling entries the runs do not disturb, and for blocks
// before the last a trailer). A splice of the last block drops what followed that block.
// Splices may come in any order; runs must not overlap.
// Refused as RunOutsideBlock (naming the block), OffsetTooLarge or BlockStartTooLarge (naming
// the block and its excess).
Result<SplicedFile, RewriteRefusal> SpliceBlocks(ByteSpan file, const BlockTable& table,
                                                 bool korean, std::span<const Splice> splices);

// Renews the 20-byte trailer (the table entries of blocks 6 to 9, then the mark):
// overwrites it when the image ends in the mark, else appends it.
void WriteTrailer(Bytes& image, const BlockTable& table);

}  // namespace velmora::store
