/*
 * Tests rewriting a message file in place: RewriteBlock for one message, RewriteMessages for a
 * batch, WriteTrailer, and VerifyRewrite. The main check is that laying the edited messages out
 * afresh with layouts::Lay gives exactly the image and block table a rewrite must produce; a batch
 * must also equal its changes applied one by one through RewriteBlock. PK rewrites end in a
 * trailer and Korean ones do not. Refusal cases check the kind, and for batches also the block
 * named and the excess. Falling entries must survive untouched elsewhere and cause a refusal when
 * the edit would disturb them.
 */
#include "core/edit/rewrite.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/edit/layouts.h"
#include "core/store/layout.h"

namespace velmora::edit {
namespace {

using layouts::Blocks;
using layouts::Laid;
using layouts::Lay;
using layouts::Message;
using store::Bytes;
using store::RefusalKind;

// Reads a block header: the word at the block start is the message count, followed by one 16-bit
// entry per message at blockStart + 2, + 4, and so on. Entries are offsets from the block start. A
// count of 0 gives an empty vector.
std::vector<std::int32_t> Entries(const Bytes& image, std::int32_t blockStart) {
    std::vector<std::int32_t> entries;
    const int count = store::WordAt(image, blockStart);
    for (int i = 1; i <= count; ++i) {
        entries.push_back(store::WordAt(image, blockStart + 2 * i));
    }
    return entries;
}

// Block and message are 1-based, and operator[] does no bounds check, so callers must pass numbers
// inside the block.
Bytes& MessageOf(Blocks& blocks, int block, int message) {
    return blocks[static_cast<std::size_t>(block - 1)][static_cast<std::size_t>(message - 1)];
}

TEST(EditRewriteBlock, LengtheningAMessageOfBlockThreeMovesLaterEntriesAndBlocks) {
    Blocks blocks = layouts::SmallPk();
    const Laid before = Lay(blocks, false, true);
    // The new message is the old one plus 5 bytes, still ending in three 0x05.
    const Bytes edited = Message(MessageOf(blocks, 3, 2).size() + 5, 'e');

    const RewriteResult rMade = RewriteBlock(before.image, before.table, false, 3, 2, edited);
    ASSERT_TRUE(rMade.ok());
    const Rewrite& r = *rMade;

    EXPECT_EQ(r.image.size(), before.image.size() + 5);  // the old trailer is overwritten
    const auto oldEntries = Entries(before.image, before.table[2]);
    const auto newEntries = Entries(r.image, r.table[2]);
    ASSERT_EQ(newEntries.size(), oldEntries.size());
    for (std::size_t i = 0; i < oldEntries.size(); ++i) {
        // Entries 1 and 2 do not move, because message 2 starts where it did. From entry 3 on (i
        // >= 2) every message lies after the edit and moves by exactly 5.
        EXPECT_EQ(newEntries[i], oldEntries[i] + (i >= 2 ? 5 : 0)) << "entry " << i + 1;
    }
    for (std::size_t j = 0; j < 12; ++j) {
        // Blocks 1 to 3 start before the edit, so table[0..2] keep their values and table[3..11]
        // all move by 5.
        EXPECT_EQ(r.table[j], before.table[j] + (j >= 3 ? 5 : 0)) << "table entry " << j;
    }
    // The trailer is the last 20 bytes. Its first four 32-bit values must hold the new starts of
    // blocks 6 to 9, so it has to be rewritten after the block starts move.
    const std::size_t trailer = r.image.size() - 20;
    for (std::size_t j = 0; j < 4; ++j) {
        EXPECT_EQ(store::Int32At(r.image, static_cast<std::int64_t>(trailer + 4 * j)),
                  r.table[5 + j]);
    }
    EXPECT_TRUE(store::HasTrailer(r.image));

    // The local blocks are edited the same way, so a fresh layout of them gives the expected file.
    MessageOf(blocks, 3, 2) = edited;
    const Laid expected = Lay(blocks, false, true);
    EXPECT_EQ(r.image, expected.image);
    EXPECT_EQ(r.table, expected.table);
}

// `message` 0 stands for the block's last message, and `change` may be negative or zero.
struct EditCase {
    const char* name;
    bool korean;
    bool trailer;
    int block;
    int message;  // 0: the block's last
    int change;   // bytes added to the message
};

TEST(EditRewriteBlock, GivesTheFileLaidOutAfreshWithTheEditedMessage) {
    const EditCase cases[] = {
        {"first message of block 1", false, true, 1, 1, 7},
        {"last message of block 5, shorter", false, true, 5, 0, -3},
        {"first message of block 12", false, true, 12, 1, 4},
        {"last message of block 12 before the trailer", false, true, 12, 0, 9},
        {"block 12 without trailer gains one", false, false, 12, 0, 2},
        {"same length, no trailer yet", false, false, 4, 2, 0},
        {"Korean block 3", true, false, 3, 10, 6},
        {"Korean block 9, last message, shorter", true, false, 9, 0, -5},
        {"Korean block 1, same length", true, false, 1, 1, 0},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.name);
        Blocks blocks = c.korean ? layouts::Korean() : layouts::SmallPk();
        const Laid before = Lay(blocks, c.korean, c.trailer);
        // For example, "last message of block 5" has 4 messages in SmallPk, so message 0 resolves
        // to 4.
        const int message =
            c.message > 0 ? c.message
                          : static_cast<int>(blocks[static_cast<std::size_t>(c.block - 1)].size());
        Bytes& target = MessageOf(blocks, c.block, message);
        // Even with change 0 the content becomes 'n' bytes, so a same-length rewrite must still
        // copy the new bytes in.
        target = Message(static_cast<std::size_t>(static_cast<int>(target.size()) + c.change), 'n');

        const RewriteResult rMade =
            RewriteBlock(before.image, before.table, c.korean, c.block, message, target);
        ASSERT_TRUE(rMade.ok()) << static_cast<int>(rMade.error().kind);
        const Rewrite& r = *rMade;
        // The PK edition always ends in a trailer after a rewrite, the Korean one never.
        const Laid expected = Lay(blocks, c.korean, !c.korean);
        EXPECT_EQ(r.image, expected.image);
        EXPECT_EQ(r.table, expected.table);
        // None of these edits meets the stored last-byte rule, so nothing is reported dropped.
        EXPECT_FALSE(r.droppedLastByte);
    }
}

// Block 3 gets two empty messages, 2 and 4. Editing each of the four in turn, including an empty
// one, must give a fresh layout, so empty neighbours keep zero length and their entries land where
// a fresh layout puts them.
TEST(EditRewriteBlock, EmptyMessagesAroundTheEditedOneStayEmpty) {
    for (int message = 1; message <= 4; ++message) {
        SCOPED_TRACE(message);
        Blocks blocks = layouts::SmallPk();
        blocks[2] = {Message(12, 'a'), {}, Message(9, 'c'), {}};
        const Laid before = Lay(blocks, false, true);
        MessageOf(blocks, 3, message) = Message(15, 'z');

        const RewriteResult rMade = RewriteBlock(before.image, before.table, false, 3, message,
                                                 MessageOf(blocks, 3, message));
        ASSERT_TRUE(rMade.ok());
        const Rewrite& r = *rMade;
        EXPECT_EQ(r.image, Lay(blocks, false, true).image);
    }
}

// Stored files were written with the rule that drops the last byte after a 0x1B (or after a
// 0x00 when the edited block is not the last); the rule stays.
TEST(EditRewriteBlock, DropsTheLastByteOnlyWhereTheStoredRuleSays) {
    struct Case {
        const char* name;
        bool korean;
        std::uint8_t secondToLast;
        int block;
        bool dropped;
    };
    const Case cases[] = {
        {"Korean, 0x1B, block 3", true, 0x1B, 3, true},
        {"Korean, 0x1B, block 9", true, 0x1B, 9, true},
        {"Korean, 0x00, block 3", true, 0x00, 3, true},
        {"Korean, 0x00, block 9", true, 0x00, 9, false},
        {"PK without trailer, 0x1B: the new trailer ends in 0x58 0x1B", false, 0x1B, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Blocks blocks = c.korean ? layouts::Korean() : layouts::SmallPk();
        Bytes& last = blocks.back().back();
        // blocks.back().back() is the file's last message (block 12 for PK, block 9 for Korean),
        // and Lay below adds no trailer, so this byte is the second-to-last byte of the file
        // image.
        last[last.size() - 2] = c.secondToLast;
        const Laid before = Lay(blocks, c.korean, false);
        Bytes& edited = MessageOf(blocks, c.block, 1);
        edited = Message(edited.size() + 2, 'd');

        const RewriteResult rMade =
            RewriteBlock(before.image, before.table, c.korean, c.block, 1, edited);
        ASSERT_TRUE(rMade.ok()) << static_cast<int>(rMade.error().kind);
        const Rewrite& r = *rMade;
        // The expectation drops the last byte only in the cases marked `dropped`. "Korean, 0x00,
        // block 9" keeps it because the edited block is then the last block, while 0x1B drops it
        // in both blocks.
        Bytes expected = Lay(blocks, c.korean, !c.korean).image;
        if (c.dropped) {
            expected.pop_back();
        }
        EXPECT_EQ(r.droppedLastByte, c.dropped);
        EXPECT_EQ(r.image, expected);
    }
}

TEST(EditRewriteBlock, RefusesWhatTheFilesCannotHoldBeforeProducingAnything) {
    Blocks nearFull = layouts::SmallPk();
    // Entries are 16-bit, so each entry and each block start must stay at or below 65535. The fill
    // here leaves little room.
    nearFull[0] = {Message(65000, 'a')};                                        // block 2 at 65004
    nearFull[2] = {Message(60000, 'b'), Message(5000, 'c'), Message(10, 'd')};  // last entry 65008
    const Laid full = Lay(nearFull, false, true);
    const Laid small = Lay(layouts::SmallPk(), false, true);
    Laid headerOutside = small;
    // Block 4's header is placed 10 bytes past the end of the image.
    headerOutside.table[3] = static_cast<std::int32_t>(small.image.size()) + 10;

    struct Case {
        const char* name;
        const Laid& file;
        bool korean;
        int block;
        int message;
        std::size_t newLength;
        RefusalKind error;
    };
    // The numbers: block 3's message 1 going from 60000 to 60600 bytes pushes the last entry to
    // 65008 + 600 = 65608. Block 1's message going from 65000 to 65600 moves block 2 to 65004 +
    // 600 = 65604. Message 6 of block 2 lies past SmallPk's 5 messages.
    const Case cases[] = {
        {"entry pushed over 65535", full, false, 3, 1, 60600, RefusalKind::OffsetTooLarge},
        {"block 2 pushed over 65535", full, false, 1, 1, 65600, RefusalKind::BlockStartTooLarge},
        {"block 0", small, false, 0, 1, 5, RefusalKind::RunOutsideBlock},
        {"block 13", small, false, 13, 1, 5, RefusalKind::RunOutsideBlock},
        {"Korean block 10", layouts::KoreanFile(), true, 10, 1, 5, RefusalKind::RunOutsideBlock},
        {"message 0", small, false, 2, 0, 5, RefusalKind::RunOutsideBlock},
        {"message after the last", small, false, 2, 6, 5, RefusalKind::RunOutsideBlock},
        {"header outside the file", headerOutside, false, 4, 1, 5, RefusalKind::RunOutsideBlock},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RewriteResult r = RewriteBlock(c.file.image, c.file.table, c.korean, c.block,
                                             c.message, Message(c.newLength, 'x'));
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error().kind, c.error);
    }
    // Just below the limits both are accepted.
    EXPECT_TRUE(RewriteBlock(full.image, full.table, false, 3, 1, Message(60527, 'x')).ok());
    // Both lengths land exactly on 65535: 65008 + 527 for the entry and 65004 + 531 for block 2's
    // start.
    EXPECT_TRUE(RewriteBlock(full.image, full.table, false, 1, 1, Message(65531, 'x')).ok());
}

// Entries that fall (a later message starting before an earlier one) are left as they are
// when the edit does not disturb them, and the rewrite is refused when it would.
TEST(EditRewriteBlock, FallingEntriesAreKeptOrTheRewriteIsRefused) {
    const Blocks blocks = layouts::SmallPk();
    const Laid laid = Lay(blocks, false, true);
    // All entries read or written here are in block 3.
    const std::int64_t start = laid.table[2];
    const auto entry = [&](int i) { return store::WordAt(laid.image, start + 2 * i); };
    // The image is taken by value, so each call returns a modified copy and leaves laid.image
    // untouched.
    const auto withEntry = [&](Bytes image, int i, std::uint16_t value) {
        store::PutWord(image, static_cast<std::size_t>(start + 2 * i), value);
        return image;
    };

    // Entry 2 one byte into message 3: message 2 then reads up to its third 0x05.
    const Bytes fallBefore = withEntry(laid.image, 2, static_cast<std::uint16_t>(entry(3) + 1));
    // Message 5 comes after messages 2 and 3, so the edit does not move message 3. Reapplying the
    // same fall value to a fresh layout must therefore give the result.
    Blocks edited = blocks;
    MessageOf(edited, 3, 5) = Message(30, 'k');
    const RewriteResult keptMade =
        RewriteBlock(fallBefore, laid.table, false, 3, 5, MessageOf(edited, 3, 5));
    ASSERT_TRUE(keptMade.ok());
    const Rewrite& kept = *keptMade;
    EXPECT_EQ(kept.image, withEntry(Lay(edited, false, true).image, 2,
                                    static_cast<std::uint16_t>(entry(3) + 1)));

    // Entry 6 back at message 1: the last message then spans the edited one.
    const Bytes fallAcross = withEntry(laid.image, 6, entry(1));
    const RewriteResult across =
        RewriteBlock(fallAcross, laid.table, false, 3, 2, Message(40, 'k'));
    ASSERT_FALSE(across.ok());
    EXPECT_EQ(across.error().kind, RefusalKind::ReadBackMismatch);
}

TEST(EditWriteTrailer, AppendsATrailerOnceAndRenewsItAfterwards) {
    store::BlockTable table{};
    for (std::size_t j = 0; j < 12; ++j) {
        // Values 7, 1007, 2007 and so on make every block start distinct, so a misplaced value in
        // the trailer shows.
        table[j] = static_cast<std::int32_t>(1000 * j + 7);
    }
    Bytes image = {1, 2, 3};
    WriteTrailer(image, table);
    Bytes expected = {1, 2, 3};
    const Bytes trailer = testing::Trailer(table);
    expected.insert(expected.end(), trailer.begin(), trailer.end());
    EXPECT_EQ(image, expected);

    table[6] = -2;
    // A second call must replace the trailer it finds at the end, not append another one: the
    // image goes back to its 3 data bytes plus the renewed trailer. The negative value -2 is also
    // written as is.
    WriteTrailer(image, table);
    expected.resize(3);
    const Bytes renewed = testing::Trailer(table);
    expected.insert(expected.end(), renewed.begin(), renewed.end());
    EXPECT_EQ(image, expected);
}

// VerifyRewrite judges a Rewrite against the original image and table. Each case damages one part
// of an otherwise good result, and each must be rejected.
TEST(EditVerifyRewrite, CatchesEveryKindOfDamage) {
    const Laid before = Lay(layouts::SmallPk(), false, true);
    const RewriteResult goodMade =
        RewriteBlock(before.image, before.table, false, 3, 2, Message(30, 'g'));
    ASSERT_TRUE(goodMade.ok());
    const Rewrite& good = *goodMade;
    ASSERT_TRUE(VerifyRewrite(before.image, before.table, false, good));

    const auto flipByte = [](std::size_t pos) {
        // XOR with 0x40 always changes the byte, so each flip is real damage.
        return [pos](Rewrite& r) { r.image[pos] ^= 0x40; };
    };
    // A byte in the middle of the new message 2 of block 3.
    const std::size_t inRun =
        static_cast<std::size_t>(good.table[2] + store::WordAt(good.image, good.table[2] + 4) + 15);
    struct Case {
        const char* name;
        std::function<void(Rewrite&)> damage;
    };
    const Case cases[] = {
        {"a message of block 1", flipByte(30)},
        {"the run", flipByte(inRun)},
        {"a message of block 12", flipByte(good.image.size() - 25)},
        {"the trailer", flipByte(good.image.size() - 12)},
        {"a block start", [](Rewrite& r) { r.table[7] += 1; }},
        {"a header entry", [](Rewrite& r) { ++r.image[static_cast<std::size_t>(r.table[4]) + 4]; }},
        {"a last byte dropped unannounced", [](Rewrite& r) { r.image.pop_back(); }},
        {"a dropped byte claimed falsely", [](Rewrite& r) { r.droppedLastByte = true; }},
        {"the intended run", [](Rewrite& r) { r.runs[0].messages[0].back() = 'x'; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rewrite damaged = good;
        c.damage(damaged);
        EXPECT_FALSE(VerifyRewrite(before.image, before.table, false, damaged));
    }

    const Laid& korean = layouts::KoreanFile();
    RewriteResult movedMade =
        RewriteBlock(korean.image, korean.table, true, 2, 1, Message(90, 'k'));
    ASSERT_TRUE(movedMade.ok());
    Rewrite& moved = *movedMade;
    ASSERT_TRUE(VerifyRewrite(korean.image, korean.table, true, moved));
    // Verification must also compare the Korean table entries that hold no block starts and must
    // stay as they were.
    moved.table[10] += 1;  // entries 10 to 12 are other data of the executable
    EXPECT_FALSE(VerifyRewrite(korean.image, korean.table, true, moved));
}

// --- several messages in one pass ---

struct Change {
    int block;
    int message;
    int change;  // bytes added to the message
};

// One batch of changes for one edition. The changes may be out of order and may touch neighbouring
// messages of one block.
struct BatchCase {
    const char* name;
    bool korean;
    std::vector<Change> changes;
};

// Edits `blocks` in place and returns the same edits as MessageChange values, in the order given.
// Filling with 'a' + block makes messages of different blocks differ.
std::vector<MessageChange> Apply(Blocks& blocks, const std::vector<Change>& changes) {
    std::vector<MessageChange> batch;
    for (const Change& c : changes) {
        Bytes& target = MessageOf(blocks, c.block, c.message);
        target = Message(static_cast<std::size_t>(static_cast<int>(target.size()) + c.change),
                         static_cast<std::uint8_t>('a' + c.block));
        batch.push_back({c.block, c.message, target});
    }
    return batch;
}

TEST(EditRewriteMessages, ABatchEqualsItsChangesAppliedOneByOne) {
    const BatchCase cases[] = {
        {"blocks 1, 3 and 12", false, {{1, 2, 9}, {3, 4, -2}, {12, 1, 5}}},
        {"neighbours in one block, given out of order", false, {{3, 3, 4}, {3, 1, -3}, {3, 2, 7}}},
        {"first and last message of every block",
         false,
         {{1, 1, 1},
          {1, 4, 2},
          {2, 1, 3},
          {2, 5, 1},
          {3, 1, 2},
          {3, 6, -1},
          {4, 1, 1},
          {5, 4, 2},
          {6, 1, -2},
          {7, 4, 3},
          {8, 2, 1},
          {9, 6, 2},
          {10, 1, 1},
          {11, 4, 4},
          {12, 1, 2},
          {12, 5, -3}}},
        {"same lengths", false, {{4, 2, 0}, {9, 3, 0}}},
        {"Korean blocks 2, 5 and 9", true, {{9, 10, -4}, {2, 1, 6}, {5, 300, 11}}},
    };
    for (const BatchCase& c : cases) {
        SCOPED_TRACE(c.name);
        Blocks blocks = c.korean ? layouts::Korean() : layouts::SmallPk();
        // PK files start with a trailer here (!c.korean), so the batch rewrites an existing one.
        const Laid before = Lay(blocks, c.korean, !c.korean);
        const std::vector<MessageChange> batch = Apply(blocks, c.changes);

        const RewriteResult rMade = RewriteMessages(before.image, before.table, c.korean, batch);
        ASSERT_TRUE(rMade.ok()) << static_cast<int>(rMade.error().kind);
        const Rewrite& r = *rMade;
        // Each step works on the previous step's result. Equality with the batch shows the batch
        // computes the same offsets as rewriting one message after another.
        Laid oneByOne = before;
        for (const MessageChange& change : batch) {
            const RewriteResult stepMade = RewriteBlock(oneByOne.image, oneByOne.table, c.korean,
                                                        change.block, change.message, change.bytes);
            ASSERT_TRUE(stepMade.ok()) << change.block << ":" << change.message;
            const Rewrite& step = *stepMade;
            oneByOne = {step.image, step.table};
        }
        EXPECT_EQ(r.image, oneByOne.image);
        EXPECT_EQ(r.table, oneByOne.table);
        const Laid expected = Lay(blocks, c.korean, !c.korean);
        EXPECT_EQ(r.image, expected.image);
        EXPECT_EQ(r.table, expected.table);
        // The rewrite records one run per change.
        EXPECT_EQ(r.runs.size(), batch.size());
    }
}

// A refusal must name the block and by how much it exceeds the limit. Block 7 is also near full,
// with its last entry at 65008.
TEST(EditRewriteMessages, RefusesABlockOverItsOffsetsNamingItAndTheExcess) {
    Blocks nearFull = layouts::SmallPk();
    nearFull[0] = {Message(65000, 'a')};                                         // block 2 at 65004
    nearFull[2] = {Message(60000, 'b'), Message(5000, 'c'), Message(10, 'd')};   // last entry 65008
    nearFull[6] = {Message(30000, 'e'), Message(35000, 'f'), Message(10, 'g')};  // last entry 65008
    const Laid full = Lay(nearFull, false, true);
    struct Case {
        const char* name;
        std::vector<MessageChange> batch;
        RefusalKind error;
        int block;
        std::int64_t excess;
    };
    // Each +300 alone gives 65308, but together they give 65008 + 600 = 65608, an excess of 73. In
    // the second case block 7 only reaches 65108, so block 3 is named. Block 2's start at 65004 +
    // 600 = 65604 exceeds by 69.
    const Case cases[] = {
        {"two changes that fit alone",
         {{3, 1, Message(60300, 'x')}, {3, 2, Message(5300, 'x')}},
         RefusalKind::OffsetTooLarge,
         3,
         73},
        {"the first block over is named",
         {{7, 1, Message(30100, 'x')}, {3, 2, Message(5600, 'x')}},
         RefusalKind::OffsetTooLarge,
         3,
         73},
        {"block 2's start",
         {{1, 1, Message(65600, 'x')}, {7, 1, Message(29000, 'x')}},
         RefusalKind::BlockStartTooLarge,
         2,
         69},
        {"one message twice",
         {{4, 1, Message(9, 'x')}, {4, 1, Message(9, 'y')}},
         RefusalKind::RunOutsideBlock,
         4,
         0},
        {"a message past its block",
         {{4, 1, Message(9, 'x')}, {5, 5, Message(9, 'y')}},
         RefusalKind::RunOutsideBlock,
         5,
         0},
        {"no change at all", {}, RefusalKind::RunOutsideBlock, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RewriteResult r = RewriteMessages(full.image, full.table, false, c.batch);
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error().kind, c.error);
        EXPECT_EQ(r.error().block, c.block);
        EXPECT_EQ(r.error().excess, c.excess);
    }
    // One byte less and it fits.
    const MessageChange fits[] = {{3, 1, Message(60300, 'x')}, {3, 2, Message(5227, 'x')}};
    EXPECT_TRUE(RewriteMessages(full.image, full.table, false, fits).ok());
}

// Entries 2, 4, 6 ... of blocks 2 to 11 one byte into the message after them: each of those
// messages reads up to its third 0x05, and each is followed by a fall.
Laid WithFalls(Laid laid) {
    for (std::size_t k = 1; k < 11; ++k) {
        const std::int64_t start = laid.table[k];
        const int count = store::WordAt(laid.image, start);
        for (int i = 2; i < count; i += 2) {
            const auto next =
                static_cast<std::uint16_t>(store::WordAt(laid.image, start + 2 * i + 2));
            store::PutWord(laid.image, static_cast<std::size_t>(start + 2 * i),
                           static_cast<std::uint16_t>(next + 1));
        }
    }
    return laid;
}

TEST(EditRewriteMessages, ThousandsOfFallsInOtherBlocksAreKeptAndReadBack) {
    // Every block is filled to kMaxMessagesPerBlock messages of 40 bytes, so the falls number in
    // the thousands.
    Blocks blocks(12);
    for (int k = 1; k <= 12; ++k) {
        for (int i = 1; i <= store::kMaxMessagesPerBlock; ++i) {
            blocks[static_cast<std::size_t>(k - 1)].push_back(
                testing::SampleMessageOfLength(k, i, 40));
        }
    }
    const Laid before = WithFalls(Lay(blocks, false, true));
    const auto index = store::IndexMessageFile(before.image, before.table, false);
    ASSERT_GE(index.anomalies.size(), 4990u);

    // The changes are in blocks 1 and 12, which WithFalls left alone, so every fall lies in a
    // block the batch must copy without change.
    const std::vector<MessageChange> batch =
        Apply(blocks, {{1, 500, 13}, {12, 2, -5}, {12, 999, 3}});
    const RewriteResult rMade = RewriteMessages(before.image, before.table, false, batch);
    ASSERT_TRUE(rMade.ok()) << static_cast<int>(rMade.error().kind);
    const Rewrite& r = *rMade;
    // Applying WithFalls to the fresh layout gives the expected image, since the falls are placed
    // relative to the entries.
    const Laid expected = WithFalls(Lay(blocks, false, true));
    EXPECT_EQ(r.image, expected.image);
    EXPECT_EQ(r.table, expected.table);

    // A byte past a falling entry, inside the text its message reads up to the third 0x05.
    const std::int64_t block5 = r.table[4];
    Rewrite damaged = r;
    // Entry 100 is even, so it falls one byte into message 101. The flipped byte sits inside text
    // that message reads, so verification must read falling messages back as well.
    damaged
        .image[static_cast<std::size_t>(block5 + store::WordAt(r.image, block5 + 2 * 100) + 1)] ^=
        0x40;
    EXPECT_FALSE(VerifyRewrite(before.image, before.table, false, damaged));
}

}  // namespace
}  // namespace velmora::edit
