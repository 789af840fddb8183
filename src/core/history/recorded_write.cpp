/*
 * Carries one write to the game files through the writers' lock: both files are read again,
 * checked against the plan in the change, the step is recorded, the caller's write runs, and the
 * step is then discarded or the oldest steps pruned. ChangedFile decides whether to stop, using
 * Holds and Same to compare bytes, and Stopped builds the result of each early exit.
 */
#include "core/history/recorded_write.h"

#include <algorithm>

#include "core/store/write_lock.h"

namespace velmora::history {

namespace {

bool Holds(store::ByteSpan file, const Region& region) {
    // The offset is checked first so that size minus offset cannot wrap: with a 10-byte file and
    // offset 8, two old bytes fit and three do not.
    return region.offset <= file.size() && file.size() - region.offset >= region.oldBytes.size() &&
           std::equal(region.oldBytes.begin(), region.oldBytes.end(),
                      file.begin() + static_cast<std::ptrdiff_t>(region.offset));
}

bool Same(store::ByteSpan a, store::ByteSpan b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

// The file on disk that is not what the change was planned from, or empty when both are.
std::filesystem::path ChangedFile(const GamePaths& paths, const Change& change, store::ByteSpan exe,
                                  store::ByteSpan msg) {
    // With no executable image from the caller, only the bytes each executable region will
    // overwrite are compared, so other differences in the executable do not stop the write.
    const bool exeAsPlanned =
        change.exe.empty() ? std::all_of(change.regions.begin(), change.regions.end(),
                                         [exe](const Region& r) {
                                             return r.file != GameFile::Executable || Holds(exe, r);
                                         })
                           : Same(exe, change.exe);
    if (!exeAsPlanned) {
        return paths.exe;
    }
    return Same(msg, change.msg) ? std::filesystem::path() : paths.msg;
}

RecordedWrite Stopped(WriteStop stop, const std::filesystem::path& file,
                      store::SystemError error = {}) {
    return {stop, {file, error, stop == WriteStop::Changed}, {}};
}

}  // namespace

RecordedWrite WriteWithStep(const GamePaths& paths, Change change, int keep, store::FileSystem& fs,
                            const std::function<WriteOutcome()>& write) {
    const store::WriteLock lock(fs, paths.msg);
    if (!lock.held()) {
        return Stopped(WriteStop::NoLock, lock.file(), lock.error());
    }
    // What the change will alter, read again now that no other writer can be under way.
    const auto exe = fs.ReadFile(store::RealFile(paths.exe));
    if (!exe) {
        return Stopped(WriteStop::Changed, paths.exe);
    }
    const auto msg = fs.ReadFile(store::RealFile(paths.msg));
    if (!msg) {
        return Stopped(WriteStop::Changed, paths.msg);
    }
    if (const auto changed = ChangedFile(paths, change, *exe, *msg); !changed.empty()) {
        return Stopped(WriteStop::Changed, changed);
    }
    // The image read under the lock is what Record keeps, so the step holds the bytes really
    // there.
    change.exe = *exe;
    const Prints now{edit::FingerprintOf(*exe), edit::FingerprintOf(*msg)};
    // Dropped before Record, so a stale step is not left just below the new newest one; whether
    // one was dropped does not matter here.
    DropUnwrittenStep(paths.msg, now.exe, now.msg, fs);
    const auto step = Record(paths.msg, change, fs, now);
    if (!step) {
        return Stopped(WriteStop::NotRecorded, HistoryFolder(paths.msg));
    }
    const WriteOutcome outcome = write();
    if (!outcome.happened) {
        Discard(*step, fs);
        return {WriteStop::Failed, outcome.failure, {}};
    }
    // Pruning waits for the write, so a failed write never costs an old step.
    Prune(paths.msg, keep, fs);
    return {WriteStop::None, outcome.failure, *step};
}

}  // namespace velmora::history
