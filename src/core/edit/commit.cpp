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

std::filesystem::path Absolute(const std::filesystem::path& path) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return error ? path : absolute;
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

// Each byte of the table found is the old or the new table's: the table write of a commit
// may have been cut off halfway, but anything else means the executable is another one.
bool MixOfTables(ByteSpan found, const Journal& journal) {
    if (found.size() != store::kTableBytes) {
        return false;
    }
    const Bytes oldBytes = TableBytes(journal.oldTable);
    const Bytes newBytes = TableBytes(journal.newTable);
    for (std::size_t i = 0; i < found.size(); ++i) {
        if (found[i] != oldBytes[i] && found[i] != newBytes[i]) {
            return false;
        }
    }
    return true;
}

RecoveryOutcome ClearJournal(FileSystem& fs, const Paths& paths, RecoveryOutcome outcome) {
    RemoveIfPresent(fs, paths.tmp);  // a leftover does no harm; the journal matters
    if (!RemoveIfPresent(fs, paths.journal)) {
        return RecoveryOutcome::Failed;
    }
    fs.SyncFolder(paths.folder);
    return outcome;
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
    const Journal journal{Absolute(target.exe),    target.startOffset,     oldTable, newTable,
                          FingerprintOf(oldImage), FingerprintOf(newImage)};
    // The folder flush makes the names of the temporary file and the journal durable before
    // the executable changes.
    if (!WriteDurably(fs, paths.journal, OpenMode::CreateTruncate, 0, EncodeJournal(journal)) ||
        fs.SyncFolder(paths.folder) != 0) {
        RemoveIfPresent(fs, paths.journal);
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

RecoveryOutcome RecoverFromJournal(const std::filesystem::path& msg, FileSystem& fs) {
    const Paths paths = PathsFor(msg);
    if (!fs.Exists(paths.journal)) {
        return RecoveryOutcome::NothingToDo;
    }
    const auto bytes = fs.ReadFile(paths.journal);
    if (!bytes) {
        return RecoveryOutcome::Failed;
    }
    const auto journal = DecodeJournal(*bytes);
    if (!journal) {
        // Only a commit cut off while writing its journal leaves it incomplete, and such a
        // commit had not touched the executable yet: the old pair is intact.
        return ClearJournal(fs, paths, RecoveryOutcome::RestoredOld);
    }
    const auto current = fs.ReadFile(msg);
    if (!current) {
        return RecoveryOutcome::Unrecognised;
    }
    const Fingerprint found = FingerprintOf(*current);
    const bool isNew = found == journal->newMessageFile;
    if (!isNew && found != journal->oldMessageFile) {
        return RecoveryOutcome::Unrecognised;
    }
    const auto table = ReadTable(fs, journal->exe, journal->startOffset);
    if (!table) {
        return RecoveryOutcome::Failed;
    }
    if (!MixOfTables(*table, *journal)) {
        return RecoveryOutcome::Unrecognised;
    }
    const BlockTable& wanted = isNew ? journal->newTable : journal->oldTable;
    if (!Equal(*table, TableBytes(wanted)) &&
        !WriteTable(fs, journal->exe, journal->startOffset, wanted)) {
        return RecoveryOutcome::Failed;
    }
    return ClearJournal(fs, paths,
                        isNew ? RecoveryOutcome::CompletedNew : RecoveryOutcome::RestoredOld);
}

}  // namespace velmora::edit
