// Reads the written sample files back with plain little-endian reads, so a layout fault in
// the builder shows up here rather than as a confusing failure in the editor's own tests.
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <ostream>
#include <set>
#include <string>

namespace velmora::testing {
namespace {

// Little-endian read: bytes 0x34 0x12 give 0x1234. at() throws std::out_of_range past the end, so
// a short image fails the test rather than reading beyond the buffer.
std::uint16_t U16At(const Bytes& bytes, std::size_t position) {
    return static_cast<std::uint16_t>(bytes.at(position) | (bytes.at(position + 1) << 8));
}

// Assembles the four bytes least significant first and only then reinterprets them as signed, so
// FF FF FF FF reads as -1.
std::int32_t I32At(const Bytes& bytes, std::size_t position) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        value |= static_cast<std::uint32_t>(bytes.at(position + i)) << (8 * i);
    }
    return static_cast<std::int32_t>(value);
}

// Entry k is the 32-bit value at startOffset + 4k, so entry 0 of a PK image at start A sits at
// byte 1949984.
std::array<std::int32_t, 12> TableAt(const Bytes& exe, std::int32_t startOffset) {
    std::array<std::int32_t, 12> table{};
    for (std::size_t k = 0; k < table.size(); ++k) {
        table[k] = I32At(exe, static_cast<std::size_t>(startOffset) + 4 * k);
    }
    return table;
}

// Messages shorter than three bytes fail too, since they cannot hold the closing run of three 0x05
// bytes.
bool EndsInEndRun(const Bytes& message) {
    return message.size() >= 3 && message[message.size() - 3] == 0x05 &&
           message[message.size() - 2] == 0x05 && message[message.size() - 1] == 0x05;
}

// Walks the block headers of `file` and cuts each message by its offsets; the first
// `blockCount` blocks are checked, the last one ending at `messagesEnd`.
::testing::AssertionResult BlocksMatch(const Bytes& file, const std::array<std::int32_t, 12>& table,
                                       std::size_t blockCount, std::size_t messagesEnd,
                                       const std::vector<BlockMessages>& expected) {
    // Block k spans from its table start to the next block's start; the last checked block ends at
    // messagesEnd instead, which the caller sets to exclude any trailer.
    for (std::size_t k = 0; k < blockCount; ++k) {
        const auto start = static_cast<std::size_t>(table[k]);
        const std::size_t end =
            k + 1 < blockCount ? static_cast<std::size_t>(table[k + 1]) : messagesEnd;
        // A block begins with its 16-bit message count, followed by one 16-bit offset per message,
        // each relative to the block start.
        const std::size_t count = U16At(file, start);
        const std::string where = "block " + std::to_string(k + 1);
        if (count != expected[k].size()) {
            return ::testing::AssertionFailure() << where << " header count " << count;
        }
        // Offsets are 16 bits wide, so a block of 65536 bytes or more could not address all its
        // messages.
        if (end - start >= 65536) {
            return ::testing::AssertionFailure() << where << " is " << end - start << " bytes";
        }
        // The first message must follow the header of 2 + 2*count bytes directly: with 3 messages
        // its offset is 8.
        if (count > 0 && U16At(file, start + 2) != 2 + 2 * count) {
            return ::testing::AssertionFailure() << where << " first message not after header";
        }
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t from = start + U16At(file, start + 2 + 2 * i);
            // A message ends where the next one starts; the last ends at the block's end. With
            // offsets 8 and 20 in a 30-byte block, message 1 is bytes 8..19 and message 2 bytes
            // 20..29.
            const std::size_t to = i + 1 < count ? start + U16At(file, start + 4 + 2 * i) : end;
            const Bytes message(file.begin() + static_cast<std::ptrdiff_t>(from),
                                file.begin() + static_cast<std::ptrdiff_t>(to));
            if (message != expected[k][i] || !EndsInEndRun(message)) {
                return ::testing::AssertionFailure() << where << " message " << i + 1;
            }
        }
    }
    return ::testing::AssertionSuccess();
}

struct PkCase {
    std::int32_t startOffset;
    bool withTrailer;
};

// gtest calls this to show a failing case's parameter readably instead of as raw bytes.
void PrintTo(const PkCase& c, std::ostream* out) {
    *out << "start " << c.startOffset << (c.withTrailer ? ", trailer" : ", no trailer");
}

class PkPairTest : public ::testing::TestWithParam<PkCase> {};

