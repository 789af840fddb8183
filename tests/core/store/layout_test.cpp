#include "core/store/layout.h"

#include "core/store/file_io.h"

#include <gtest/gtest.h>

#include <numeric>

namespace velmora::store {
namespace {

// A block header with the given entries, followed by `bodySize` bytes of
// text in which the given positions (relative to the block) hold 0x05.
Bytes MakeBlock(const std::vector<std::uint16_t>& entries, std::size_t blockSize,
                const std::vector<std::size_t>& separators = {}) {
    Bytes block(blockSize, 'a');
    PutWord(block, 0, static_cast<std::uint16_t>(entries.size()));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        PutWord(block, 2 + 2 * i, entries[i]);
    }
    for (std::size_t pos : separators) {
        block[pos] = kSeparator;
    }
    return block;
}

struct TestFile {
    Bytes bytes;
    BlockTable table{};
};

// Lays blocks out from block 1 on; blocks not given start at the end of the
// message text, where their headers read as zeros (empty blocks).
TestFile Lay(const std::vector<Bytes>& blocks, bool trailer = false) {
    TestFile file;
    for (std::size_t k = 0; k < kBlockCount; ++k) {
        file.table[k] = static_cast<std::int32_t>(file.bytes.size());
        if (k < blocks.size()) {
            file.bytes.insert(file.bytes.end(), blocks[k].begin(), blocks[k].end());
        }
    }
    if (trailer) {
        file.bytes.resize(file.bytes.size() + 16, 0);
        file.bytes.insert(file.bytes.end(), kTrailerMark.begin(), kTrailerMark.end());
    }
    return file;
}

MessageSpan Locate(const TestFile& file, const MessageIndex& index, int block, int first, int last,
                   bool korean = false) {
    const int count =
        static_cast<int>(index.blocks[static_cast<std::size_t>(block)].entries.size());
    return LocateMessages(file.bytes, file.table, korean, index.anomalies,
                          {block, first, last, count});
}

TEST(StoreMessageIndex, ReadsEveryHeaderAndRecordsFallsInOrder) {
    const TestFile file = Lay(
        {MakeBlock({10, 30, 20, 40}, 50), MakeBlock({8, 12, 11}, 20), MakeBlock({6, 6, 9}, 12)});
    const MessageIndex index = IndexMessageFile(file.bytes, file.table, false);
    ASSERT_TRUE(index.complete());
    ASSERT_EQ(index.blocks.size(), 12u);
    EXPECT_EQ(index.blocks[0].entries, (std::vector<std::uint16_t>{10, 30, 20, 40}));
    EXPECT_EQ(index.blocks[1].start, 50);
    EXPECT_TRUE(index.blocks[5].entries.empty());  // header past the end reads as count 0
    EXPECT_EQ(index.anomalies, (std::vector<OffsetAnomaly>{{1, 2, 30}, {2, 2, 12}}));
    EXPECT_EQ(FormatOffsetAnomalies(index.anomalies), "1:2:30:2:2:12:");
    EXPECT_EQ(FormatOffsetAnomalies({}), "");
}

TEST(StoreMessageIndex, CountLimitIsNineHundredNinetyNine) {
    struct Case {
        std::uint16_t count;
        int overfull;
    };
    for (const Case c : {Case{999, 0}, Case{1000, 3}, Case{0xFFFF, 3}}) {
        const std::size_t entries = std::min<std::size_t>(c.count, 1000);
        Bytes third(2 + 2 * entries + 4, 'x');
        PutWord(third, 0, c.count);
        for (std::size_t i = 0; i < entries; ++i) {
            PutWord(third, 2 + 2 * i, static_cast<std::uint16_t>(third.size() - 4));
        }
        const TestFile file = Lay({MakeBlock({4}, 6), MakeBlock({4, 30, 5}, 8), third});
        const MessageIndex index = IndexMessageFile(file.bytes, file.table, false);
        EXPECT_EQ(index.overfullBlock, c.overfull) << c.count;
        // Blocks before the refused one are read, with their falls.
        EXPECT_EQ(index.blocks.size(), c.overfull ? 2u : 12u);
        EXPECT_EQ(index.anomalies.size(), 1u);
    }
}

TEST(StoreMessageIndex, KoreanEditionTakesTheEntriesAfterItsNineBlocksAsEmptyBlocks) {
    std::vector<Bytes> blocks(9, MakeBlock({4}, 6));
    blocks[0] = MakeBlock({6, 7}, 8);
    TestFile file = Lay(blocks);
    // What follows the nine starts: one points at a header start, one right
    // before the file, one at text that would claim too many messages.
    file.table[9] = -1;
    file.table[10] = 0;
    file.table[11] = 1;
    const MessageIndex index = IndexMessageFile(file.bytes, file.table, true);
    ASSERT_TRUE(index.complete());
    EXPECT_EQ(index.blocks[0].entries.size(), 2u);
    for (std::size_t k = 9; k < 12; ++k) {
        EXPECT_TRUE(index.blocks[k].entries.empty()) << k;
    }
    // Read as real blocks, the one at byte 1 claims 1536 messages.
    EXPECT_EQ(IndexMessageFile(file.bytes, file.table, false).overfullBlock, 12);
}

TEST(StoreMessageIndex, LocatesOrdinaryMessagesAndBlockEnds) {
    const TestFile file = Lay({MakeBlock({8, 12, 15}, 20), MakeBlock({6, 9}, 14)});
    const MessageIndex index = IndexMessageFile(file.bytes, file.table, false);
    const MessageSpan second = Locate(file, index, 0, 1, 1);
    EXPECT_EQ(second.start, 12);
    EXPECT_EQ(second.end, 15);
    EXPECT_EQ(second.entryWord, 12);
    EXPECT_EQ(second.entryPos, 5);  // 1-based position of the entry word
    EXPECT_TRUE(second.editable);
    // The last message of block 1 ends where block 2 starts.
    EXPECT_EQ(Locate(file, index, 0, 2, 2).end, 20);
    // A run of messages.
    const MessageSpan run = Locate(file, index, 0, 0, 2);
    EXPECT_EQ(run.start, 8);
    EXPECT_EQ(run.end, 20);
}

TEST(StoreMessageIndex, LastBlockEndsBeforeTheTrailerButKoreanBlockNineAtTheFileEnd) {
    std::vector<Bytes> blocks(11, MakeBlock({4}, 6));
    blocks.push_back(MakeBlock({6, 9}, 14));
    for (bool trailer : {false, true}) {
        const TestFile file = Lay(blocks, trailer);
        const MessageIndex index = IndexMessageFile(file.bytes, file.table, false);
        const MessageSpan last = Locate(file, index, 11, 1, 1);
        EXPECT_EQ(last.end, static_cast<std::int64_t>(file.bytes.size()) - (trailer ? 20 : 0));
        EXPECT_EQ(LastBlockSize(file.bytes, file.table, false), 14);
    }
    const TestFile korean = Lay(std::vector<Bytes>(9, MakeBlock({4}, 6)), true);
    const MessageIndex index = IndexMessageFile(korean.bytes, korean.table, true);
    EXPECT_EQ(Locate(korean, index, 8, 0, 0, true).end,
              static_cast<std::int64_t>(korean.bytes.size()));
    EXPECT_EQ(LastBlockSize(korean.bytes, korean.table, true), 6 + 20);
}

TEST(StoreMessageIndex, MessageBeforeAFallRunsToItsThirdSeparator) {
    // Entries 10, 30, 20, 40: message 2 (30..) ends before it starts, message 3
    // comes right after the fall.
    const TestFile file = Lay({MakeBlock({10, 30, 20, 40}, 50, {31, 33, 36, 44})});
    const MessageIndex index = IndexMessageFile(file.bytes, file.table, false);
    const MessageSpan second = Locate(file, index, 0, 1, 1);
    EXPECT_EQ(second.start, 30);
    EXPECT_EQ(second.end, 37);
    EXPECT_FALSE(second.editable);
    const MessageSpan third = Locate(file, index, 0, 2, 2);
    EXPECT_EQ(third.start, 20);
    EXPECT_EQ(third.end, 40);
    EXPECT_FALSE(third.editable);
    EXPECT_TRUE(Locate(file, index, 0, 0, 0).editable);
    EXPECT_TRUE(Locate(file, index, 0, 3, 3).editable);
}

TEST(StoreMessageIndex, ScanWithoutThreeSeparatorsStopsAtTheFileEnd) {
    const TestFile file = Lay({MakeBlock({8, 30, 20}, 40, {35})});
    const MessageIndex index = IndexMessageFile(file.bytes, file.table, false);
    const MessageSpan span = Locate(file, index, 0, 1, 1);
    EXPECT_EQ(span.end, static_cast<std::int64_t>(file.bytes.size()));
    EXPECT_FALSE(span.editable);
}

TEST(StoreMessageIndex, EmptyMessageIsShownWithTheNextOne) {
    const TestFile file = Lay({MakeBlock({10, 10, 14, 18, 18}, 24)});
    const MessageIndex index = IndexMessageFile(file.bytes, file.table, false);
    const MessageSpan empty = Locate(file, index, 0, 0, 0);
    EXPECT_EQ(empty.start, 10);
    EXPECT_EQ(empty.end, 14);
    EXPECT_FALSE(empty.editable);
    // Empty next-to-last message: the run goes to the end of the block.
    const MessageSpan nextToLast = Locate(file, index, 0, 3, 3);
    EXPECT_EQ(nextToLast.end, 24);
    EXPECT_FALSE(nextToLast.editable);
    // Empty last message: nothing to read, and nothing past the block.
    const TestFile endsEmpty = Lay({MakeBlock({6, 8}, 8), MakeBlock({4}, 6)});
    const MessageIndex endsEmptyIndex = IndexMessageFile(endsEmpty.bytes, endsEmpty.table, false);
    const MessageSpan last = Locate(endsEmpty, endsEmptyIndex, 0, 1, 1);
    EXPECT_EQ(last.start, 8);
    EXPECT_EQ(last.end, 8);
    EXPECT_FALSE(last.editable);
}

TEST(StoreMessageIndex, PositionsOutsideTheFileAreClampedAndNotEditable) {
    // The entry points past the end of a truncated file.
    TestFile file = Lay({MakeBlock({6, 500}, 10)});
    const MessageIndex index = IndexMessageFile(file.bytes, file.table, false);
    const MessageSpan span = Locate(file, index, 0, 1, 1);
    EXPECT_EQ(span.start, static_cast<std::int64_t>(file.bytes.size()));
    EXPECT_EQ(span.end, span.start);
    EXPECT_FALSE(span.editable);
    // The next block's start lies past the end of the file.
    file.table[1] = 5000;
    const MessageSpan toNext = Locate(file, index, 0, 0, 0);
    EXPECT_EQ(toNext.end, 10);  // stops at the file's end
    EXPECT_FALSE(toNext.editable);
}

TEST(StoreMessageIndex, TrailerIsRecognisedByItsMark) {
    Bytes file(16, 0);
    file.insert(file.end(), kTrailerMark.begin(), kTrailerMark.end());
    EXPECT_TRUE(HasTrailer(file));
    file.back() = 0x1C;
    EXPECT_FALSE(HasTrailer(file));
    // A file too short to hold a trailer has none, whatever it ends in.
    EXPECT_FALSE(HasTrailer(Bytes{1, 2, 0x1A, 0x44, 0x58, 0x1B}));
}

// The one sweep gives the ends the scan gives, from every position of a file.
TEST(StoreSeparators, OneSweepAgreesWithTheScanFromEveryPosition) {
    const Bytes file = {'a', 5, 5, 'b', 5, 'c', 5, 5, 5, 'd', 5, 'e'};
    std::vector<std::int64_t> every(file.size() + 2);
    std::iota(every.rbegin(), every.rend(), -1);  // in any order
    const std::vector<std::int64_t> ends = EndsAfterThirdSeparator(file, every);
    ASSERT_EQ(ends.size(), every.size());
    for (std::size_t q = 0; q < every.size(); ++q) {
        EXPECT_EQ(ends[q], EndAfterThirdSeparator(file, every[q])) << every[q];
    }
    EXPECT_EQ(EndAfterThirdSeparator(file, 0), 5);
    EXPECT_EQ(EndAfterThirdSeparator(file, 8), 12);  // fewer than three left: the file's end
}

// The read-back reader finds each message as the viewer finds a single one: by its header
// range, or up to its third 0x05 before a fall.
TEST(StoreMessageReader, ReadsEachMessageAsTheViewerDoes) {
    const TestFile file =
        Lay({MakeBlock({10, 30, 20, 40}, 50, {31, 33, 36, 44}), MakeBlock({8, 12, 15}, 20)}, true);
    const MessageIndex index = IndexMessageFile(file.bytes, file.table, false);
    const MessageReader reader(file.bytes, file.table, false, index);
    for (int k = 1; k <= 2; ++k) {
        const int count = index.blocks[static_cast<std::size_t>(k - 1)].count();
        for (int i = 1; i <= count; ++i) {
            const MessageSpan span = Locate(file, index, k - 1, i - 1, i - 1);
            const ByteSpan message = reader.Message(k, i);
            EXPECT_EQ(message.data() - file.bytes.data(), span.start) << k << ":" << i;
            EXPECT_EQ(static_cast<std::int64_t>(message.size()), span.end - span.start)
                << k << ":" << i;
        }
    }
}

}  // namespace
}  // namespace velmora::store
