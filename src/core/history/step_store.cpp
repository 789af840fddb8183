// The step store: recording a step durably before a write, and removing steps (the oldest
// beyond the limit, one whose write did not happen). Every file and folder goes through the
// one file-system seam.
#include <algorithm>
#include <cerrno>
#include <ctime>

#include "core/history/history.h"
#include "core/history/step_folder.h"
#include "core/history/step_manifest.h"
#include "core/history/step_regions.h"
#include "core/store/environment.h"
#include "core/store/path_text.h"

namespace velmora::history {

namespace {

namespace fs = std::filesystem;

// ---- durable files and folders, written through the one file-system seam

bool WriteDurably(store::FileSystem& fs, const fs::path& path, store::ByteSpan bytes) {
    return store::WriteDurably(fs, path, store::OpenMode::CreateFresh, 0, bytes).ok();
}

// The old message file without copying it: a second name for the same file, which the
// rename of the write leaves alone. A copy where the file system has no links.
bool KeepOldMessageFile(store::FileSystem& files, const fs::path& msg, const fs::path& kept) {
    const fs::path real = store::RealFile(msg);
    const store::SystemResult<> linked = files.Link(real, kept);
    if (linked) {
        return true;
    }
    const int cause = linked.error().code;
    if (cause != EXDEV && cause != EPERM && cause != ENOTSUP && cause != EMLINK) {
        return false;
    }
    const auto bytes = files.ReadFile(real);
    return bytes && WriteDurably(files, kept, *bytes);
}

// Removes a folder of files (a step, or what is left of one) through the seam; true when it
// is gone.
bool RemoveTree(store::FileSystem& files, const fs::path& folder) {
    std::error_code error;
    std::vector<fs::path> entries;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        entries.push_back(it->path());
    }
    for (const fs::path& entry : entries) {
        std::error_code kind;
        if (fs::is_directory(fs::symlink_status(entry, kind))) {
            RemoveTree(files, entry);
        } else {
            store::RemoveIfPresent(files, entry);
        }
    }
    const store::SystemResult<> removed = files.RemoveFolder(folder);
    return removed || removed.error().code == ENOENT;
}

// Names in the history that no step ever has: a step being made, or one being removed.
fs::path DraftFolder(const fs::path& history, std::uint64_t number) {
    return history / ("." + NumberName(number) + ".new");
}
fs::path RemovedFolder(const fs::path& history, std::uint64_t number) {
    return history / ("." + NumberName(number) + ".gone");
}

// What a step being made or removed left when its writer stopped. Only under the writers'
// lock: another writer's draft is never taken for a leftover.
void ClearLeftovers(const fs::path& history, store::FileSystem& files) {
    std::vector<fs::path> leftovers;
    std::error_code error;
    for (fs::directory_iterator it(history, error), end; !error && it != end; it.increment(error)) {
        const std::string name = store::Utf8Of(it->path().filename());
        if (name.starts_with(".") && (name.ends_with(".new") || name.ends_with(".gone"))) {
            leftovers.push_back(it->path());
        }
    }
    for (const fs::path& leftover : leftovers) {
        RemoveTree(files, leftover);
    }
}

// A step goes in one rename out of the numbered names, so that a crash leaves it whole or
// gone, never a damaged step; its files are removed after.
bool RemoveStep(const fs::path& history, std::uint64_t number, store::FileSystem& files) {
    const fs::path removed = RemovedFolder(history, number);
    RemoveTree(files, removed);
    if (!files.Rename(history / NumberName(number), removed)) {
        return false;
    }
    RemoveTree(files, removed);
    return true;
}

}  // namespace

int KeptSteps() {
    return static_cast<int>(store::NumberFromEnvironment("VELMORA_HISTORY_STEPS", 1, kMostKeptSteps)
                                .value_or(kDefaultKeptSteps));
}

Change RewriteChange(std::u16string description, store::ByteSpan exe, store::ByteSpan msg,
                     std::int32_t startOffset, const store::BlockTable& newTable,
                     store::ByteSpan newImage) {
    const auto at = static_cast<std::size_t>(startOffset);
    const store::ByteSpan oldTable = exe.subspan(at, store::kTableBytes);
    return {std::move(description),
            exe,
            msg,
            {{GameFile::Executable, at, store::Bytes(oldTable.begin(), oldTable.end()),
              store::TableBytes(newTable)}},
            newImage};
}

