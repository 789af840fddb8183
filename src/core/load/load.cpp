/*
 * Opens the executable and message file for editing through a fixed order of checks, each
 * returning a Failure that names the refusal and the paths involved. Load runs the path and length
 * checks first. It then settles any interrupted journaled write before reading anything, so the
 * table and message file are read as recovery left them. Next it reads and judges the block table,
 * checks the message file's size, reads the file and indexes it. The first check that fails fills
 * loaded.failure and ends the load. Reads supplies the table, file and index; DiskReads keeps the
 * last index itself, so the pointer stored in Loaded lives only as long as that object.
 */
#include "core/load/load.h"
#include "core/store/path_text.h"

#include <cerrno>

#include "core/edit/journal.h"
#include "core/edit/recovery_text.h"
#include "core/history/history.h"
#include "core/store/file_io.h"
#include "core/store/write_lock.h"

namespace velmora::load {

namespace {

bool IsBlank(const std::filesystem::path& path) {
    // An empty path, or one of only spaces, counts as blank.
    return store::Utf8Of(path).find_first_not_of(' ') == std::string::npos;
}

Failure Refused(Refusal refusal, const std::filesystem::path& exe, const std::filesystem::path& msg,
                std::int32_t startOffset = 0) {
    Failure failure;
    failure.refusal = refusal;
    failure.exe = exe;
    failure.msg = msg;
    failure.startOffset = startOffset;
    return failure;
}

// Another start offset the editor knows whose table reads as an edition: what the person most
// likely meant.
std::int32_t FittingOffset(const std::filesystem::path& exe, std::int32_t tried) {
    // Returns the first offset in kKnownStartOffsets order whose table reads as either edition,
    // skipping the offset already tried. It returns 0 when none does.
    for (const std::int32_t offset : store::kKnownStartOffsets) {
        if (offset == tried) {
            continue;
        }
        const auto table = store::ReadBlockTableAt(exe, offset);
        if (!table) {
            continue;
        }
        const store::TableVerdict verdict = store::CheckBlockTable(*table).verdict;
        if (verdict == store::TableVerdict::PkEdition ||
            verdict == store::TableVerdict::KoreanEdition) {
            return offset;
        }
    }
    return 0;
}

bool ExeHoldsTable(const std::filesystem::path& exe, std::int32_t startOffset,
                   std::uint64_t& length) {
    const auto found = store::FileLength(exe);
    // length is set even when the check fails (0 if the size could not be read), so callers can
    // report it.
    length = found.value_or(0);
    return found && *found >= static_cast<std::uint64_t>(startOffset) + store::kTableBytes;
}

}  // namespace

Failure CheckPaths(const std::filesystem::path& exe, const std::filesystem::path& msg) {
    if (IsBlank(exe)) {
        return Refused(Refusal::ExePathBlank, exe, msg);
    }
    if (IsBlank(msg)) {
        return Refused(Refusal::MsgPathBlank, exe, msg);
    }
    // The blank checks come first, so an empty field gets its own refusal rather than a bad-path
    // one.
    if (!store::IsOrdinaryFile(exe)) {
        return Refused(Refusal::ExePathBad, exe, msg);
    }
    if (!store::IsOrdinaryFile(msg)) {
        return Refused(Refusal::MsgPathBad, exe, msg);
    }
    return {};
}

Failure CheckExecutableLength(const std::filesystem::path& exe, const std::filesystem::path& msg,
                              std::int32_t startOffset) {
    std::uint64_t length = 0;
    if (ExeHoldsTable(exe, startOffset, length)) {
        return {};
    }
    Failure failure = Refused(Refusal::ExeTooShort, exe, msg, startOffset);
    failure.length = length;
    failure.fittingOffset = FittingOffset(exe, startOffset);
    return failure;
}

Failure CheckTable(const store::TableCheck& check, const std::filesystem::path& exe,
                   std::int32_t startOffset) {
    switch (check.verdict) {
        case store::TableVerdict::BadStartOffset:
            // msg is left empty here; Load fills it in along with fittingOffset.
            return Refused(Refusal::BadStartOffset, exe, {}, startOffset);
        case store::TableVerdict::BadBlockOffsets:
            return Refused(Refusal::BadBlockOffsets, exe, {}, startOffset);
        case store::TableVerdict::KoreanEdition:
        case store::TableVerdict::PkEdition:
            break;
    }
    return {};
}

Failure CheckMessageFileSize(const std::filesystem::path& msg) {
    const auto length = store::FileLength(msg);
    // A length that cannot be read passes this check; the read that follows then reports
    // MsgUnreadable.
    if (length && *length > store::kMaxMessageFileBytes) {
        Failure failure = Refused(Refusal::MsgTooLarge, {}, msg);
        failure.length = *length;
        return failure;
    }
    return {};
}

Failure CheckIndex(store::ByteSpan file, const store::BlockTable& table, bool korean,
                   const store::MessageIndex& index, const std::filesystem::path& exe,
                   const std::filesystem::path& msg, std::int32_t startOffset) {
    // The misplaced block number is used 1-based here: block 3 reports table[2] as its start, and
    // 0 means none is misplaced.
    if (const int misplaced = store::FirstMisplacedBlock(file, table, korean, index)) {
        Failure failure = Refused(Refusal::TableMisfit, exe, msg, startOffset);
        failure.block = misplaced;
        failure.blockStart = table[static_cast<std::size_t>(misplaced - 1)];
        return failure;
    }
    // This runs after the placement check, so a misplaced block is reported ahead of an overfull
    // one.
    if (!index.complete()) {
        Failure failure = Refused(Refusal::Overfull, exe, msg, startOffset);
        failure.block = index.overfullBlock;
        return failure;
    }
    return {};
}

Settled SettleInterruptedWrite(const std::filesystem::path& exe, const std::filesystem::path& msg,
                               bool dropUnwrittenStep, store::FileSystem& fs) {
    Settled settled;
    // Looked at beside the port: a load with nothing to settle changes nothing and takes no
    // lock (and makes no lock file).
    std::error_code error;
    // symlink_status makes any entry at the journal path count as present, even a dangling link.
    // An error while looking reads as absent.
    const bool journal = std::filesystem::exists(
        std::filesystem::symlink_status(edit::JournalPath(store::RealFile(msg)), error));
    // Taking the lock only to drop a step is skipped when the history has no steps.
    dropUnwrittenStep = dropUnwrittenStep && history::HasSteps(msg);
    if (!journal && !dropUnwrittenStep) {
        return settled;
    }
    const store::WriteLock lock(fs, msg);
    // Only EAGAIN, meaning another writer holds the lock, stops the load. Any other failure to
    // lock goes on to recovery without the lock.
    if (!lock.held() && (journal || lock.error().code == EAGAIN)) {
        if (lock.error().code == EAGAIN) {
            // The journal's writer may still be at work: it is never settled under its feet.
            settled.goOn = false;
            settled.failure = Refused(Refusal::Busy, exe, msg);
            settled.failure.lockFile = lock.file();
            return settled;
        }
        // No lock file can be made beside the message file: no writer can write there either.
    }
    const edit::Recovery recovery = edit::RecoverFromJournal(msg, fs);
    const edit::RecoveryNotice notice = edit::DescribeRecovery(recovery, msg);
    settled.notice = notice.text;
    // The notice decides whether loading goes on, and any non-empty notice is taken to mean
    // recovery changed the files.
    settled.goOn = notice.goOn;
    settled.changedFiles = !notice.text.empty();
    if (!notice.goOn) {
        settled.failure = Refused(Refusal::Unsettled, exe, msg);
        settled.failure.notice = notice.text;
        return settled;
    }
    // Steps are only dropped with the lock held, so no writer can change the files between these
    // reads and the drop.
    if (dropUnwrittenStep && lock.held()) {
        const auto exeBytes = fs.ReadFile(store::RealFile(exe));
        // The message file is read only when the executable was. If either read fails, the drop is
        // skipped without a refusal.
        const auto msgBytes = exeBytes ? fs.ReadFile(store::RealFile(msg)) : std::nullopt;
        if (msgBytes) {
            history::DropUnwrittenStep(msg, edit::FingerprintOf(*exeBytes),
                                       edit::FingerprintOf(*msgBytes), fs);
        }
    }
    return settled;
}

std::optional<store::BlockTable> DiskReads::Table(const std::filesystem::path& exe,
                                                  std::int32_t start) {
    return store::ReadBlockTableAt(exe, start);
}

std::shared_ptr<const store::Bytes> DiskReads::MessageFile(const std::filesystem::path& msg) {
    auto bytes = store::ReadWholeFile(msg);
    return bytes ? std::make_shared<const store::Bytes>(std::move(*bytes)) : nullptr;
}

const store::MessageIndex& DiskReads::Index(const std::shared_ptr<const store::Bytes>& file,
                                            const store::BlockTable& table, bool korean) {
    index_ = store::IndexMessageFile(*file, table, korean);
    return index_;
}

std::vector<std::int64_t> Loaded::BlockSizes() const {
    // Only the first sizedBlocks sizes are taken. When an image and a table are present, the last
    // one is replaced by LastBlockSize computed from the image.
    std::vector<std::int64_t> sizes(check.sizes.begin(), check.sizes.begin() + check.sizedBlocks);
    if (!sizes.empty() && image && table) {
        sizes.back() = store::LastBlockSize(*image, *table, korean);
    }
    return sizes;
}

Loaded Load(const store::GamePaths& paths, bool dropUnwrittenStep, store::FileSystem& fs,
            Reads& reads) {
    Loaded loaded;
    // refuse stores the failure and returns a copy of loaded, so every early return still carries
    // what was filled in so far, such as settled.
    const auto refuse = [&](Failure failure) {
        loaded.failure = std::move(failure);
        return loaded;
    };
    if (Failure checked = CheckPaths(paths.exe, paths.msg); !checked.ok()) {
        return refuse(checked);
    }
    if (Failure length = CheckExecutableLength(paths.exe, paths.msg, paths.startOffset);
        !length.ok()) {
        return refuse(length);
    }
    // Settling comes after the path and length checks but before any read, so the reads see the
    // files as recovery left them.
    loaded.settled = SettleInterruptedWrite(paths.exe, paths.msg, dropUnwrittenStep, fs);
    if (!loaded.settled.goOn) {
        return refuse(loaded.settled.failure);
    }
    loaded.table = reads.Table(paths.exe, paths.startOffset);
    if (!loaded.table) {
        std::uint64_t length = 0;
        // A failed table read is told apart by length: a file too short for the table gives
        // TableMissing, otherwise the read itself failed.
        const bool shorter = !ExeHoldsTable(paths.exe, paths.startOffset, length);
        return refuse(Refused(shorter ? Refusal::TableMissing : Refusal::ExeUnreadable, paths.exe,
                              paths.msg, paths.startOffset));
    }
    loaded.check = store::CheckBlockTable(*loaded.table);
    if (Failure table = CheckTable(loaded.check, paths.exe, paths.startOffset); !table.ok()) {
        table.msg = paths.msg;
        // When the table is judged bad, the refusal also names a known offset whose table does
        // read as an edition, if there is one.
        table.fittingOffset = FittingOffset(paths.exe, paths.startOffset);
        return refuse(table);
    }
    loaded.korean = loaded.check.verdict == store::TableVerdict::KoreanEdition;
    if (Failure size = CheckMessageFileSize(paths.msg); !size.ok()) {
        return refuse(size);
    }
    loaded.image = reads.MessageFile(paths.msg);
    if (!loaded.image) {
        return refuse(Refused(Refusal::MsgUnreadable, paths.exe, paths.msg));
    }
    loaded.index = &reads.Index(loaded.image, *loaded.table, loaded.korean);
    // The last check returns an empty Failure when the index fits, so refuse then returns the
    // fully loaded result with an ok failure.
    return refuse(CheckIndex(*loaded.image, *loaded.table, loaded.korean, *loaded.index, paths.exe,
                             paths.msg, paths.startOffset));
}

}  // namespace velmora::load
