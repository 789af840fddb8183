// Data Transfer on byte buffers: the base game's culture-item descriptions (block 6) and
// biographies (blocks 7 and 8) of a PK message file are replaced by the Korean edition's
// texts. Nothing here touches disk; the form commits the result like any other rewrite.
#pragma once

#include <cstdint>

#include "core/result/result.h"
#include "core/store/block_table.h"
#include "core/store/file_io.h"
#include "core/store/rewrite_refusal.h"
#include "core/store/words.h"

namespace velmora::transfer {

// The Korean edition's message file always has exactly this length.
inline constexpr std::int64_t kKoreanMessageFileSize = 281553;

inline constexpr int kFirstTransferBlock = 6;
inline constexpr int kLastTransferBlock = 8;

// The first PK message of a transfer block that is kept (235 in block 6, 338 in blocks 7
// and 8): the Korean messages 1 ... w - 1 replace the ones before it. 0 for other blocks.
int FirstKeptMessage(int block);

// Data Transfer made: the new file and table.
struct Transfer {
    store::Bytes image;         // the new PK message file
    store::BlockTable table{};  // the new block table for the executable
    // The image lost its last byte to the rule that drops it after a 0x1B.
    bool droppedLastByte = false;
};

// The transfer, or why it was refused (store::RewriteRefusal naming the block it concerns,
// and for TooFewMessages how many messages the block must hold).
using TransferResult = Result<Transfer, store::RewriteRefusal>;

// Rebuilds the PK message file `pkFile` (block starts `table`) with messages 1 ... w - 1 of
// blocks 6, 7 and 8 taken from the Korean message file `koreanFile` (the layout of
// store::kKoreanBlocks). Each block keeps its message count; later entries and the starts
// of blocks 7 to 12 move by the change in length; the trailer is renewed. The result has
// been checked with VerifyTransfer.
TransferResult TransferBaseTexts(store::ByteSpan pkFile, const store::BlockTable& table,
                                 store::ByteSpan koreanFile);

// Reads transfer.image back with transfer.table: blocks other than 6 to 8 are byte for byte
// the old ones, in blocks 6 to 8 the first message starts right after the table, messages
// 1 ... w - 1 are the Korean ones and the others the old PK ones, and the image ends in
// exactly one trailer holding the new starts of blocks 6 to 9.
bool VerifyTransfer(store::ByteSpan pkFile, const store::BlockTable& table,
                    store::ByteSpan koreanFile, const Transfer& transfer);

}  // namespace velmora::transfer
