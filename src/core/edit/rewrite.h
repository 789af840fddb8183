// Length-changing rewrites of the message file, done on byte buffers: each takes the old
// message file image and block table and returns the new ones. Nothing here touches disk;
// commit.h puts a result in place.
#pragma once

#include <limits>
#include <vector>

#include "core/store/block_table.h"
#include "core/store/file_io.h"
#include "core/store/words.h"

namespace velmora::edit {

enum class RewriteError {
    None,
    OffsetTooLarge,      // an offset entry of the block would leave 0 ... 65535
    BlockStartTooLarge,  // a moved block start would not fit the table (block 2 above 65535)
    RunOutsideBlock,     // block, message or run outside the file's headers
    BadSource,           // the Korean source file does not have the Korean layout
    ReadBackMismatch,    // the new image does not read back as intended (see VerifyRewrite)
};

// The messages a rewrite put in place: messages first ... first + messages.size() - 1
// (1-based) of block `block` (1-based) now hold these bytes.
struct ReplacedRun {
    int block = 0;
    int first = 0;
    std::vector<store::Bytes> messages;
};

struct Rewrite {
    RewriteError error = RewriteError::None;
    store::Bytes image;         // the new message file
    store::BlockTable table{};  // the new block table for the executable
    ReplacedRun run;
    // The image lost its last byte to the rule that drops it after a 0x1B (and, for
    // RewriteBlock, after a 0x00 when the edited block is not the last).
    bool droppedLastByte = false;
    bool ok() const { return error == RewriteError::None; }
};

// Replaces message `message` (1-based) of block `block` (1-12, 1-9 in the Korean edition)
// by newBytes. Every later entry of the block and every later block start moves by the
// change in length; the PK edition's trailer is renewed.
// The result has been checked with VerifyRewrite: a rewrite that would not read back as
// intended (possible only with headers whose entries fall) is refused as ReadBackMismatch.
Rewrite RewriteBlock(store::ByteSpan file, const store::BlockTable& table, bool korean, int block,
                     int message, store::ByteSpan newBytes);

// Replaces messages dstFirst ... dstFirst + count - 1 of block dstBlock (1-12) of a PK message
// file by messages srcFirst ... of block srcBlock (1-9) of the Korean edition's message file
// `source`, which has the layout of store::kKoreanBlocks. The copied messages keep their
// lengths. Checked with VerifyRewrite like RewriteBlock.
Rewrite CopyMsgRange(store::ByteSpan target, const store::BlockTable& table, store::ByteSpan source,
                     int srcBlock, int srcFirst, int count, int dstBlock, int dstFirst);

// What a rebuilt file must still fit: offset entries are 16-bit, block starts
// signed 32-bit.
inline constexpr std::int64_t kMaxEntry = 0xFFFF;
inline constexpr std::int64_t kMaxBlockStart = std::numeric_limits<std::int32_t>::max();
bool EntriesFit(const std::vector<std::int64_t>& entries);

// The message file has always been written with this rule, and stored files
// may rely on it: when the byte before the last is 0x1B (or 0x00, when
// alsoAfterNul) the last byte is dropped. True when it was.
bool DropLastByteByRule(store::Bytes& image, bool alsoAfterNul);

// Renews the 20-byte trailer (the table entries of blocks 6 to 9, then the mark):
// overwrites it when the image ends in the mark, else appends it.
void WriteTrailer(store::Bytes& image, const store::BlockTable& table);

// Indexes rewrite.image with rewrite.table and checks that every message outside
// rewrite.run reads back byte for byte as in the old image (by its header range), that the
// run reads back as rewrite.run says, that the PK trailer holds the new table and that the
// Korean table's entries 10 to 12 are untouched. A dropped last byte is accepted only from
// the image's final message and only when rewrite.droppedLastByte says so.
bool VerifyRewrite(store::ByteSpan oldImage, const store::BlockTable& oldTable, bool korean,
                   const Rewrite& rewrite);

}  // namespace velmora::edit
