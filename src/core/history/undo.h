// Undo of the newest steps: the files before them are worked out in memory, then written
// through the journaled commit (the message file by one rename, the block table with it),
// recorded first as a step of its own so that an undo can be undone.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "core/edit/commit.h"
#include "core/history/history.h"
#include "core/history/recorded_write.h"
#include "core/result/result.h"
#include "core/store/file_system.h"

namespace velmora::history {

struct UndoPlan {
    Pair before;  // the files as they were before the steps
    // A step found other files than it left: another program or a step not recorded changed
    // them, and the person is asked before going on.
    bool filesChanged = false;
    std::u16string description;  // of the undo as a step: "되돌리기: BLOCK03/MSG005 편집"
};

enum class UndoRefusal { NoSteps, DamagedStep };

// Reverses the `count` newest steps of `listing`, newest first, starting from `files`.
// DamagedStep when one of them cannot be read or reversed (its old file is gone or altered).
using UndoPlanResult = Result<UndoPlan, UndoRefusal>;
UndoPlanResult PlanUndo(const Listing& listing, std::size_t count, const Pair& files);

struct UndoResult {
    // Why it stopped: another writer, files changed since they were read, no step, or a
    // failed write; a write that failed after part of the undo was made keeps its step.
    RecordedWrite write;
    bool ok() const { return write.ok(); }
};

// Under the writers' lock, records the undo as a step and writes plan.before over `files`
// (which must still be the files on disk, or nothing is written): the message file and the
// block table by one journaled rewrite, any other bytes of the executable by the journaled
// executable patch. A write that fails before it changed anything leaves no step.
UndoResult ApplyUndo(const GamePaths& paths, const Pair& files, const UndoPlan& plan, int keep,
                     store::FileSystem& fs);

}  // namespace velmora::history
