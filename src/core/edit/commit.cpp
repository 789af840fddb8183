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

struct Paths {
    std::filesystem::path msg;
    std::filesystem::path tmp;
    std::filesystem::path journal;
    std::filesystem::path folder;
};

Paths PathsFor(const std::filesystem::path& msg) {
    const std::filesystem::path parent = msg.parent_path();
    return {msg, TempPath(msg), JournalPath(msg), parent.empty() ? "." : parent};
}

CommitResult Failure(CommitFailure failure, const std::filesystem::path& file) {
    return {failure, file, false};
}

// Loops over short and interrupted writes; a write that makes no progress is a failure.
bool WriteAll(FileSystem& fs, int handle, ByteSpan bytes, std::uint64_t pos) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const std::int64_t n = fs.Write(handle, bytes.subspan(done), pos + done);
        if (n == -EINTR) {
            continue;
        }
        if (n <= 0 || static_cast<std::uint64_t>(n) > bytes.size() - done) {
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Writes `bytes` at `pos`, flushes them to disk and closes the file.
bool WriteDurably(FileSystem& fs, const std::filesystem::path& path, OpenMode mode,
                  std::uint64_t pos, ByteSpan bytes) {
    const int handle = fs.Open(path, mode);
    if (handle < 0) {
        return false;
    }
    const bool written = WriteAll(fs, handle, bytes, pos) && fs.Sync(handle) == 0;
    const bool closed = fs.Close(handle) == 0;
    return written && closed;
}

Bytes TableBytes(const BlockTable& table) {
    Bytes bytes(store::kTableBytes);
    for (std::size_t k = 0; k < table.size(); ++k) {
        store::PutInt32(bytes, 4 * k, table[k]);
    }
    return bytes;
}

bool WriteTable(FileSystem& fs, const std::filesystem::path& exe, std::int32_t startOffset,
                const BlockTable& table) {
    return WriteDurably(fs, exe, OpenMode::WriteExisting, static_cast<std::uint64_t>(startOffset),
                        TableBytes(table));
}

std::optional<Bytes> ReadTable(FileSystem& fs, const std::filesystem::path& exe,
                               std::int32_t startOffset) {
    if (startOffset < 0) {
        return std::nullopt;
    }
    return fs.ReadAt(exe, static_cast<std::uint64_t>(startOffset), store::kTableBytes);
}

bool RemoveIfPresent(FileSystem& fs, const std::filesystem::path& path) {
    const int removed = fs.Remove(path);
    return removed == 0 || removed == -ENOENT;
}

bool Equal(ByteSpan a, ByteSpan b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

// Nothing is written unless the files are still the ones the rewrite was made from, and no
// earlier commit waits to be settled.
std::optional<CommitResult> CheckStartingPoint(const CommitTarget& target, const Paths& paths,
                                               const BlockTable& oldTable, ByteSpan oldImage,
                                               FileSystem& fs) {
    if (fs.Exists(paths.journal)) {
        return Failure(CommitFailure::Journal, paths.journal);
    }
    const auto table = ReadTable(fs, target.exe, target.startOffset);
    if (!table || !Equal(*table, TableBytes(oldTable))) {
        return Failure(CommitFailure::Executable, target.exe);
    }
    const auto image = fs.ReadFile(target.msg);
    if (!image || !Equal(*image, oldImage)) {
        return Failure(CommitFailure::MessageFile, target.msg);
    }
    return std::nullopt;
}

// Before the rename the message file is still the old one, so the old table goes back.
// If that fails the journal stays: the next load finds the old message file and restores it.
CommitResult RollBack(FileSystem& fs, const CommitTarget& target, const Paths& paths,
                      const BlockTable& oldTable, const CommitResult& failure) {
    const bool restored = WriteTable(fs, target.exe, target.startOffset, oldTable);
    RemoveIfPresent(fs, paths.tmp);
    if (restored && RemoveIfPresent(fs, paths.journal)) {
        fs.SyncFolder(paths.folder);  // a journal that comes back only restores the old table again
    }
    return failure;
}

// After the rename the new pair is in place. The journal goes only once the rename is known
// to be on disk, so that a crash in between still finds it.
CommitResult Settle(FileSystem& fs, const Paths& paths) {
    if (fs.SyncFolder(paths.folder) != 0) {
        return {CommitFailure::MessageFile, paths.msg, true};
    }
    if (!RemoveIfPresent(fs, paths.journal)) {
        return {CommitFailure::Journal, paths.journal, true};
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
            !WriteDurably(fs, exe, OpenMode::WriteExisting, region.offset, wanted)) {
            return false;
        }
    }
    return true;
}

Recovery ClearJournal(FileSystem& fs, const Paths& paths, const Journal& journal,
                      RecoveryOutcome outcome) {
    if (journal.messageFile) {
        RemoveIfPresent(fs, paths.tmp);  // a leftover does no harm; the journal matters
    }
    if (!RemoveIfPresent(fs, paths.journal)) {
        return {RecoveryOutcome::Failed, paths.journal};
    }
    fs.SyncFolder(paths.folder);
    return {outcome, {}};
}

// Which state of its write the message file found is in: true for the new one. nullopt with
// the outcome when it is missing or neither.
std::optional<bool> MessageFileState(FileSystem& fs, const std::filesystem::path& msg,
                                     const MessageFileChange& change, Recovery& refusal) {
    if (!fs.Exists(msg)) {
        refusal = {RecoveryOutcome::MissingFile, msg};
        return std::nullopt;
    }
    const auto current = fs.ReadFile(msg);
    if (!current) {
        refusal = {RecoveryOutcome::Failed, msg};
        return std::nullopt;
    }
    if (change.newFile.Matches(*current)) {
        return true;
    }
    if (change.oldFile.Matches(*current)) {
        return false;
    }
    refusal = {RecoveryOutcome::Unrecognised, msg};
    return std::nullopt;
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

CommitResult CommitRewrite(const CommitTarget& target, const BlockTable& oldTable,
                           const BlockTable& newTable, ByteSpan oldImage, ByteSpan newImage,
                           FileSystem& fs) {
    const Paths paths = PathsFor(target.msg);
    if (const auto refused = CheckStartingPoint(target, paths, oldTable, oldImage, fs)) {
        return *refused;
    }
    if (!WriteDurably(fs, paths.tmp, OpenMode::CreateTruncate, 0, newImage)) {
        RemoveIfPresent(fs, paths.tmp);
        return Failure(CommitFailure::TempFile, paths.tmp);
    }
    const auto oldExe = fs.ReadFile(target.exe);
    // The folder flush inside makes the names of the temporary file and the journal durable
    // before the executable changes.
    if (!oldExe || !WriteJournal(fs, target.msg,
                                 RewriteJournal(PathFromFolder(paths.folder, target.exe), *oldExe,
                                                target.startOffset, oldTable, newTable,
                                                target.msg.filename(), oldImage, newImage))) {
        RemoveIfPresent(fs, paths.tmp);
        return Failure(CommitFailure::Journal, paths.journal);
    }
    if (!WriteTable(fs, target.exe, target.startOffset, newTable)) {
        return RollBack(fs, target, paths, oldTable,
                        Failure(CommitFailure::Executable, target.exe));
    }
    if (fs.Rename(paths.tmp, target.msg) != 0) {
        return RollBack(fs, target, paths, oldTable,
                        Failure(CommitFailure::MessageFile, target.msg));
    }
    return Settle(fs, paths);
}

CommitResult PatchExecutable(const std::filesystem::path& exe, const std::filesystem::path& msg,
                             std::uint64_t pos, ByteSpan bytes, FileSystem& fs) {
    const Paths paths = PathsFor(msg);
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
    if (!WriteJournal(fs, msg, journal)) {
        return Failure(CommitFailure::Journal, paths.journal);
    }
    if (!WriteDurably(fs, exe, OpenMode::WriteExisting, pos, bytes)) {
        // The old bytes go back; if that fails too the journal stays for the next load.
        if (WriteDurably(fs, exe, OpenMode::WriteExisting, pos, old) &&
            RemoveIfPresent(fs, paths.journal)) {
            fs.SyncFolder(paths.folder);
        }
        return Failure(CommitFailure::Executable, exe);
    }
    if (!RemoveIfPresent(fs, paths.journal)) {
        return Failure(CommitFailure::Journal, paths.journal);  // the next load undoes it
    }
    fs.SyncFolder(paths.folder);  // a journal that comes back only undoes the whole apply
    return {};
}

bool WriteJournal(FileSystem& fs, const std::filesystem::path& msg, const Journal& journal) {
    const Paths paths = PathsFor(msg);
    const std::filesystem::path draft = JournalDraftPath(paths.msg);
    // A leftover draft goes first, so that a link left under its name is never written through.
    if (RemoveIfPresent(fs, draft) &&
        WriteDurably(fs, draft, OpenMode::CreateTruncate, 0, EncodeJournal(journal)) &&
        fs.Rename(draft, paths.journal) == 0 && fs.SyncFolder(paths.folder) == 0) {
        return true;
    }
    RemoveIfPresent(fs, draft);
    RemoveIfPresent(fs, paths.journal);
    return false;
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
    std::optional<bool> toNew = false;
    Recovery refusal;
    if (journal->messageFile) {
        // The first format does not name the message file: it is the journal's own.
        const std::filesystem::path& name = journal->messageFile->name;
        toNew = MessageFileState(fs, name.empty() ? paths.msg : paths.folder / name,
                                 *journal->messageFile, refusal);
        if (!toNew) {
            return refusal;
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
