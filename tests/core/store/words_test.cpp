/*
 * Tests the little-endian word helpers: WordValue reads a stored signed 16-bit word as 0 to 65535
 * and StoredWord folds such a value back to the same bit pattern, reads give zero for any byte
 * outside the buffer, and the put functions write the low byte first.
 */
#include "core/store/words.h"

#include <gtest/gtest.h>

#include <array>

namespace velmora::store {
namespace {

TEST(StoreWords, WordValueReadsUnsignedAndStoredWordKeepsTheBitPattern) {
    EXPECT_EQ(WordValue(-1), 65535);
    EXPECT_EQ(WordValue(-32768), 32768);
    EXPECT_EQ(WordValue(5), 5);
    EXPECT_EQ(StoredWord(65535), -1);
    // 40000 is above 32767, so it comes back as 40000 - 65536 = -25536.
    EXPECT_EQ(StoredWord(40000), -25536);
    EXPECT_EQ(StoredWord(100), 100);
    EXPECT_EQ(StoredWord(-1), -1);
    for (std::int32_t value : {0, 1, 32767, 32768, 65535}) {
        EXPECT_EQ(WordValue(StoredWord(value)), value);
    }
}

TEST(StoreWords, ReadsOutsideTheBufferGiveZeros) {
    const std::array<std::uint8_t, 5> bytes = {0x34, 0x12, 0x78, 0x56, 0xFF};
    EXPECT_EQ(WordAt(bytes, 0), 0x1234);
    EXPECT_EQ(Int32At(bytes, 0), 0x56781234);
    EXPECT_EQ(WordAt(bytes, 4), 0x00FF);  // half inside
    EXPECT_EQ(WordAt(bytes, 5), 0);
    // Offset -1 takes its low byte from outside the buffer, so zero, and its high byte from
    // bytes[0], giving 0x3400.
    EXPECT_EQ(WordAt(bytes, -1), 0x3400);
    EXPECT_EQ(Int32At(bytes, -100), 0);
}

TEST(StoreWords, PutWritesLittleEndian) {
    std::array<std::uint8_t, 6> bytes{};
    PutWord(bytes, 0, 0xBEEF);
    PutInt32(bytes, 2, -2);
    EXPECT_EQ(bytes, (std::array<std::uint8_t, 6>{0xEF, 0xBE, 0xFE, 0xFF, 0xFF, 0xFF}));
}

}  // namespace
}  // namespace velmora::store
