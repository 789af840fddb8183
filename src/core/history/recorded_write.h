// The one path of every write to the game files: under the writers' lock, check that the files
// are still the ones the change was planned from, record the change as a step, write, and keep
// the step only when the write happened (the oldest steps beyond the limit go only then).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>

#include "core/history/history.h"
#include "core/store/file_system.h"
#include "core/store/game_paths.h"

namespace velmora::history {

using store::GamePaths;

// What the write itself did: it happened (the files hold the change, even if some clean-up
// after it failed: `failure` then names it), or it did not and `failure` says why.
struct WriteOutcome {
    bool happened = false;
    store::WriteResult failure;
};

enum class WriteStop {
    None,         // the write happened and its step is kept
    NoLock,       // the lock was not had (another writer held it all the while, or its
                  // file cannot be made): nothing written
    Changed,      // the files on disk are not the ones the change was planned from
    NotRecorded,  // the step could not be recorded: nothing written
    Failed,       // the write failed and its step is gone
};

struct RecordedWrite {
    WriteStop stop = WriteStop::None;
    // The file and the cause of the stop (the lock file when busy); for a write that happened,
    // a clean-up that failed after it.
    store::WriteResult failure;
    std::filesystem::path step;  // the step's folder when it is kept
    bool ok() const { return stop == WriteStop::None; }
};

// Runs `write` for `change` (whose exe may be left empty: the executable is then read under the
// lock and its regions checked against it). `change.msg` must be the message file as the caller
// read it. A step left by an earlier write that never happened is dropped first.
RecordedWrite WriteWithStep(const GamePaths& paths, Change change, int keep, store::FileSystem& fs,
                            const std::function<WriteOutcome()>& write);

}  // namespace velmora::history