Change RewriteChange(std::u16string description, const store::BlockTable& oldTable,
                     store::ByteSpan msg, std::int32_t startOffset,
                     const store::BlockTable& newTable, store::ByteSpan newImage) {
    return {std::move(description),
            {},
            msg,
            {{GameFile::Executable, static_cast<std::uint64_t>(startOffset),
              store::TableBytes(oldTable), store::TableBytes(newTable)}},
            newImage};
}

namespace {

Step StepOf(const Change& change, const std::optional<Prints>& now) {
    Step step;
    step.time = static_cast<std::int64_t>(std::time(nullptr));
    step.description = change.description;
    step.regions = change.regions;
    step.replacedMessageFile = change.newMessageFile.has_value();
    step.exeBefore = now ? now->exe : edit::FingerprintOf(change.exe);
    step.msgBefore = now ? now->msg : edit::FingerprintOf(change.msg);
    step.exeAfter = FingerprintAfter(change.exe, change.regions, GameFile::Executable);
    step.msgAfter = change.newMessageFile
                        ? edit::FingerprintOf(*change.newMessageFile)
                        : FingerprintAfter(change.msg, change.regions, GameFile::Message);
    return step;
}

// The step's files in its draft folder, flushed with the folder's entries.
bool WriteDraft(const fs::path& msg, const Step& step, const fs::path& draft,
                store::FileSystem& files) {
    const std::string manifest = EncodeManifest(step);
    const auto* text = reinterpret_cast<const std::uint8_t*>(manifest.data());
    return files.MakeFolder(draft) &&
           (!step.replacedMessageFile || KeepOldMessageFile(files, msg, draft / kOldMessageName)) &&
           WriteDurably(files, draft / kManifestName, store::ByteSpan(text, manifest.size())) &&
           files.SyncFolder(draft);
}

// The first number after the newest step that nothing in the history holds yet.
std::uint64_t NextNumber(const fs::path& history) {
    const std::vector<std::uint64_t> numbers = StepNumbers(history);
    std::uint64_t number = numbers.empty() ? 1 : numbers.back() + 1;
    std::error_code error;
    while (fs::exists(fs::symlink_status(history / NumberName(number), error))) {
        ++number;
    }
    return number;
}

}  // namespace

std::optional<fs::path> Record(const fs::path& msg, const Change& change, store::FileSystem& files,
                               const std::optional<Prints>& now) {
    const fs::path history = HistoryFolder(msg);
    if (const store::SystemResult<> made = files.MakeFolder(history);
        !made && made.error().code != EEXIST) {
        return std::nullopt;
    }
    ClearLeftovers(history, files);
    const std::uint64_t number = NextNumber(history);
    const fs::path folder = history / NumberName(number);
    const fs::path draft = DraftFolder(history, number);
    if (!WriteDraft(msg, StepOf(change, now), draft, files)) {
        RemoveTree(files, draft);
        return std::nullopt;
    }
    if (!files.Rename(draft, folder)) {
        RemoveTree(files, draft);
        return std::nullopt;
    }
    if (!files.SyncFolder(history)) {
        // The step might not outlive a crash: the write it stands for is not made.
        RemoveStep(history, number, files);
        return std::nullopt;
    }
    return folder;
}

void Prune(const fs::path& msg, int keep, store::FileSystem& files) {
    const fs::path history = HistoryFolder(msg);
    const std::vector<std::uint64_t> numbers = StepNumbers(history);
    const std::size_t kept = static_cast<std::size_t>(std::max(keep, 1));
    for (std::size_t i = 0; i + kept < numbers.size(); ++i) {
        RemoveStep(history, numbers[i], files);
    }
}

bool Discard(const fs::path& stepFolder, store::FileSystem& files) {
    const auto number = NumberOf(stepFolder);
    return number && RemoveStep(stepFolder.parent_path(), *number, files);
}

bool DropUnwrittenStep(const fs::path& msg, const edit::Fingerprint& exe,
                       const edit::Fingerprint& msgFile, store::FileSystem& fs) {
    const fs::path history = HistoryFolder(msg);
    const std::vector<std::uint64_t> numbers = StepNumbers(history);
    if (numbers.empty()) {
        return false;
    }
    const auto newest = ReadStep(history / NumberName(numbers.back()));
    if (!newest) {
        return false;  // a damaged step is shown, never removed
    }
    const bool found = newest->exeBefore == exe && newest->msgBefore == msgFile;
    const bool left = newest->exeAfter == exe && newest->msgAfter == msgFile;
    return found && !left && Discard(newest->folder, fs);
}

}  // namespace velmora::history
