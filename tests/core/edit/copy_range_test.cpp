/*
 * Tests CopyMsgRange, which copies a run of messages out of a Korean-layout source image into a
 * block of a small PK target and returns the new image and block table. Each accepted case must
 * equal the target laid out afresh with the source messages put in place of the run. Refused cases
 * either damage the source (cut short, a changed block count, a falling entry) or place a run
 * outside its block, and only the refusal kind is checked. Block and message numbers are 1-based
 * throughout.
 */
#include <gtest/gtest.h>

#include "core/edit/layouts.h"
#include "core/edit/rewrite.h"

namespace velmora::edit {
namespace {

using layouts::Blocks;
using layouts::Laid;
using layouts::Lay;
using store::Bytes;

// One copy, with 1-based block and message numbers; `trailer` only decides whether the target
// handed to CopyMsgRange already has a trailer.
struct CopyCase {
    const char* name;
    int srcBlock;
    int srcFirst;
    int count;
    int dstBlock;
    int dstFirst;
    bool trailer = true;
};

// The target laid out afresh with the source messages in place of the run.
Laid Expected(const CopyCase& c) {
    Blocks blocks = layouts::SmallPk();
    // Subtracting 1 turns the 1-based numbers into vector indices. The source messages come from
    // the Korean blocks, so the copied bytes and lengths are the source's own.
    const auto& source = layouts::Korean()[static_cast<std::size_t>(c.srcBlock - 1)];
    auto& target = blocks[static_cast<std::size_t>(c.dstBlock - 1)];
    for (int k = 0; k < c.count; ++k) {
        target[static_cast<std::size_t>(c.dstFirst - 1 + k)] =
            source[static_cast<std::size_t>(c.srcFirst - 1 + k)];
    }
    // The expectation always has a trailer, so a case with `trailer` false also checks that the
    // copy appends one.
    return Lay(blocks, false, true);
}

RewriteResult Copy(const CopyCase& c, const Bytes& source) {
    // The target is always the PK edition (korean false) of SmallPk, laid out before any copy.
    const Laid target = Lay(layouts::SmallPk(), false, c.trailer);
    return CopyMsgRange(target.image, target.table, source, c.srcBlock, c.srcFirst, c.count,
                        c.dstBlock, c.dstFirst);
}

TEST(EditCopyMsgRange, CopiedMessagesKeepTheirSourceBytesAndLengths) {
    const CopyCase cases[] = {
        {"a run inside both blocks", 2, 5, 3, 3, 2},
        {"one message into block 1", 1, 1, 1, 1, 1},
        {"source run up to the next Korean block", 3, 54, 3, 9, 4},
        {"target run up to the next block", 4, 10, 3, 5, 2},
        {"source run to the end of the Korean file", 9, 175, 3, 12, 3},
        {"whole block 12 of a file without trailer", 9, 100, 5, 12, 1, false},
        {"target run to the end of block 12 before the trailer", 6, 1, 2, 12, 4},
    };
    for (const CopyCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case copies from the same Korean file image; only the refusal test swaps in
        // damaged sources.
        const RewriteResult rMade = Copy(c, layouts::KoreanFile().image);
        ASSERT_TRUE(rMade.ok()) << static_cast<int>(rMade.error().kind);
        const Rewrite& r = *rMade;
        const Laid expected = Expected(c);
        EXPECT_EQ(r.image, expected.image);
        EXPECT_EQ(r.table, expected.table);
    }
}

TEST(EditCopyMsgRange, RefusesRunsOutsideTheirBlocksAndSourcesOfAnotherLayout) {
    const Bytes& korean = layouts::KoreanFile().image;
    const Bytes tooShort(korean.begin(), korean.begin() + 247000);
    Bytes wrongCount = korean;
    // Only this one word changes, so any refusal must come from the block count check and not from
    // other damage.
    store::PutWord(wrongCount, 10192, 295);  // Korean block 2 claims one message less
    Bytes fallingSource = korean;
    // Message 6 of Korean block 2 starts before message 5.
    store::PutWord(fallingSource, 10192 + 12, store::WordAt(korean, 10192 + 8));

    struct Case {
        CopyCase copy;
        const Bytes& source;
        store::RefusalKind error;
    };
    // "no messages" shows that a count of 0 is treated as a run outside its block. Source block
    // 10, target block 13 and target message 0 each lie outside the numbering.
    const Case cases[] = {
        {{"source shorter than the Korean layout", 2, 1, 1, 4, 1},
         tooShort,
         store::RefusalKind::BadSource},
        {{"source block count differs", 2, 1, 1, 4, 1}, wrongCount, store::RefusalKind::BadSource},
        {{"source messages fall", 2, 4, 3, 4, 1}, fallingSource, store::RefusalKind::BadSource},
        {{"source run past its block", 3, 55, 3, 4, 1},
         korean,
         store::RefusalKind::RunOutsideBlock},
        {{"target run past its block", 2, 1, 2, 4, 4}, korean, store::RefusalKind::RunOutsideBlock},
        {{"no messages", 2, 1, 0, 4, 1}, korean, store::RefusalKind::RunOutsideBlock},
        {{"source block 10", 10, 1, 1, 4, 1}, korean, store::RefusalKind::RunOutsideBlock},
        {{"target block 13", 2, 1, 1, 13, 1}, korean, store::RefusalKind::RunOutsideBlock},
        {{"target message 0", 2, 1, 1, 4, 0}, korean, store::RefusalKind::RunOutsideBlock},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.copy.name);
        const RewriteResult r = Copy(c.copy, c.source);
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error().kind, c.error);
    }
}

}  // namespace
}  // namespace velmora::edit
