#include "core/store/write_lock.h"

#include <cerrno>
#include <cstdlib>
#include <thread>

namespace velmora::store {

namespace {

constexpr long kLongestLockWaitMs = 60000;
constexpr std::chrono::milliseconds kRetryEvery{20};

}  // namespace

std::chrono::milliseconds LockWait() {
    const char* value = std::getenv("VELMORA_LOCK_WAIT_MS");
    if (value == nullptr) {
        return kDefaultLockWait;
    }
    char* end = nullptr;
    const long ms = std::strtol(value, &end, 10);
    return end != value && *end == '\0' && ms >= 0 && ms <= kLongestLockWaitMs
               ? std::chrono::milliseconds(ms)
               : kDefaultLockWait;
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
        if (handle_ != -EAGAIN && handle_ != -EINTR) {
            return;
        }
        if (std::chrono::steady_clock::now() >= giveUp) {
            handle_ = -EAGAIN;
            return;
        }
        std::this_thread::sleep_for(kRetryEvery);
    }
}

WriteLock::~WriteLock() {
    if (handle_ >= 0) {
        fs_.Unlock(handle_);
    }
}

}  // namespace velmora::store
