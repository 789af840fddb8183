// Puts a rewrite on disk so that the executable's block table and the message file never
// end up disagreeing: the new message file is written beside the old one, a journal records
// both tables, the table is written, and one atomic rename swaps the message file.
#pragma once

#include <cstdint>
#include <filesystem>

#include "core/edit/file_system.h"
#include "core/edit/journal.h"  // JournalPath, to name the journal to the user
#include "core/store/block_table.h"
#include "core/store/words.h"

namespace velmora::edit {

struct CommitTarget {
    std::filesystem::path exe;
    std::filesystem::path msg;
    std::int32_t startOffset = 0;
};

enum class CommitFailure { None, TempFile, Journal, Executable, MessageFile };

struct CommitResult {
    CommitFailure failure = CommitFailure::None;
    std::filesystem::path file;  // the file that failed
    // The message file was already replaced when the failure came: the new pair is in place
    // and consistent, and a journal left behind is settled at the next load.
    bool newPairInPlace = false;
    bool ok() const { return failure == CommitFailure::None; }
};

// Writes newImage as the message file and newTable into the executable at the start offset.
// The image must already be checked (RewriteBlock and CopyMsgRange check theirs). Nothing is
// touched when the files on disk are no longer oldImage and oldTable, or when an earlier
// commit left its journal. A failure before the rename puts the old table back and removes
// the temporary file and the journal; the old pair is left as it was. When putting the old
// table back fails too, the journal stays so that RecoverFromJournal can finish the job.
CommitResult CommitRewrite(const CommitTarget& target, const store::BlockTable& oldTable,
                           const store::BlockTable& newTable, store::ByteSpan oldImage,
                           store::ByteSpan newImage, FileSystem& fs);

enum class RecoveryOutcome {
    NothingToDo,   // no journal
    RestoredOld,   // the message file is the old one: the old table is in the executable
    CompletedNew,  // the message file is the new one: the new table is in the executable
    Unrecognised,  // the message file (or the executable's table) is neither: nothing changed
    Failed,        // a file operation failed; the journal stays for the next try
};

// Run at every load before the files are read. Settles a commit that was cut off: the message
// file found decides which table belongs with it; that table goes into the executable named
// in the journal, then a leftover temporary file and the journal are removed.
RecoveryOutcome RecoverFromJournal(const std::filesystem::path& msg, FileSystem& fs);

}  // namespace velmora::edit
