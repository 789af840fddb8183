#include "core/edit/commit.h"

#include <algorithm>
#include <cerrno>
#include <optional>

#include "core/edit/journal.h"

namespace velmora::edit {

namespace {

using store::BlockTable;
using store::Bytes;
using store::ByteSpan;
using store::FileSystem;
using store::OpenMode;
using store::SystemError;
using store::SystemResult;

struct Paths {
    std::filesystem::path msg;
    std::filesystem::path tmp;
    std::filesystem::path journal;
    std::filesystem::path folder;
};

// Beside the real message file, so that a message file reached through a link is replaced
// where it lives and the link stays.
Paths PathsFor(const std::filesystem::path& msg) {
    const std::filesystem::path real = store::RealFile(msg);
    return {real, TempPath(real), JournalPath(real), store::FolderOf(real)};
}

CommitResult Failure(CommitFailure failure, const std::filesystem::path& file,
                     SystemError error = {}) {
    return {failure, file, error, false};
}

SystemResult<> WriteTable(FileSystem& fs, const std::filesystem::path& exe,
                          std::int32_t startOffset, const BlockTable& table) {
    return store::WriteDurably(fs, exe, OpenMode::WriteExisting,
                               static_cast<std::uint64_t>(startOffset), store::TableBytes(table));
}

std::optional<Bytes> ReadTable(FileSystem& fs, const std::filesystem::path& exe,
                               std::int32_t startOffset) {
    if (startOffset < 0) {
        return std::nullopt;
    }
    return fs.ReadAt(exe, static_cast<std::uint64_t>(startOffset), store::kTableBytes);
}

// True when the file is gone afterwards.
bool Discard(FileSystem& fs, const std::filesystem::path& path) {
    return store::RemoveIfPresent(fs, path).ok();
}

bool Equal(ByteSpan a, ByteSpan b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

// Nothing is written unless the files are still the ones the rewrite was made from, and no
// earlier commit waits to be settled.
std::optional<CommitResult> CheckStartingPoint(const store::GamePaths& target, const Paths& paths,
                                               const BlockTable& oldTable, ByteSpan oldImage,
                                               FileSystem& fs) {
    if (store::SameFile(target.exe, target.msg)) {
        return Failure(CommitFailure::SameFile, target.msg);
    }
    if (const SystemResult<> writable = fs.CheckFolderWritable(paths.folder); !writable) {
        return Failure(CommitFailure::Folder, paths.folder, writable.error());
    }
    if (fs.Exists(paths.journal)) {
        return Failure(CommitFailure::Journal, paths.journal);
    }
    const auto table = ReadTable(fs, target.exe, target.startOffset);
    if (!table || !Equal(*table, store::TableBytes(oldTable))) {
        return Failure(CommitFailure::Executable, target.exe);
    }
    const auto image = fs.ReadFile(target.msg);
    if (!image || !Equal(*image, oldImage)) {
        return Failure(CommitFailure::MessageFile, target.msg);
    }
    return std::nullopt;
}

// Before the rename the message file is still the old one, so the old table goes back, unless
// the executable still holds it (the write was refused before it changed anything). If putting
// it back fails the journal stays: the next load finds the old message file and restores it.
CommitResult RollBack(FileSystem& fs, const store::GamePaths& target, const Paths& paths,
                      const BlockTable& oldTable, const CommitResult& failure) {
    const auto found = ReadTable(fs, target.exe, target.startOffset);
    const bool restored = (found && Equal(*found, store::TableBytes(oldTable))) ||
                          WriteTable(fs, target.exe, target.startOffset, oldTable).ok();
    Discard(fs, paths.tmp);
    if (restored && Discard(fs, paths.journal)) {
        fs.SyncFolder(paths.folder);  // a journal that comes back only restores the old table again
    }
    return failure;
}

// After the rename the new pair is in place. The journal goes only once the rename is known
// to be on disk, so that a crash in between still finds it.
CommitResult Settle(FileSystem& fs, const Paths& paths) {
    if (const SystemResult<> synced = fs.SyncFolder(paths.folder); !synced) {
        return {CommitFailure::MessageFile, paths.msg, synced.error(), true};
    }
    if (const SystemResult<> removed = store::RemoveIfPresent(fs, paths.journal); !removed) {
        return {CommitFailure::Journal, paths.journal, removed.error(), true};
    }
    fs.SyncFolder(paths.folder);  // a journal that comes back finds the new pair and keeps it
    return {};
}

// The bytes each region is to hold: the state the message file found belongs to, or for an
// executable list apply always the old one.
bool PutRegions(FileSystem& fs, const std::filesystem::path& exe, ByteSpan found,
                const std::vector<ExeRegion>& regions, bool toNew) {
    for (const ExeRegion& region : regions) {
        const Bytes& wanted = toNew ? region.newBytes : region.oldBytes;
        const ByteSpan there =
            found.subspan(static_cast<std::size_t>(region.offset), wanted.size());
        if (!Equal(there, wanted) &&
            !store::WriteDurably(fs, exe, OpenMode::WriteExisting, region.offset, wanted)) {
            return false;
        }
    }
    return true;
}

Recovery ClearJournal(FileSystem& fs, const Paths& paths, const Journal& journal,
                      RecoveryOutcome outcome) {
    if (journal.messageFile) {
        Discard(fs, paths.tmp);  // a leftover does no harm; the journal matters
    }
    if (!Discard(fs, paths.journal)) {
        return {RecoveryOutcome::Failed, paths.journal};
    }
    fs.SyncFolder(paths.folder);
    return {outcome, {}};
}

// Which state of its write the message file found is in: true for the new one; the outcome
// of the recovery when it is missing or neither.
Result<bool, Recovery> MessageFileState(FileSystem& fs, const std::filesystem::path& msg,
                                        const MessageFileChange& change) {
    if (!fs.Exists(msg)) {
        return Unexpected(Recovery{RecoveryOutcome::MissingFile, msg});
    }
    const auto current = fs.ReadFile(msg);
    if (!current) {
        return Unexpected(Recovery{RecoveryOutcome::Failed, msg});
    }
    if (change.newFile.Matches(*current)) {
        return true;
    }
    if (change.oldFile.Matches(*current)) {
        return false;
    }
    return Unexpected(Recovery{RecoveryOutcome::Unrecognised, msg});
}

// The executable is the one the journal was written for: outside the regions as it was, and
// inside each byte the old or the new one (a region's write may have been cut off halfway).
bool ExecutableMatches(ByteSpan exe, const Journal& journal) {
    const bool outsideKnown = journal.format != kFirstJournalFormat;
    return (!outsideKnown ||
            FingerprintOutside(exe, journal.regions) == journal.exeOutsideRegions) &&
           RegionsHoldOldOrNew(exe, journal.regions);
}

}  // namespace

CommitResult CommitRewrite(const store::GamePaths& typed, const BlockTable& oldTable,
                           const BlockTable& newTable, ByteSpan oldImage, ByteSpan newImage,
                           FileSystem& fs) {
    const Paths paths = PathsFor(typed.msg);
    const store::GamePaths target{store::RealFile(typed.exe), paths.msg, typed.startOffset};
    if (const auto refused = CheckStartingPoint(target, paths, oldTable, oldImage, fs)) {
        return *refused;
    }
    // A leftover temporary file goes first: the new one is made fresh, never through a link.
    SystemResult<> result = store::RemoveIfPresent(fs, paths.tmp);
    if (result) {
        result = store::WriteDurably(fs, paths.tmp, OpenMode::CreateFresh, 0, newImage, paths.msg);
    }
    if (!result) {
        Discard(fs, paths.tmp);
        return Failure(CommitFailure::TempFile, paths.tmp, result.error());
    }
    const auto oldExe = fs.ReadFile(target.exe);
    // The folder flush inside makes the names of the temporary file and the journal durable
    // before the executable changes.
    result = !oldExe ? store::SystemFailure(EIO)
                     : WriteJournal(fs, target.msg,
                                    RewriteJournal(PathFromFolder(paths.folder, target.exe),
                                                   *oldExe, target.startOffset, oldTable, newTable,
                                                   target.msg.filename(), oldImage, newImage));
    if (!result) {
        Discard(fs, paths.tmp);
        return Failure(CommitFailure::Journal, paths.journal, result.error());
    }
    result = WriteTable(fs, target.exe, target.startOffset, newTable);
    if (!result) {
        return RollBack(fs, target, paths, oldTable,
                        Failure(CommitFailure::Executable, target.exe, result.error()));
    }
    result = fs.Rename(paths.tmp, paths.msg);
    if (!result) {
        return RollBack(fs, target, paths, oldTable,
                        Failure(CommitFailure::MessageFile, paths.msg, result.error()));
    }
    return Settle(fs, paths);
}

CommitResult PatchExecutable(const std::filesystem::path& typedExe,
                             const std::filesystem::path& msg, std::uint64_t pos, ByteSpan bytes,
                             FileSystem& fs) {
    const Paths paths = PathsFor(msg);
    const std::filesystem::path exe = store::RealFile(typedExe);
    if (fs.Exists(paths.journal)) {
        return Failure(CommitFailure::Journal, paths.journal);
    }
    const auto oldExe = fs.ReadFile(exe);
    if (!oldExe || pos > oldExe->size() || oldExe->size() - pos < bytes.size()) {
        return Failure(CommitFailure::Executable, exe);
    }
    Journal journal;
    journal.exe = PathFromFolder(paths.folder, exe);
    const ByteSpan old = ByteSpan(*oldExe).subspan(static_cast<std::size_t>(pos), bytes.size());
    journal.regions.push_back(
        {pos, Bytes(old.begin(), old.end()), Bytes(bytes.begin(), bytes.end())});
    journal.exeOutsideRegions = FingerprintOutside(*oldExe, journal.regions);
    if (const SystemResult<> result = WriteJournal(fs, msg, journal); !result) {
        return Failure(CommitFailure::Journal, paths.journal, result.error());
    }
    // The old bytes go back; if that fails too the journal stays and the next load undoes it.
    const auto undo = [&] {
        if (store::WriteDurably(fs, exe, OpenMode::WriteExisting, pos, old) &&
            Discard(fs, paths.journal)) {
            fs.SyncFolder(paths.folder);
        }
    };
    if (const SystemResult<> result =
            store::WriteDurably(fs, exe, OpenMode::WriteExisting, pos, bytes);
        !result) {
        undo();
        return Failure(CommitFailure::Executable, exe, result.error());
    }
    if (const SystemResult<> removed = store::RemoveIfPresent(fs, paths.journal); !removed) {
        // A journal that stays would undo the apply at the next load, after the person was
        // told it was done: it is undone now instead.
        undo();
        return Failure(CommitFailure::Journal, paths.journal, removed.error());
    }
    fs.SyncFolder(paths.folder);  // a journal that comes back only undoes the whole apply
    return {};
}

SystemResult<> WriteJournal(FileSystem& fs, const std::filesystem::path& msg,
                            const Journal& journal) {
    const Paths paths = PathsFor(msg);
    const std::filesystem::path draft = JournalDraftPath(paths.msg);
    // The draft is made fresh like the temporary file, never through a leftover link.
    SystemResult<> result = store::RemoveIfPresent(fs, draft);
    if (result) {
        result = store::WriteDurably(fs, draft, OpenMode::CreateFresh, 0, EncodeJournal(journal));
    }
    if (result) {
        result = fs.Rename(draft, paths.journal);
    }
    if (result) {
        result = fs.SyncFolder(paths.folder);
    }
    if (!result) {
        Discard(fs, draft);
        Discard(fs, paths.journal);
    }
    return result;
}

Recovery RecoverFromJournal(const std::filesystem::path& msg, FileSystem& fs) {
    const Paths paths = PathsFor(msg);
    if (!fs.Exists(paths.journal)) {
        return {RecoveryOutcome::NothingToDo, {}};
    }
    const auto bytes = fs.ReadFile(paths.journal);
    if (!bytes) {
        return {RecoveryOutcome::Failed, paths.journal};
    }
    // A journal is renamed into place only once it is complete, so one that fails its checks
    // was damaged afterwards: what it would say cannot be trusted.
    const auto journal = DecodeJournal(*bytes);
    if (!journal) {
        return {RecoveryOutcome::Damaged, paths.journal};
    }
    Result<bool, Recovery> toNew = false;
    if (journal->messageFile) {
        // The first format does not name the message file: it is the journal's own.
        const std::filesystem::path& name = journal->messageFile->name;
        toNew = MessageFileState(fs, name.empty() ? paths.msg : paths.folder / name,
                                 *journal->messageFile);
        if (!toNew) {
            return toNew.error();
        }
    }
    const std::filesystem::path exe = ExecutableOf(*journal, paths.folder);
    if (!fs.Exists(exe)) {
        return {RecoveryOutcome::MissingFile, exe};
    }
    const auto found = fs.ReadFile(exe);
    if (!found) {
        return {RecoveryOutcome::Failed, exe};
    }
    if (!ExecutableMatches(*found, *journal)) {
        return {RecoveryOutcome::ExecutableUnrecognised, exe};
    }
    if (!PutRegions(fs, exe, *found, journal->regions, *toNew)) {
        return {RecoveryOutcome::Failed, exe};
    }
    const RecoveryOutcome done = !journal->messageFile ? RecoveryOutcome::ListRestored
                                 : *toNew              ? RecoveryOutcome::CompletedNew
                                                       : RecoveryOutcome::RestoredOld;
    return ClearJournal(fs, paths, *journal, done);
}

}  // namespace velmora::edit