TEST_P(PkPairTest, WritesRisingTableAndMatchingBlocks) {
    TempDir dir;
    PkOptions options;
    options.startOffset = GetParam().startOffset;
    options.withTrailer = GetParam().withTrailer;
    const GamePair pair = WritePkPair(dir.path(), options);
    EXPECT_EQ(pair.startOffset, options.startOffset);

    const Bytes exe = ReadFile(pair.exe);
    // The PK string lists reach this far, so a shorter image would leave them cut off.
    ASSERT_GE(exe.size(), 1978000u);
    EXPECT_EQ(exe[0], 'M');
    EXPECT_EQ(exe[1], 'Z');
    // The table must start at 0 and rise strictly, so every block has a positive length.
    const auto table = TableAt(exe, options.startOffset);
    EXPECT_EQ(table[0], 0);
    for (std::size_t k = 1; k < table.size(); ++k) {
        EXPECT_LT(table[k - 1], table[k]) << "entry " << k;
    }

    const Bytes msg = ReadFile(pair.msg);
    std::size_t messagesEnd = msg.size();
    if (options.withTrailer) {
        // The trailer is the file's last 20 bytes: table entries 5 to 8, then the four mark bytes.
        messagesEnd -= 20;
        for (std::size_t j = 0; j < 4; ++j) {
            EXPECT_EQ(I32At(msg, messagesEnd + 4 * j), table[5 + j]) << "trailer entry " << j;
        }
        EXPECT_EQ(Bytes(msg.end() - 4, msg.end()), (Bytes{0x1A, 0x44, 0x58, 0x1B}));
    }
    const auto expected = PkBlocks(options);
    EXPECT_TRUE(BlocksMatch(msg, table, 12, messagesEnd, expected));

    // If any two sample messages were equal, a message cut at the wrong offsets could still match
    // by chance; the set's size equals the total only when all of them differ.
    std::set<Bytes> distinct;
    std::size_t total = 0;
    for (const auto& block : expected) {
        distinct.insert(block.begin(), block.end());
        total += block.size();
    }
    EXPECT_EQ(distinct.size(), total);
}

std::string PkCaseName(const ::testing::TestParamInfo<PkCase>& info) {
    // Any offset other than start A is named StartB.
    const std::string offset = info.param.startOffset == kPkStartOffsetA ? "StartA" : "StartB";
    return offset + (info.param.withTrailer ? "WithTrailer" : "WithoutTrailer");
}

// Three combinations are run: start A with and without trailer, and start B with trailer.
INSTANTIATE_TEST_SUITE_P(StartOffsets, PkPairTest,
                         ::testing::Values(PkCase{kPkStartOffsetA, true},
                                           PkCase{kPkStartOffsetB, true},
                                           PkCase{kPkStartOffsetA, false}),
                         PkCaseName);

TEST(KoreanPairTest, HasExactBlocksAndTableFallingAfterEntry8) {
    TempDir dir;
    const GamePair pair = WriteKoreanPair(dir.path());
    EXPECT_EQ(pair.startOffset, 9264892);

    const Bytes exe = ReadFile(pair.exe);
    ASSERT_EQ(exe.size(), 9264892u + 64);
    const auto table = TableAt(exe, 9264892);
    const std::array<std::int32_t, 9> starts = {0,      10192,  48258,  56690, 85895,
                                                121794, 166959, 207810, 247121};
    const std::array<std::uint16_t, 9> counts = {77, 296, 56, 183, 500, 307, 348, 586, 177};
    for (std::size_t k = 0; k < starts.size(); ++k) {
        EXPECT_EQ(table[k], starts[k]) << "entry " << k;
    }
    // The table's entries 9 to 11 hold the data that follows the nine starts, so entry 9 is not a
    // block start and lies below entry 8.
    EXPECT_LT(table[9], table[8]);

    const Bytes msg = ReadFile(pair.msg);
    ASSERT_EQ(msg.size(), 281553u);
    for (std::size_t k = 0; k < starts.size(); ++k) {
        EXPECT_EQ(U16At(msg, static_cast<std::size_t>(starts[k])), counts[k]) << "block " << k + 1;
    }
    // No trailer here, so block 9 runs to the end of the file.
    EXPECT_TRUE(BlocksMatch(msg, table, 9, msg.size(), KoreanBlocks()));
}

TEST(Cp949Test, EncodesWithTheWindowsTableAndRejectsUnmappableText) {
    EXPECT_EQ(Cp949("가한국"), (Bytes{0xB0, 0xA1, 0xC7, 0xD1, 0xB1, 0xB9}));
    // 똠 lies outside KS X 1001; only the Windows extension maps it.
    EXPECT_EQ(Cp949("똠"), (Bytes{0x8C, 0x63}));
    EXPECT_THROW(Cp949("\xF0\x9F\x98\x80"), std::runtime_error);
}

}  // namespace
}  // namespace velmora::testing
