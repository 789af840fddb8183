/*
 * Tests TransferBaseTexts, which puts the Korean messages before each block's first kept message
 * into blocks 6 to 8 of a PK message image, and VerifyTransfer, which checks a result against the
 * inputs that made it. The fixtures build both files from lists of messages: Lay turns such lists
 * into an image and its table, and WithKoreanTexts edits PK lists into what a transfer must give,
 * so an expected result is Lay of those lists. The tests compare whole images and tables, trace
 * offset shifts, check that a second transfer changes nothing and list the refused inputs with
 * their kind and block.
 */
#include "core/transfer/transfer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <numeric>

#include "core/store/words.h"
#include "support/fixtures.h"

namespace velmora::transfer {
namespace {

using store::BlockTable;
using store::RefusalKind;
using testing::Bytes;
using Blocks = std::vector<testing::BlockMessages>;
using Counts = std::array<int, 12>;

const Counts kDefaultCounts = testing::PkOptions{}.counts;  // 345, 345, 800 in blocks 6 to 8

// Built once on first use and shared by every test; KoreanFile lays these same lists out without a
// trailer.
const Blocks& KoreanBlocks() {
    static const Blocks blocks = testing::KoreanBlocks();
    return blocks;
}

const Bytes& KoreanFile() {
    static const Bytes file = testing::BuildMessageFile(KoreanBlocks(), false).bytes;
    return file;
}

Blocks PkBlocks(const Counts& counts) {
    testing::PkOptions options;
    options.counts = counts;
    return testing::PkBlocks(options);
}

// An image and the table that locates its blocks: entry b - 1 is the byte offset where block b
// starts, and there a count word is followed by one offset entry for each message.
struct File {
    Bytes image;
    BlockTable table{};
};

File Lay(const Blocks& blocks, bool trailer) {
    const testing::MessageFileImage file = testing::BuildMessageFile(blocks, trailer);
    return {file.bytes, file.blockStarts};
}

// What a transfer must give: the PK blocks with the Korean messages 1 ... w - 1 in blocks
// 6 to 8, laid out afresh.
Blocks WithKoreanTexts(Blocks blocks) {
    for (int b = 6; b <= 8; ++b) {
        // Block lists are indexed from zero, so block b sits at b - 1 in both the Korean and the
        // PK lists.
        const auto& source = KoreanBlocks()[static_cast<std::size_t>(b - 1)];
        std::copy_n(source.begin(), FirstKeptMessage(b) - 1,
                    blocks[static_cast<std::size_t>(b - 1)].begin());
    }
    return blocks;
}

// Adds up, in 64 bits, the lengths of messages 1 to FirstKeptMessage(b) - 1 of block b, the ones a
// transfer replaces.
std::int64_t BytesOfReplacedMessages(const testing::BlockMessages& block, int b) {
    return std::accumulate(
        block.begin(), block.begin() + (FirstKeptMessage(b) - 1), std::int64_t{0},
        [](std::int64_t sum, const Bytes& m) { return sum + static_cast<std::int64_t>(m.size()); });
}

TransferResult TransferOf(const File& pk, const Bytes& korean = KoreanFile()) {
    return TransferBaseTexts(pk.image, pk.table, korean);
}

TEST(TransferBaseTexts, GivesThePkFileLaidOutAfreshWithTheKoreanTexts) {
    struct Case {
        const char* name;
        Counts counts;
        bool trailer;
    };
    // Indexes 5 to 7 are blocks 6 to 8. The refusals below put FirstKeptMessage at 235 for block 6
    // and 338 for block 8, so fewest leaves exactly one kept message in those blocks.
    Counts sameAsKorean = kDefaultCounts;
    sameAsKorean[5] = 307;
    sameAsKorean[6] = 348;
    sameAsKorean[7] = 586;
    Counts fewest = kDefaultCounts;
    fewest[5] = 235;
    fewest[6] = 338;
    fewest[7] = 338;
    const Case cases[] = {
        {"more PK messages in blocks 6 and 8, fewer in 7, with trailer", kDefaultCounts, true},
        {"the same, without trailer", kDefaultCounts, false},
        {"as many messages as the Korean blocks", sameAsKorean, true},
        {"one kept message a block", fewest, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Blocks blocks = PkBlocks(c.counts);
        const File before = Lay(blocks, c.trailer);
        const TransferResult rMade = TransferOf(before);
        ASSERT_TRUE(rMade.ok()) << static_cast<int>(rMade.error().kind) << " in block "
                                << rMade.error().block;
        const Transfer& r = *rMade;
        // The expected image always has a trailer, also for inputs laid out without one, so a
        // transfer writes it.
        const File expected = Lay(WithKoreanTexts(blocks), true);
        EXPECT_EQ(r.image, expected.image);
        EXPECT_EQ(r.table, expected.table);
        EXPECT_FALSE(r.droppedLastByte);

        // The Korean texts are longer: blocks 7 to 12 move by the running sum of the changes.
        std::int64_t moved = 0;
        // Message counts stay as in the PK file, so only text lengths move blocks: block j shifts
        // by the changes in blocks 6 to j - 1. Blocks 10 to 12 add nothing, as only 6 to 8 change;
        // for example, j = 7 adds the change of block 6 alone.
        for (int j = 7; j <= 12; ++j) {
            if (j <= 9) {
                const int b = j - 1;
                moved +=
                    BytesOfReplacedMessages(KoreanBlocks()[static_cast<std::size_t>(b - 1)], b) -
                    BytesOfReplacedMessages(blocks[static_cast<std::size_t>(b - 1)], b);
            }
            EXPECT_EQ(r.table[static_cast<std::size_t>(j - 1)],
                      before.table[static_cast<std::size_t>(j - 1)] + moved)
                << "block " << j;
        }
        // Without this the loop would also pass if no texts had changed and every shift were zero.
        EXPECT_GT(moved, 0);
    }
}

TEST(TransferBaseTexts, ExtraPkMessagesShiftTheKoreanEntriesByTwoBytesEach) {
    const File before = Lay(PkBlocks(kDefaultCounts), true);
    const TransferResult rMade = TransferOf(before);
    ASSERT_TRUE(rMade.ok());
    const Transfer& r = *rMade;
    const std::int64_t koreanStart = 207810;  // block 8: 586 Korean, 800 PK messages
    // Entries are offsets from the block start. PK block 8 has 800 entries against 586 in the
    // Korean one, so each Korean entry grows by 2 * (800 - 586) = 428 bytes.
    const std::int64_t pkStart = r.table[7];
    for (int i = 1; i < FirstKeptMessage(8); ++i) {
        EXPECT_EQ(store::WordAt(r.image, pkStart + 2 * i),
                  store::WordAt(KoreanFile(), koreanStart + 2 * i) + 2 * (800 - 586))
            << "entry " << i;
    }
    // Message 1 begins right after the count word and 800 entries: 2 + 1600 = 1602.
    EXPECT_EQ(store::WordAt(r.image, pkStart + 2), 2 + 2 * 800);
}

TEST(TransferBaseTexts, ASecondTransferChangesNothing) {
    const File before = Lay(PkBlocks(kDefaultCounts), false);
    const TransferResult firstMade = TransferOf(before);
    ASSERT_TRUE(firstMade.ok());
    const Transfer& first = *firstMade;
    // The first output, with the Korean texts in place and a trailer added, goes back in as the PK
    // file.
    const TransferResult secondMade = TransferOf({first.image, first.table});
    ASSERT_TRUE(secondMade.ok());
    const Transfer& second = *secondMade;
    EXPECT_EQ(second.image, first.image);
    EXPECT_EQ(second.table, first.table);
}

// Two spare bytes between block b's offset table and its first message.
File WithGapAfterHeader(const Blocks& blocks, int b) {
    File file = Lay(blocks, false);
    const std::int64_t start = file.table[static_cast<std::size_t>(b - 1)];
    const int count = store::WordAt(file.image, start);
    // Entries are offsets from the block start, so each grows by 2 for the inserted bytes.
    for (int i = 1; i <= count; ++i) {
        const std::int64_t pos = start + 2 * i;
        store::PutWord(file.image, static_cast<std::size_t>(pos),
                       static_cast<std::uint16_t>(store::WordAt(file.image, pos) + 2));
    }
    // The two zero bytes go right after the count word and the count entries.
    file.image.insert(file.image.begin() + start + 2 + 2 * count, 2, 0x00);
    for (int j = b + 1; j <= 12; ++j) {
        file.table[static_cast<std::size_t>(j - 1)] += 2;
    }
    return file;
}

TEST(TransferBaseTexts, RefusesFilesItCannotTransferSafely) {
    const Blocks blocks = PkBlocks(kDefaultCounts);
    const File good = Lay(blocks, true);

    Counts short6 = kDefaultCounts;
    short6[5] = 234;
    Counts short8 = kDefaultCounts;
    short8[7] = 337;
    Blocks longKept = blocks;  // the kept messages of block 6 no longer fit after the Korean texts
    for (int i = 235; i <= 345; ++i) {
        // Messages 235 to 345, the kept ones of block 6, each become 300 bytes long.
        longKept[5][static_cast<std::size_t>(i - 1)] = testing::SampleMessageOfLength(6, i, 300);
    }
    File falling = good;
    // Entry 100 of block 7 takes the value of entry 98, so the offsets fall instead of rising.
    const std::int64_t fallAt = falling.table[6] + 2 * 100;
    store::PutWord(falling.image, static_cast<std::size_t>(fallAt),
                   static_cast<std::uint16_t>(store::WordAt(falling.image, fallAt - 4)));
    File pastTheEnd = good;
    pastTheEnd.table[8] = static_cast<std::int32_t>(good.image.size() + 1);

    Bytes koreanGap = KoreanFile();
    // The new value, 2 + 2 * 348 + 2, points two bytes past the end of a 348-entry table.
    store::PutWord(koreanGap, 166959 + 2, static_cast<std::uint16_t>(2 + 2 * 348 + 2));
    Bytes koreanCount = KoreanFile();
    // 306 is one below the 307 messages that sameAsKorean gives Korean block 6.
    store::PutWord(koreanCount, 121794, 306);
    // 200000 bytes ends before block 8, which starts at 207810.
    const Bytes koreanShort(KoreanFile().begin(), KoreanFile().begin() + 200000);

    struct Case {
        const char* name;
        File pk;
        const Bytes& korean;
        RefusalKind error;
        int block;
    };
    const Case cases[] = {
        {"block 6 with 234 messages", Lay(PkBlocks(short6), true), KoreanFile(),
         RefusalKind::TooFewMessages, 6},
        {"block 8 with 337 messages", Lay(PkBlocks(short8), true), KoreanFile(),
         RefusalKind::TooFewMessages, 8},
        {"gap after the table of PK block 7", WithGapAfterHeader(blocks, 7), KoreanFile(),
         RefusalKind::HeaderGap, 7},
        {"falling entry in PK block 7", falling, KoreanFile(), RefusalKind::BadHeader, 7},
        {"block 9 starting past the end", pastTheEnd, KoreanFile(), RefusalKind::BadHeader, 8},
        {"gap after the table of Korean block 7", good, koreanGap, RefusalKind::SourceHeaderGap, 7},
        {"Korean block 6 with another count", good, koreanCount, RefusalKind::BadSource, 6},
        {"Korean file cut short", good, koreanShort, RefusalKind::BadSource, 7},
        {"kept entries pushed over 65535", Lay(longKept, true), KoreanFile(),
         RefusalKind::OffsetTooLarge, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TransferResult r = TransferOf(c.pk, c.korean);
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error().kind, c.error);
        EXPECT_EQ(r.error().block, c.block);
        // A refusal for too few messages also reports how many the block needs: FirstKeptMessage
        // of that block.
        if (c.error == RefusalKind::TooFewMessages) {
            EXPECT_EQ(r.error().neededMessages, FirstKeptMessage(c.block));
        }
    }
}

TEST(VerifyTransfer, CatchesDamageAnywhereInTheNewImage) {
    const File before = Lay(PkBlocks(kDefaultCounts), true);
    const TransferResult goodMade = TransferOf(before);
    ASSERT_TRUE(goodMade.ok());
    const Transfer& good = *goodMade;
    ASSERT_TRUE(VerifyTransfer(before.image, before.table, KoreanFile(), good));

    // Message m of a block starts at the block start plus its entry m.
    const auto messageStart = [](const Transfer& t, int block, int message) {
        const std::int64_t start = t.table[static_cast<std::size_t>(block - 1)];
        return static_cast<std::size_t>(start + store::WordAt(t.image, start + 2 * message));
    };
    struct Damage {
        const char* name;
        std::function<void(Transfer&)> apply;
    };
    const Damage damages[] = {
        {"a byte of a Korean text in block 7",
         [&](Transfer& t) { t.image[messageStart(t, 7, 10) + 5] ^= 0x01; }},
        {"a byte of a kept message in block 8",
         [&](Transfer& t) { t.image[messageStart(t, 8, 400) + 5] ^= 0x01; }},
        {"a byte of block 3",
         [](Transfer& t) { t.image[static_cast<std::size_t>(t.table[2]) + 90] ^= 0x01; }},
        {"the last message byte of block 12",
         [](Transfer& t) { t.image[t.image.size() - 21] ^= 0x01; }},
        {"block 10 moved apart from block 9", [](Transfer& t) { t.table[9] += 1; }},
        {"the trailer's entry of block 8",
         [](Transfer& t) { t.image[t.image.size() - 12] ^= 0x01; }},
        {"a second trailer",
         [](Transfer& t) {
             // Every message stays intact, yet the extra bytes at the end must still fail
             // verification.
             const Bytes trailer = testing::Trailer(t.table);
             t.image.insert(t.image.end(), trailer.begin(), trailer.end());
         }},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.name);
        // Each damage starts from its own copy of the good result.
        Transfer damaged = good;
        d.apply(damaged);
        EXPECT_FALSE(VerifyTransfer(before.image, before.table, KoreanFile(), damaged));
    }
}

}  // namespace
}  // namespace velmora::transfer
