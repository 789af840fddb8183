/*
 * Checks parsing of the start offset, the verdict CheckBlockTable gives on twelve block starts,
 * and reading the table from an executable. A table must begin at 0. Starts that rise throughout
 * are the PK edition, one fall right after the ninth entry is the Korean edition, and any other
 * fall is an error. Block sizes come from differences of rising starts.
 */
#include "core/store/block_table.h"

#include <gtest/gtest.h>

#include "support/fixtures.h"

namespace velmora::store {
namespace {

// Starts run from 0 to 1100, a hundred apart, so every block but the last is 100 bytes.
BlockTable Rising() {
    return {0, 100, 200, 300, 400, 500, 600, 700, 800, 900, 1000, 1100};
}

TEST(StoreStartOffset, AcceptsOnlyPlainDecimalNumbersThatFit) {
    // Surrounding spaces are trimmed and only ASCII digits up to 2147483647 are accepted. A sign,
    // hex, an inner space, a decimal point, overflow or full-width digits all give nothing.
    EXPECT_EQ(ParseStartOffset(u"1949984"), 1949984);
    EXPECT_EQ(ParseStartOffset(u"  9264892 "), 9264892);
    EXPECT_EQ(ParseStartOffset(u"0"), 0);
    EXPECT_EQ(ParseStartOffset(u"2147483647"), 2147483647);
    for (const char16_t* bad : {u"", u"   ", u"-1", u"+5", u"12a", u"0x10", u"1 2", u"1.5",
                                u"2147483648", u"99999999999999999999", u"１２"}) {
        EXPECT_FALSE(ParseStartOffset(bad).has_value()) << std::u16string(bad).size();
    }
}

TEST(StoreBlockTable, RisingTableIsThePkEditionWithBlockSizes) {
    const TableCheck check = CheckBlockTable(Rising());
    EXPECT_EQ(check.verdict, TableVerdict::PkEdition);
    EXPECT_EQ(check.sizedBlocks, 12);
    EXPECT_EQ(check.sizes[0], 100);
    EXPECT_EQ(check.sizes[10], 100);
    EXPECT_EQ(check.sizes[11], 1100);  // the last start, until the file completes it
}

TEST(StoreBlockTable, EqualEntriesAreEmptyBlocks) {
    // Twelve equal starts of 0 never fall, so they give empty blocks.
    const TableCheck check = CheckBlockTable(BlockTable{});
    EXPECT_EQ(check.verdict, TableVerdict::PkEdition);
    EXPECT_EQ(check.sizes[3], 0);
}

TEST(StoreBlockTable, SecondBlockStartLimitAndFirstEntry) {
    BlockTable table = Rising();
    // The second start may be at most 65535, and the later starts rise from it one by one to keep
    // the table rising.
    table[1] = 65535;
    for (std::size_t k = 2; k < table.size(); ++k) {
        table[k] = 65535 + static_cast<std::int32_t>(k);
    }
    EXPECT_EQ(CheckBlockTable(table).verdict, TableVerdict::PkEdition);
    // 65536 is one past the limit.
    table[1] = 65536;
    EXPECT_EQ(CheckBlockTable(table).verdict, TableVerdict::BadStartOffset);

    // A negative second entry passes the limit (signed) and then falls.
    table = Rising();
    table[1] = -5;
    EXPECT_EQ(CheckBlockTable(table).verdict, TableVerdict::BadBlockOffsets);

    table = Rising();
    // A first start other than 0 is refused.
    table[0] = 4;
    EXPECT_EQ(CheckBlockTable(table).verdict, TableVerdict::BadStartOffset);
}

TEST(StoreBlockTable, FallAfterTheNinthEntryIsTheKoreanEdition) {
    BlockTable table = Rising();
    // Start 9 (value 5) falls below start 8 (value 800), so only the first nine blocks are sized
    // and the entries after them are ignored.
    table[9] = 5;
    table[10] = 7000;  // rising again afterwards changes nothing
    table[11] = std::numeric_limits<std::int32_t>::min();
    const TableCheck check = CheckBlockTable(table);
    EXPECT_EQ(check.verdict, TableVerdict::KoreanEdition);
    EXPECT_EQ(check.sizedBlocks, 9);
    EXPECT_EQ(check.sizes[7], 100);
    EXPECT_EQ(check.sizes[8], 800);  // block 9's start, completed from the file later

    const TableCheck korean = CheckBlockTable(testing::KoreanExecutableTable());
    EXPECT_EQ(korean.verdict, TableVerdict::KoreanEdition);
}

TEST(StoreBlockTable, FallAnywhereElseIsAnError) {
    // Falls at indices 2, 5, 8, 10 and 11 are all errors; only a fall at index 9 marks the Korean
    // edition.
    for (std::size_t k : {2u, 5u, 8u, 10u, 11u}) {
        BlockTable table = Rising();
        table[k] = table[k - 1] - 1;
        EXPECT_EQ(CheckBlockTable(table).verdict, TableVerdict::BadBlockOffsets) << k;
    }
    BlockTable extreme = Rising();
    // 1000 minus INT32_MIN would overflow a 32-bit difference, yet the check must still see a
    // fall.
    extreme[10] = std::numeric_limits<std::int32_t>::min();  // no overflow on the way
    EXPECT_EQ(CheckBlockTable(extreme).verdict, TableVerdict::BadBlockOffsets);
}

TEST(StoreBlockTable, ReadsTheTableAtTheStartOffset) {
    testing::TempDir dir;
    const auto pair = testing::WritePkPair(dir.path());
    // WritePkPair writes an executable whose table at startOffset matches the block starts of the
    // PK message file.
    const auto table = ReadBlockTableAt(pair.exe, pair.startOffset);
    ASSERT_TRUE(table.has_value());
    const auto image = testing::BuildMessageFile(testing::PkBlocks(), true);
    EXPECT_EQ(*table, image.blockStarts);
    EXPECT_FALSE(ReadBlockTableAt(dir.path() / "missing.exe", 0).has_value());
}

}  // namespace
}  // namespace velmora::store
