// The one writer at a time: every write to a pair of game files, and the settling of an
// interrupted one at load, holds an exclusive lock tied to the real message file from its
// read of what it changes until its journal is settled. The lock lives on a small file beside
// the real message file ("MESSAGE.DX.lock"), taken through the file-system port; the lock dies
// with its holder, so a crashed writer never blocks the next one, and the file's presence
// means nothing.
#pragma once

#include <chrono>
#include <filesystem>

#include "core/store/file_system.h"

namespace velmora::store {

// How long a writer waits for another to finish before it gives up; VELMORA_LOCK_WAIT_MS
// (0 to 60000) changes it.
inline constexpr std::chrono::milliseconds kDefaultLockWait{2000};
std::chrono::milliseconds LockWait();

// Beside the real message file, behind any symbolic links, as the journal is.
std::filesystem::path LockPath(const std::filesystem::path& msg);

class WriteLock {
  public:
    // Takes the lock of the message file, trying again for up to `wait`.
    WriteLock(FileSystem& fs, const std::filesystem::path& msg,
              std::chrono::milliseconds wait = LockWait());
    ~WriteLock();
    WriteLock(const WriteLock&) = delete;
    WriteLock& operator=(const WriteLock&) = delete;

    bool held() const { return handle_.ok(); }
    // Why it is not held (EAGAIN when another writer kept it all the while); only when not held.
    SystemError error() const { return handle_.error(); }
    const std::filesystem::path& file() const { return file_; }
    // What a writer that could not take the lock reports, naming the lock file.
    WriteResult Refusal() const { return {file_, error()}; }

  private:
    FileSystem& fs_;
    std::filesystem::path file_;
    SystemResult<int> handle_;
};

}  // namespace velmora::store
