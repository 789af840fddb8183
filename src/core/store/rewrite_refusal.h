// Why a rewrite of the message file was refused before anything was written: a length change
// or a copy of messages, a PO import's batch, Data Transfer. One kind for all of them, so that
// the front ends say one set of words (core/edit/refusal_text.h).
#pragma once

#include <cstdint>

namespace velmora::store {

enum class RefusalKind {
    RunOutsideBlock,     // a block, message or run outside the file's headers; runs overlapping
                         // or sharing a message; no change at all
    OffsetTooLarge,      // an offset entry of `block` would leave 0 ... 65535
    BlockStartTooLarge,  // a moved block start would not fit the table
    BadSource,           // the Korean source file does not have the Korean layout
    ReadBackMismatch,    // the new image does not read back as intended
    // Data Transfer's own refusals of the files it reads.
    TooFewMessages,   // the PK block holds fewer messages than the ones replaced plus one
    HeaderGap,        // the PK block's first message does not start right after its table
    BadHeader,        // the PK block's header or entries leave the block, or entries fall
    SourceHeaderGap,  // the same gap in the Korean file
};

struct RewriteRefusal {
    RefusalKind kind = RefusalKind::RunOutsideBlock;
    int block = 0;            // the block it concerns (1-based), 0 when it concerns none
    std::int64_t excess = 0;  // OffsetTooLarge, BlockStartTooLarge: by how many bytes
    int neededMessages = 0;   // TooFewMessages: how many messages the block must hold
    friend bool operator==(const RewriteRefusal&, const RewriteRefusal&) = default;
};

}  // namespace velmora::store
