#include "core/history/undo.h"

#include <algorithm>

#include "core/store/block_table.h"

namespace velmora::history {

namespace {

// Differing bytes closer than this are written as one stretch.
constexpr std::size_t kJoinGap = 64;

struct Stretch {
    std::size_t begin = 0;
    std::size_t end = 0;
};

// Where two images of the same length differ.
std::vector<Stretch> Differences(store::ByteSpan a, store::ByteSpan b) {
    std::vector<Stretch> stretches;
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        if (a[i] == b[i]) {
            continue;
        }
        if (!stretches.empty() && i - stretches.back().end <= kJoinGap) {
            stretches.back().end = i + 1;
        } else {
            stretches.push_back({i, i + 1});
        }
    }
    return stretches;
}

std::optional<store::BlockTable> TableIn(store::ByteSpan exe, std::int32_t startOffset) {
    const auto start = static_cast<std::size_t>(startOffset);
    if (startOffset < 0 || start + store::kTableBytes > exe.size()) {
        return std::nullopt;
    }
    store::BlockTable table{};
    for (std::size_t k = 0; k < table.size(); ++k) {
        table[k] = store::Int32At(exe, static_cast<std::int64_t>(start + 4 * k));
    }
    return table;
}

store::Bytes Slice(store::ByteSpan bytes, const Stretch& stretch) {
    return store::Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(stretch.begin),
                        bytes.begin() + static_cast<std::ptrdiff_t>(stretch.end));
}

// The files the step left, or the files it found: a step recorded for a write that a crash
// or a failure stopped before it changed anything. Undoing either loses no change made
// outside the history.
bool AccountedFor(const Step& step, const Pair& files) {
    return LeftByStep(step, files) ||
           (step.exeBefore.Matches(files.exe) && step.msgBefore.Matches(files.msg));
}

}  // namespace

UndoPlanResult PlanUndo(const Listing& listing, std::size_t count, const Pair& files) {
    if (count == 0 || (listing.steps.empty() && listing.damaged.empty())) {
        return Unexpected(UndoRefusal::NoSteps);
    }
    if (listing.steps.empty()) {  // only damaged steps: the newest cannot be undone
        return Unexpected(UndoRefusal::DamagedStep);
    }
    // A damaged step among those to undo, or newer than them, breaks the chain.
    const std::uint64_t oldest = listing.steps[std::min(count, listing.steps.size()) - 1].number;
    if (std::any_of(listing.damaged.begin(), listing.damaged.end(),
                    [oldest](const DamagedStep& d) { return d.number >= oldest; })) {
        return Unexpected(UndoRefusal::DamagedStep);
    }
    UndoPlan plan;
    Pair state = files;
    std::u16string names;
    for (std::size_t i = 0; i < count && i < listing.steps.size(); ++i) {
        const Step& step = listing.steps[i];
        plan.filesChanged = plan.filesChanged || !AccountedFor(step, state);
        auto before = Reverse(step, state);
        if (!before) {
            return Unexpected(UndoRefusal::DamagedStep);
        }
        state = std::move(*before);
        names += (names.empty() ? u"" : u", ") + step.description;
    }
    plan.before = std::move(state);
    plan.description = u"되돌리기: " + names;
    return plan;
}

UndoResult ApplyUndo(const GamePaths& paths, const Pair& files, const UndoPlan& plan, int keep,
                     store::FileSystem& fs) {
    const auto tableAt = static_cast<std::size_t>(paths.startOffset);
    const auto oldTable = TableIn(files.exe, paths.startOffset);
    const auto newTable = TableIn(plan.before.exe, paths.startOffset);
    // The executable's other stretches go back by the patch; the table goes with the rename.
    std::vector<Stretch> patches;
    bool tableChanges = false;
    for (const Stretch& stretch : Differences(files.exe, plan.before.exe)) {
        if (oldTable && stretch.begin >= tableAt && stretch.end <= tableAt + store::kTableBytes) {
            tableChanges = true;
        } else {
            patches.push_back(stretch);
        }
    }
    const bool rewrite = tableChanges || files.msg != plan.before.msg;
    if (!rewrite && patches.empty()) {
        return {};  // the files already are as they were before
    }

    Change change{plan.description, files.exe, files.msg, {}, std::nullopt};
    if (rewrite) {
        change.newMessageFile = plan.before.msg;
        if (tableChanges) {
            const Stretch table{tableAt, tableAt + store::kTableBytes};
            change.regions.push_back({GameFile::Executable, tableAt, Slice(files.exe, table),
                                      Slice(plan.before.exe, table)});
        }
    }
    for (const Stretch& stretch : patches) {
        change.regions.push_back({GameFile::Executable, stretch.begin, Slice(files.exe, stretch),
                                  Slice(plan.before.exe, stretch)});
    }
    // A patch that fails after the rewrite or an earlier patch was written leaves the undo part
    // way, also when it was refused without a system error (behind the journal the rewrite left).
    bool stoppedPartWay = false;
    const auto write = [&]() -> WriteOutcome {
        bool happened = false;
        if (rewrite) {
            const edit::CommitResult written = edit::CommitRewrite(
                paths, oldTable.value_or(store::BlockTable{}),
                newTable.value_or(store::BlockTable{}), files.msg, plan.before.msg, fs);
            happened = written.ok() || written.newPairInPlace;
            if (!happened) {
                return {false, {written.file, written.error}};
            }
        }
        for (const Stretch& stretch : patches) {
            const store::Bytes bytes = Slice(plan.before.exe, stretch);
            const edit::CommitResult written =
                edit::PatchExecutable(paths.exe, paths.msg, stretch.begin, bytes, fs);
            if (!written.ok()) {
                stoppedPartWay = happened;
                return {happened, {written.file, written.error}};  // a rewrite before it stands
            }
            happened = true;
        }
        return {true, {}};
    };
    UndoResult result{WriteWithStep(paths, std::move(change), keep, fs, write)};
    // Part of the undo was written and a later part failed: its step stays, so it can be undone
    // in turn.
    if (result.write.stop == WriteStop::None && (stoppedPartWay || !result.write.failure.ok())) {
        result.write.stop = WriteStop::Failed;
    }
    return result;
}

}  // namespace velmora::history
