/*
 * Takes the message file's writer lock by calling the file-system port's TryLock every 20 ms until
 * it succeeds, fails with an error other than EAGAIN or EINTR, or the wait runs out; the
 * destructor unlocks only a handle that was actually taken.
 */
#include "core/store/write_lock.h"

#include <cerrno>
#include <thread>

#include "core/store/environment.h"

namespace velmora::store {

namespace {

constexpr long kLongestLockWaitMs = 60000;
constexpr std::chrono::milliseconds kRetryEvery{20};

}  // namespace

std::chrono::milliseconds LockWait() {
    const auto ms = NumberFromEnvironment("VELMORA_LOCK_WAIT_MS", 0, kLongestLockWaitMs);
    // A set value of 0 still counts, so the constructor then tries exactly once before giving up.
    return ms ? std::chrono::milliseconds(*ms) : kDefaultLockWait;
}

std::filesystem::path LockPath(const std::filesystem::path& msg) {
    std::filesystem::path lock = RealFile(msg);
    lock += ".lock";
    return lock;
}

WriteLock::WriteLock(FileSystem& fs, const std::filesystem::path& msg,
                     std::chrono::milliseconds wait)
    : fs_(fs), file_(LockPath(msg)) {
    const auto giveUp = std::chrono::steady_clock::now() + wait;
    for (;;) {
        handle_ = fs_.TryLock(file_);
        if (handle_ || (handle_.error().code != EAGAIN && handle_.error().code != EINTR)) {
            return;
        }
        if (std::chrono::steady_clock::now() >= giveUp) {
            // A timeout is reported as EAGAIN even when the last try ended in EINTR.
            handle_ = SystemFailure(EAGAIN);
            return;
        }
        std::this_thread::sleep_for(kRetryEvery);
    }
}

WriteLock::~WriteLock() {
    if (handle_) {
        fs_.Unlock(*handle_);
    }
}

}  // namespace velmora::store
