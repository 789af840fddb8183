// Puts a rewrite on disk so that the executable's block table and the message file never
// end up disagreeing: the new message file is written beside the old one, a journal records
// both tables, the table is written, and one atomic rename swaps the message file.
#pragma once

#include <cstdint>
#include <filesystem>

#include "core/edit/journal.h"  // JournalPath, to name the journal to the user
#include "core/store/block_table.h"
#include "core/store/file_system.h"
#include "core/store/game_paths.h"
#include "core/store/words.h"

namespace velmora::edit {

enum class CommitFailure {
    None,
    TempFile,
    Journal,
    Executable,
    MessageFile,
    SameFile,  // the executable and the message file are one file
    Folder,    // no new file can be made in the message file's folder
};

struct CommitResult {
    CommitFailure failure = CommitFailure::None;
    std::filesystem::path file;  // the file that failed
    store::SystemError error;    // the cause of a failed file operation; code 0 when none
    // The message file was already replaced when the failure came: the new pair is in place
    // and consistent, and a journal left behind is settled at the next load.
    bool newPairInPlace = false;
    bool ok() const { return failure == CommitFailure::None; }
};

// Writes newImage as the message file and newTable into the executable at the start offset.
// Both paths are followed to the real files behind any symbolic links: the new message file
// is made fresh beside the real one, keeps its permissions (and owner and group where
// allowed) and is renamed over it, so that a link stays a link. The image must already be
// checked (RewriteBlock and CopyMsgRange check theirs). Nothing is touched when the two paths
// name one file, when the message file's folder cannot be written, when the files on disk are
// no longer oldImage and oldTable, or when an earlier commit left its journal. A failure
// before the rename puts the old table back (unless the executable was never changed) and
// removes the temporary file and the journal; the old pair is left as it was. When putting the
// old table back fails too, the journal stays so that RecoverFromJournal can finish the job.
CommitResult CommitRewrite(const store::GamePaths& target, const store::BlockTable& oldTable,
                           const store::BlockTable& newTable, store::ByteSpan oldImage,
                           store::ByteSpan newImage, store::FileSystem& fs);

// Overwrites `bytes` of the executable at `pos` in place (an executable list apply), with
// the old bytes of that region recorded in a journal beside the message file and flushed
// before the executable is touched. A failed write, or a journal that cannot be removed
// after it, puts the old bytes back; a crash is undone at the next load. Refused when an
// earlier write left its journal (a journal failure with no error). The result's file names
// what failed: the journal, or the executable.
CommitResult PatchExecutable(const std::filesystem::path& exe, const std::filesystem::path& msg,
                             std::uint64_t pos, store::ByteSpan bytes, store::FileSystem& fs);

enum class RecoveryOutcome {
    NothingToDo,   // no journal
    RestoredOld,   // the message file is the old one: the old table is in the executable
    CompletedNew,  // the message file is the new one: the new table is in the executable
    ListRestored,  // an executable list apply was cut off: the executable's old bytes are back
    Unrecognised,  // the message file is neither the old nor the new one: nothing changed
    ExecutableUnrecognised,  // the executable is neither in its old nor its new state
    MissingFile,             // a file the journal names is not where it says: nothing changed
    Damaged,                 // the journal fails its checks: nothing changed, nothing removed
    Failed,                  // a file operation failed; the journal stays for the next try
};

struct Recovery {
    RecoveryOutcome outcome = RecoveryOutcome::NothingToDo;
    // The file the outcome is about: the one expected, not recognised, or failing.
    std::filesystem::path file;
};

// Run at every load before the files are read. Settles a write that was cut off, acting only
// on the files the journal names in its own folder and only when they are in the state before
// or after the write: for a rewrite, the message file found decides which table belongs with
// it; an executable list apply is undone. Then a leftover temporary file and the journal are
// removed. A journal that fails its checks is never acted upon.
Recovery RecoverFromJournal(const std::filesystem::path& msg, store::FileSystem& fs);

// Writes the journal beside the message file: completely under a draft name, flushed, renamed
// into place and the folder flushed. A failure removes what it made.
store::SystemResult<> WriteJournal(store::FileSystem& fs, const std::filesystem::path& msg,
                                   const Journal& journal);

}  // namespace velmora::edit
