// Length-changing rewrites of the message file, done on byte buffers: each takes the old
// message file image and block table and returns the new ones. Nothing here touches disk;
// commit.h puts a result in place.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "core/result/result.h"
#include "core/store/block_table.h"
#include "core/store/file_io.h"
#include "core/store/layout.h"
#include "core/store/rewrite_refusal.h"
#include "core/store/words.h"

namespace velmora::edit {

// The messages a rewrite put in place: messages first ... first + messages.size() - 1
// (1-based) of block `block` (1-based) now hold these bytes.
struct ReplacedRun {
    int block = 0;
    int first = 0;
    std::vector<store::Bytes> messages;
};

// A rewrite made: the new file and table, and what it put in place.
struct Rewrite {
    store::Bytes image;             // the new message file
    store::BlockTable table{};      // the new block table for the executable
    std::vector<ReplacedRun> runs;  // by block, then by first message
    // The image lost its last byte to the rule that drops it after a 0x1B (and, for
    // a rewrite of messages, after a 0x00 when a changed block is not the last).
    bool droppedLastByte = false;
};

// The rewrite, or why it was refused (store::RewriteRefusal: RunOutsideBlock, OffsetTooLarge
// and BlockStartTooLarge naming the block and its excess, BadSource, ReadBackMismatch).
using RewriteResult = Result<Rewrite, store::RewriteRefusal>;

// New bytes for message `message` (1-based) of block `block` (1-12, 1-9 in the Korean
// edition).
struct MessageChange {
    int block = 0;
    int message = 0;
    store::Bytes bytes;
};

// Replaces any number of messages, in any blocks, in one pass over the file: every later
// entry of a block and every later block start moves by the change in length before it; the
// PK edition's trailer is renewed. A block whose entries would pass 65535 is refused as
// OffsetTooLarge, naming the block and the excess. The result has been checked with
// VerifyRewrite: every message of the new image reads back as its new bytes or as it was; a
// rewrite that would not (possible only with headers whose entries fall) is refused as
// ReadBackMismatch. No change at all, or two of one message, is refused as RunOutsideBlock.
RewriteResult RewriteMessages(store::ByteSpan file, const store::BlockTable& table, bool korean,
                              std::span<const MessageChange> changes);

// Replaces message `message` (1-based) of block `block` by newBytes: RewriteMessages with
// one change.
RewriteResult RewriteBlock(store::ByteSpan file, const store::BlockTable& table, bool korean,
                           int block, int message, store::ByteSpan newBytes);

// Replaces messages dstFirst ... dstFirst + count - 1 of block dstBlock (1-12) of a PK message
// file by messages srcFirst ... of block srcBlock (1-9) of the Korean edition's message file
// `source`, which has the layout of store::kKoreanBlocks. The copied messages keep their
// lengths. Checked with VerifyRewrite like RewriteMessages.
RewriteResult CopyMsgRange(store::ByteSpan target, const store::BlockTable& table,
                           store::ByteSpan source, int srcBlock, int srcFirst, int count,
                           int dstBlock, int dstFirst);

// The message file has always been written with this rule, and stored files
// may rely on it: when the byte before the last is 0x1B (or 0x00, when
// alsoAfterNul) the last byte is dropped. True when it was.
bool DropLastByteByRule(store::Bytes& image, bool alsoAfterNul);

using store::WriteTrailer;

// Indexes rewrite.image with rewrite.table and checks that every message outside
// rewrite.runs reads back byte for byte as in the old image (by its header range, or up to
// its third 0x05 after a fall), that the runs read back as rewrite.runs says, that the PK
// trailer holds the new table and that the Korean table's entries 10 to 12 are untouched. A
// dropped last byte is accepted only from the image's final message and only when
// rewrite.droppedLastByte says so. Linear in the size of the two images.
bool VerifyRewrite(store::ByteSpan oldImage, const store::BlockTable& oldTable, bool korean,
                   const Rewrite& rewrite);

}  // namespace velmora::edit
