/*
 * Works out what a step's regions do to the game files: the fingerprint the step leaves, and the
 * files as they were before it. FingerprintAfter hashes the new bytes in place through
 * edit::FingerprintReplacing where it can, and otherwise through Applied, which builds a patched
 * copy. Reverse puts each region's old bytes back. For a step that replaced the message file, it
 * instead reads the old file kept in the step's folder.
 */
#include "core/history/step_regions.h"

#include <algorithm>

#include "core/history/step_folder.h"
#include "core/store/file_io.h"

namespace velmora::history {

namespace {

store::Bytes Applied(store::ByteSpan file, const std::vector<Region>& regions, GameFile which,
                     bool newBytes) {
    store::Bytes result(file.begin(), file.end());
    for (const Region& region : regions) {
        const store::Bytes& bytes = newBytes ? region.newBytes : region.oldBytes;
        // A region reaching past the end of the file is skipped, not applied in part.
        if (region.file == which && region.offset + bytes.size() <= result.size()) {
            std::copy(bytes.begin(), bytes.end(),
                      result.begin() + static_cast<std::ptrdiff_t>(region.offset));
        }
    }
    return result;
}

}  // namespace

edit::Fingerprint FingerprintAfter(store::ByteSpan file, const std::vector<Region>& regions,
                                   GameFile which) {
    std::vector<edit::Replacement> replacements;
    for (const Region& region : regions) {
        if (region.file == which) {
            replacements.push_back({region.offset, region.newBytes});
        }
    }
    if (const auto print = edit::FingerprintReplacing(file, replacements)) {
        return *print;
    }
    return edit::FingerprintOf(Applied(file, regions, which, true));
}

bool LeftByStep(const Step& step, const Pair& files) {
    return step.exeAfter.Matches(files.exe) && step.msgAfter.Matches(files.msg);
}

std::optional<Pair> Reverse(const Step& step, const Pair& files) {
    for (const Region& region : step.regions) {
        const store::Bytes& file = region.file == GameFile::Executable ? files.exe : files.msg;
        // Any region outside its file means the step does not fit these files, so nothing is
        // reversed.
        if (region.offset + region.oldBytes.size() > file.size()) {
            return std::nullopt;
        }
    }
    Pair before{Applied(files.exe, step.regions, GameFile::Executable, false), {}};
    if (step.replacedMessageFile) {
        auto old = store::ReadWholeFile(step.folder / kOldMessageName);
        // The kept file must still have the fingerprint recorded before the step; a missing or
        // changed one refuses the reversal.
        if (!old || !step.msgBefore.Matches(*old)) {
            return std::nullopt;
        }
        before.msg = std::move(*old);
    } else {
        before.msg = Applied(files.msg, step.regions, GameFile::Message, false);
    }
    return before;
}

}  // namespace velmora::history
